/*
 * Drives one item card through its modes and checks what it draws and which id its button reports.
 * A test fills the static tables, sets the mode, gives the card an id or a record, and reads
 * texts, active flags and group alphas back by object path. The mode decides what an id names: a
 * sale in the trading mode, a base id in the chest and exchange request modes, an owned record
 * elsewhere. Several case loops reuse the same ids, so a row replaces the data of the row before
 * it.
 */
#include <gmock/gmock.h>

#include <vector>

#include "items/item_type.h"
#include "items/set_panel.h"
#include "tests/items/items_fixture.h"

namespace {

using ::testing::ElementsAre;

constexpr const char* kCard = "Canvas/ItemInfoControl";

class ItemInfoControlTest : public ItemsTest {
 protected:
  void SetUp() override {
    // A key without an entry here comes back as its own text, and later tests count on that:
    // All.Change, ItemOption:53 and BaseItem:4242 are expected word for word.
    for (const auto& [key, text] : std::vector<std::pair<const char*, const char*>>{
             {"BaseItem:1101", "Sword"},
             {"BaseItem:211", "Ore"},
             {"ItemType:111", "One-handed"},
             {"ItemType:211", "Resource"},
             {"ItemType:0", "Thing"},
             {"Region.Short:2", "R2"},
             {"ItemInfoControl.RequiredLevel", "Required level {0}"},
             {"ItemInfoControl.Level", "Level {0}"},
             {"ItemInfoControl.Damage", "Damage {0}"},
             {"ItemInfoControl.Armor", "Armour {0}"},
             {"ItemInfoControl.Life", "Life {0}"},
             {"ItemInfoControl.SellPrice", "Price"},
             {"ItemInfoControl.PriceGold", "{0} gold"},
             {"ItemInfoControl.Selling", "On sale"},
             {"ItemInfoControl.RemainingHour1", "Under an hour"},
             {"ItemInfoControl.RemainingHours", "{0} hours"},
             {"ItemInfoControl.RemainingMinutes", "{0} minutes"},
             {"ItemInfoControl.ButtonSellCancel", "Cancel sale"},
             {"ItemInfoControl.ButtonSellDone", "Collect"},
             {"ItemInfoControl.ButtonEquip", "Equip"},
             {"ItemInfoControl.ButtonUnequip", "Take off"},
             {"ItemInfoControl.ButtonUse", "Use"},
             {"ItemInfoControl.ButtonReset", "Reset"},
             {"ItemOption:12", "Fire damage"},
             {"PotionInfo:1306", "Heals"},
         })
      Language::Add(key, text);
    card = PlaceCard();
    ASSERT_NE(card, nullptr);
    card->AddExternalNotification(platform::Unowned([this](int64_t id) { reported.push_back(id); }));
  }

  // A hidden card stays in the scene, so being shown is read from its group: full alpha, taking
  // input and stopping raycasts together. A false result means at least one of the three is off,
  // not that all are.
  bool Shown() const {
    const auto* group = platform::FindObject(kCard)->GetComponent<platform::CanvasGroup>();
    return group->alpha == 1 && group->interactable && group->blocksRaycasts;
  }
  std::string Part(const std::string& path) const { return Text(std::string(kCard) + "/" + path); }
  bool On(const std::string& path) const { return Active(std::string(kCard) + "/" + path); }
  // Rating and ButtonSet are checked by the alpha of their group, not by their active flag. The
  // part and its group must exist, since neither lookup is checked for null.
  float GroupAlpha(const std::string& path) const {
    return platform::FindObject(std::string(kCard) + "/" + path)->GetComponent<platform::CanvasGroup>()->alpha;
  }
  // The mode goes in before the id because it decides in which table the id is looked up.
  void Show(int32_t panel, int64_t id) {
    card->Initialize(panel);
    card->SetItem(id);
    driver.Step();
  }

  ItemInfoControl* card = nullptr;
  std::vector<int64_t> reported;
};

TEST_F(ItemInfoControlTest, IdZeroAndClearHideTheCardInEveryMode) {
  Define(1101, ItemType::MELEE_1H);
  Own(5, 1101);
  EXPECT_FALSE(Shown());  // empty when made
  // Steps through the modes as whole numbers, so the constants between these two ends must stay
  // consecutive.
  for (int32_t panel = ItemInfoControl::PANEL_STORAGE; panel <= ItemInfoControl::PANEL_TAVERN_TASK; ++panel) {
    SCOPED_TRACE(panel);
    card->Initialize(panel);
    card->SetItem(panel == ItemInfoControl::PANEL_CHEST || panel == ItemInfoControl::PANEL_EXCHANGE_REQUEST ? 1101 : 5);
    EXPECT_EQ(Shown(), panel != ItemInfoControl::PANEL_TRADING);  // a sale id is looked up among the sales
    card->SetItem(0);
    EXPECT_FALSE(Shown());
    card->SetItem(1101, 3);
    card->Clear();
    EXPECT_FALSE(Shown());
    // Clear must drop the item as well as hide the card, or GetItem would still hand out the last
    // one.
    EXPECT_EQ(card->GetItem(), nullptr);
  }
}

TEST_F(ItemInfoControlTest, TheNameCarriesTheStackOrTheGivenAmount) {
  Define(1101, ItemType::MELEE_1H);
  struct Case {
    int32_t panel;
    int32_t owned;  // amount of the owned record
    int32_t given;  // amount given to SetItem, 0 none
    const char* name;
  };
  // An owned record of 25 reads "25 Sword", while amount 0 leaves the number out. The chest row
  // gets its 3 from SetItem, as a bare base id carries no amount.
  const std::vector<Case> cases = {
      {ItemInfoControl::PANEL_STORAGE, 25, 0, "25 Sword"},
      {ItemInfoControl::PANEL_STORAGE, 1, 0, "1 Sword"},
      {ItemInfoControl::PANEL_STORAGE, 0, 0, "Sword"},
      {ItemInfoControl::PANEL_CHEST, 0, 3, "3 Sword"},
      {ItemInfoControl::PANEL_EXCHANGE_REQUEST, 0, 0, "Sword"},
  };
  for (const Case& c : cases) {
    // Record 5 is written again in each row, so the table keeps one entry and the size check below
    // would notice a pseudo item stored beside it.
    Own(5, 1101, c.owned);
    card->Initialize(c.panel);
    const int64_t id = c.panel == ItemInfoControl::PANEL_STORAGE ? 5 : 1101;
    // No frame runs between this call and the reads, so SetItem has to draw at once.
    card->SetItem(id, c.given);
    EXPECT_EQ(Part("Name"), c.name);
    EXPECT_TRUE(Shown());
  }
  EXPECT_EQ(Data::m_Item.size(), 1u);  // pseudo items are never stored
}

TEST_F(ItemInfoControlTest, KindAndLevelFollowTheDefinition) {
  struct Case {
    const char* name;
    int32_t baseId, type, level;
    const char* typeText;  // nullptr: hidden
    const char* levelText;
  };
  // A resource shows its own level and region once the level is above 0; equipment of level 35
  // shows a required level of 21. Base ids 1 and 3 hide the kind although type 0 has a text, which
  // the undefined item 4242 further down does show.
  const std::vector<Case> cases = {
      {"resource of level 0", 211, ItemType::RESOURCE, 0, "Resource", nullptr},
      {"resource of level 35", 211, ItemType::RESOURCE, 35, "Resource (R2)", "Level 35"},
      {"equipment of level 35", 1101, ItemType::MELEE_1H, 35, "One-handed", "Required level 21"},
      {"gold", 1, 0, 0, nullptr, nullptr},
      {"guild coins", 3, 0, 0, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Define(c.baseId, c.type, c.level);
    Own(5, c.baseId);
    Show(ItemInfoControl::PANEL_STORAGE, 5);
    // Null marks a hidden part, so the active flag is compared first and the text just where one
    // is expected; a null must not reach the string comparison.
    EXPECT_EQ(On("Type"), c.typeText != nullptr);
    if (c.typeText) {
      EXPECT_EQ(Part("Type"), c.typeText);
    }
    EXPECT_EQ(On("Level"), c.levelText != nullptr);
    if (c.levelText) {
      EXPECT_EQ(Part("Level"), c.levelText);
    }
  }
}

TEST_F(ItemInfoControlTest, StatsScaleWithQualityAndEquipmentShowsItsRating) {
  struct Case {
    const char* name;
    int32_t type, damage, armor, life, quality, masterpiece;
    const char* stats;  // nullptr: hidden
    const char* rating;  // nullptr: no rating
  };
  // Quality 3000 lifts damage 100 to 110. A masterpiece adds 1000 to the rating, 3000 to 4000, and
  // leaves the damage at 110. There is one stat line, so armour 50 with life 20 shows the armour
  // alone. Equipment draws even a rating of 0; potion and ticket have none.
  const std::vector<Case> cases = {
      {"weapon of quality 3000", ItemType::MELEE_1H, 100, 0, 0, 3000, 0, "Damage 110", "3000"},
      {"plain weapon", ItemType::MELEE_1H, 100, 0, 0, 0, 0, "Damage 100", "0"},
      {"masterpiece: no extra on stats", ItemType::MELEE_1H, 100, 0, 0, 3000, 1, "Damage 110", "4000"},
      {"armour before life", ItemType::HEAVY_CHEST, 0, 50, 20, 0, 0, "Armour 50", "0"},
      {"life", ItemType::NECKLACE, 0, 0, 80, 2000, 0, "Life 80", "2000"},
      {"potion without stats", ItemType::POTION, 0, 0, 0, 0, 0, "Heals", nullptr},
      {"ticket", ItemType::TICKET, 0, 0, 0, 0, 0, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Base id 1306 has a PotionInfo text and serves for every row, so the ticket row shows that
    // the text depends on the type and not just on the id.
    auto base = Define(1306, c.type);
    base->m_Damage = c.damage;
    base->m_Armor = c.armor;
    base->m_Life = c.life;
    auto item = Own(5, 1306);
    item->m_Quality = c.quality;
    item->m_Masterpiece = c.masterpiece;
    Show(ItemInfoControl::PANEL_SELL, 5);
    EXPECT_EQ(On("Stats"), c.stats != nullptr);
    if (c.stats) {
      EXPECT_EQ(Part("Stats"), c.stats);
    }
    EXPECT_EQ(GroupAlpha("Rating"), c.rating ? 1.0f : 0.0f);
    if (c.rating) {
      EXPECT_EQ(Part("Rating/Label/Value"), c.rating);
    }
    EXPECT_EQ(On("Masterpiece"), c.masterpiece == 1);
    EXPECT_FALSE(On("Button"));  // the sell mode has no action
  }
}

TEST_F(ItemInfoControlTest, AttributesShowOnEquipmentWithTheirPercentages) {
  Define(1101, ItemType::RING);
  Define(1306, ItemType::POTION);
  auto ring = Own(5, 1101);
  // The two arrays are read slot by slot. An id of 0 hides its slot and the others keep their
  // places: the 53 at index 2 appears in Attribute2 and does not move up to Attribute1.
  ring->m_AttributeId = {12, 0, 53, 0};
  ring->m_AttributeValue = {5, 0, 7, 0};
  Show(ItemInfoControl::PANEL_SELL, 5);
  EXPECT_TRUE(On("Attributes"));
  EXPECT_EQ(Part("Attribute0"), "Fire damage +5%");
  EXPECT_FALSE(On("Attribute1"));
  EXPECT_EQ(Part("Attribute2"), "ItemOption:53 +7%");  // the key stands in for a missing text
  EXPECT_FALSE(On("Attribute3"));
  EXPECT_EQ(ItemInfoControl::GetAttributeString(0, 5), "");

  // The potion follows the ring on the same card, so lines left over from the ring would show up
  // here.
  Own(6, 1306);
  Show(ItemInfoControl::PANEL_SELL, 6);
  EXPECT_FALSE(On("Attributes"));
  EXPECT_FALSE(On("Attribute0"));
}

TEST_F(ItemInfoControlTest, ASaleShowsItsPriceAndTheTimeLeftOrTheCollectButton) {
  Define(1101, ItemType::MELEE_1H);
  struct Case {
    const char* name;
    std::chrono::seconds left;
    int32_t price;
    const char* remaining;  // nullptr: ended
  };
  // Hours are rounded up, 90 minutes to 2, but up to a full hour there is one fixed text. A price
  // of 0 marks a gift, which counts in minutes: 150 s is 2.5 minutes and reads 3. An ended sale
  // has no time lines, and its button changes from cancelling to collecting.
  const std::vector<Case> cases = {
      {"30 minutes left", std::chrono::minutes(30), 100, "Under an hour"},
      {"exactly an hour", std::chrono::minutes(60), 100, "Under an hour"},
      {"90 minutes left", std::chrono::minutes(90), 100, "2 hours"},
      {"a gift with 150 s left", std::chrono::seconds(150), 0, "3 minutes"},
      {"ended", std::chrono::seconds(-5), 100, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sale(40, 1101, c.left, c.price);
    Show(ItemInfoControl::PANEL_TRADING, 40);
    EXPECT_EQ(Part("Info1"), "Price");
    EXPECT_EQ(Part("Info2"), std::to_string(c.price) + " gold");
    EXPECT_EQ(On("Info3"), c.remaining != nullptr);
    EXPECT_EQ(On("Info4"), c.remaining != nullptr);
    if (c.remaining) {
      EXPECT_EQ(Part("Info3"), "On sale");
      EXPECT_EQ(Part("Info4"), c.remaining);
    }
    EXPECT_EQ(Part("Button/Text"), c.remaining ? "Cancel sale" : "Collect");
  }
  // The card does not count down: it shows the time of its last drawing until redrawn.
  Sale(41, 1101, std::chrono::minutes(90), 100);
  Show(ItemInfoControl::PANEL_TRADING, 41);
  // Of the 90 minutes 59 are left after this step, which Refresh then turns into the text for less
  // than an hour.
  driver.Step(31 * 60);
  EXPECT_EQ(Part("Info4"), "2 hours");
  card->Refresh();
  EXPECT_EQ(Part("Info4"), "Under an hour");
  EXPECT_TRUE(driver.Tap(std::string(kCard) + "/Button"));
  EXPECT_THAT(reported, ElementsAre(41));
}

TEST_F(ItemInfoControlTest, TheActionButtonFollowsTheModeAndReportsTheId) {
  Define(1001, ItemType::MELEE_1H);
  Define(1100, ItemType::MELEE_1H);
  Define(1101, ItemType::MELEE_1H);
  Define(1306, ItemType::POTION);
  Define(306, ItemType::POTION);
  Own(1, 1100);  // the last base id that cannot be reset, as the storage scene decides
  Own(2, 1101);
  Own(3, 1306);
  Own(4, 306);
  Own(5, 1101, 1, 9);  // worn by hero 9
  Own(6, 1001);
  struct Case {
    int32_t panel;
    int64_t id;
    const char* button;  // nullptr: none
  };
  // Records 1 and 2 sit on both sides of the reset limit: base id 1100 gets no button, 1101 gets
  // Reset. Record 5 is the same sword worn by a hero, which turns Equip into Take off. The last
  // two modes take a base id, so 1001 there is a definition.
  const std::vector<Case> cases = {
      {ItemInfoControl::PANEL_STORAGE, 1, nullptr},
      {ItemInfoControl::PANEL_STORAGE, 6, nullptr},
      {ItemInfoControl::PANEL_STORAGE, 2, "Reset"},
      {ItemInfoControl::PANEL_STORAGE, 3, "Use"},
      {ItemInfoControl::PANEL_STORAGE, 4, "Use"},
      {ItemInfoControl::PANEL_EQUIP, 2, "Equip"},
      {ItemInfoControl::PANEL_EQUIP, 5, "Take off"},
      {ItemInfoControl::PANEL_HERO, 2, "All.Change"},
      {ItemInfoControl::PANEL_SELL, 2, nullptr},
      {ItemInfoControl::PANEL_EXCHANGE_OFFER, 2, nullptr},
      {ItemInfoControl::PANEL_TAVERN_TASK, 2, nullptr},
      {ItemInfoControl::PANEL_CHEST, 1001, nullptr},
      {ItemInfoControl::PANEL_EXCHANGE_REQUEST, 1001, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.panel << ", id " << c.id);
    Show(c.panel, c.id);
    EXPECT_EQ(On("Button"), c.button != nullptr);
    if (!c.button) continue;
    EXPECT_EQ(Part("Button/Text"), c.button);
    reported.clear();
    EXPECT_TRUE(driver.Tap(std::string(kCard) + "/Button"));
    EXPECT_THAT(reported, ElementsAre(c.id));
  }

  // While the card's hero is on a mission the equip button shows but takes no tap.
  auto mission = std::make_shared<DataMission>();
  mission->m_Id = 77;
  // Hero 9 is entered in this field alone, so the busy check must read it.
  mission->m_HeroId2 = 9;
  Data::m_Mission[77] = mission;
  card->SetHeroId(9);
  EXPECT_TRUE(card->m_HeroBusy);
  // Show calls Initialize again, which must leave the busy state as SetHeroId set it.
  Show(ItemInfoControl::PANEL_EQUIP, 5);
  EXPECT_TRUE(On("Button"));
  reported.clear();
  EXPECT_FALSE(driver.Tap(std::string(kCard) + "/Button"));
  EXPECT_TRUE(reported.empty());
  Data::m_Mission.clear();
  card->SetHeroId(9);
  EXPECT_FALSE(card->m_HeroBusy);
}

TEST_F(ItemInfoControlTest, TheSetButtonOpensTheItemsSetForTheCardsHero) {
  Define(1101, ItemType::MELEE_1H)->m_SetId = 4;
  Define(1102, ItemType::MELEE_1H);
  Base::m_Set.GetOrAdd(4)->m_Id = 4;
  Own(1, 1101);
  Own(2, 1102);
  // The hero is given before both Show calls, so Initialize and SetItem must keep it for the panel
  // to receive 12.
  card->SetHeroId(12);
  Show(ItemInfoControl::PANEL_STORAGE, 2);
  EXPECT_EQ(GroupAlpha("ButtonSet"), 0.0f);
  EXPECT_FALSE(driver.Tap(std::string(kCard) + "/ButtonSet"));
  Show(ItemInfoControl::PANEL_STORAGE, 1);
  EXPECT_EQ(GroupAlpha("ButtonSet"), 1.0f);
  EXPECT_TRUE(driver.Tap(std::string(kCard) + "/ButtonSet"));
  ASSERT_TRUE(SetPanel::Instance);
  EXPECT_EQ(SetPanel::Instance->m_SetId, 4);
  EXPECT_EQ(SetPanel::Instance->m_HeroId, 12);
}

TEST_F(ItemInfoControlTest, AnItemWithoutDefinitionDrawsWithABlankOne) {
  Own(1, 4242, 2);
  Show(ItemInfoControl::PANEL_STORAGE, 1);
  EXPECT_TRUE(Shown());
  EXPECT_EQ(Part("Name"), "2 BaseItem:4242");
  EXPECT_EQ(Part("Type"), "Thing");
  EXPECT_FALSE(On("Level"));
  EXPECT_FALSE(On("Stats"));
  EXPECT_EQ(GroupAlpha("Rating"), 0.0f);
  EXPECT_EQ(GroupAlpha("ButtonSet"), 0.0f);
  // The blank definition is a real object with the record's base id and the icon name "none", so
  // it can be read here without a null check.
  EXPECT_EQ(card->GetBaseItem()->m_Id, 4242);
  EXPECT_EQ(card->GetBaseItem()->m_Icon, "none");
  EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, "BaseItem[4242] does not exist!"));
}

TEST_F(ItemInfoControlTest, ACardShownByIdReadsTheRecordThatIsThereWhenItDraws) {
  Define(1101, ItemType::MELEE_1H);
  Own(5, 1101, 2);
  Show(ItemInfoControl::PANEL_STORAGE, 5);
  EXPECT_EQ(Part("Name"), "2 Sword");
  // Own stores a new object instead of changing the old one; a card that had kept the first record
  // would still say 2.
  Own(5, 1101, 7);  // an answer put a new record under the id
  card->Refresh();
  EXPECT_EQ(Part("Name"), "7 Sword");
  Data::m_Item.erase(5);  // and then took it away
  card->Refresh();
  EXPECT_FALSE(Shown());

  // A record given as such is shown as it is now, whoever else drops it.
  auto result = std::make_shared<DataItem>();
  result->m_BaseId = 1101;
  result->m_Amount = 4;
  card->Initialize(ItemInfoControl::PANEL_CHEST);
  card->SetItem(result);
  EXPECT_EQ(Part("Name"), "4 Sword");
  result->m_Amount = 6;
  // The test gives up its own reference, so the card must share ownership for the change from 4 to
  // 6 to be readable at Refresh.
  result.reset();
  card->Refresh();
  EXPECT_EQ(Part("Name"), "6 Sword");
}

}  // namespace
