/*
 * Plays the heroes scene against a scripted server: tests fill Data and Base, enter the scene, tap
 * tiles and dialogs, and compare both the drawn texts and the requests sent. A purchase runs from
 * a tile or market button to the approval panel, whose button sends the request; the reply then
 * changes Data and the open scene redraws from it. Replies have to be set before that last tap,
 * and RunUntil waits for their effect. Player level 30, set in the constructor, decides which
 * slots are open and which mercenary tier appears.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "heroes/hero_element.h"
#include "heroes/hero_market_panel.h"
#include "heroes/hero_panel.h"
#include "heroes/heroes_controller.h"
#include "heroes/mercenary.h"
#include "platform/engine/clock.h"
#include "platform/engine/scene.h"
#include "platform/ui/shadow.h"
#include "shell/approval_panel.h"
#include "state/base.h"
#include "state/config.h"
#include "state/data.h"
#include "state/language.h"
#include "state/my_scene_manager.h"
#include "tests/support/game_fixture.h"

namespace {

// Both paths end in a slash so that a child's name can be appended directly. They are plain
// character pointers, so one side of the + has to be a std::string.
constexpr const char* kSlots = "Canvas/Panel/HeroControl/List/";
constexpr const char* kMerc = "Canvas/Panel/HeroControl/Mercenary/";

class HeroesSceneTest : public test_support::GameFixture {
 protected:
  HeroesSceneTest() {
    Config::m_TutorialDone = 1;  // the scene opens the tutorial overlay otherwise, over the tiles
    Language::Add("Heroes.Overview.ReqLevel", "From level {0}");
    Language::Add("Heroes.Mercenary", "Mercenary");
    Language::Add("All.Hours", "{0} hours");
    Language::Add("All.Minutes", "{0} minutes");
    Language::Add("ApprovalPanel.Mercenary.Content", "Hire him for {0}?");
    Language::Add("BaseHero:1", "Warrior");
    Language::Add("BaseHero:2", "Ranger");
    Language::Add("BaseHero:3", "Knight");
    // Level 30 opens slots that require up to 30 and puts the mercenary in the tier of level 40.
    // Tests that need another level overwrite it.
    Data::m_Level = 30;
  }

  // The map key and m_Id have to agree. Life starts full, at 100 of 100.
  static void AddHero(int64_t id, int32_t baseId, const std::string& name) {
    auto hero = std::make_shared<DataHero>();
    hero->m_Id = id;
    hero->m_BaseId = baseId;
    hero->m_Name = name;
    hero->m_Life = hero->m_LifeMax = 100;
    Data::m_Hero[id] = hero;
  }
  // The row is tied to its slot by m_EntityId and m_Value, not by its key. The key is a running
  // number, the table's size plus one, so in an empty table the row for slot 6 gets key 1.
  static void AddSlotCosts(int32_t slot, int32_t level, int32_t gold, int32_t cash) {
    auto costs = std::make_shared<BaseCosts>();
    costs->m_EntityId = BaseCosts::HERO_SLOT;
    costs->m_Value = slot;
    costs->m_Level = level;
    costs->m_Gold = gold;
    costs->m_Cash = cash;
    Base::m_Costs.Set(static_cast<int32_t>(Base::m_Costs.Size()) + 1, costs);
  }
  // Damage is derived from the id, so a details panel reveals which class it shows: class 2 has
  // 20.
  static void DefineClass(int32_t id, int32_t quality, int32_t gold, int32_t cash) {
    auto hero = std::make_shared<BaseHero>();
    hero->m_Id = id;
    hero->m_Quality = quality;
    hero->m_Gold = gold;
    hero->m_Cash = cash;
    hero->m_Damage = 10 * id;
    Base::m_Hero.Set(id, hero);
  }
  // Steps twice after the load so that the tiles are built before a test reads or taps them.
  void Enter() {
    MySceneManager::LoadScene(MySceneManager::SCENE_HEROES);
    driver.Step();
    driver.Step();
  }
  // What each tile shows: a hero's name, "empty", "plus", or "locked" with its level text.
  std::vector<std::string> Tiles() const {
    std::vector<std::string> tiles;
    for (int n = 1; n <= 8; ++n) {
      const std::string tile = kSlots + std::string("HeroSlot:") + std::to_string(n);
      platform::GameObject* go = platform::FindObject(tile);
      if (!go) {
        tiles.push_back("missing");
        continue;
      }
      auto* element = go->GetComponent<HeroElement>();
      auto* icon = go->Find<platform::Image>("Background/Icon");
      if (element->m_HeroId != 0) tiles.push_back(driver.TextOf(tile + "/Name"));
      else if (!icon->Object()->ActiveSelf()) {
        auto* info = go->Find("Info");
        tiles.push_back(info->ActiveSelf() ? "locked " + driver.TextOf(tile + "/Info") : "locked");
      } else tiles.push_back(icon->Enabled() ? "plus" : "empty");
    }
    return tiles;
  }
};

TEST_F(HeroesSceneTest, TheEightTilesShowHeroesEmptySlotsOffersAndLockedSlots) {
  AddHero(11, 1, "Ann");
  AddHero(12, 2, "Bo");
  AddHero(13, 1, "Cy");
  Data::m_HeroSlot = 5;
  AddSlotCosts(6, 20, 2000, 0);
  AddSlotCosts(7, 30, 0, 150);
  AddSlotCosts(8, 40, 0, 300);
  Enter();
  // Five slots are owned and three have heroes, which leaves 4 and 5 empty. Slots 6 and 7 ask for
  // levels 20 and 30, and a player of exactly 30 meets the second; slot 8 asks for 40 and stays
  // locked.
  EXPECT_EQ(Tiles(), (std::vector<std::string>{"Ann", "Bo", "Cy", "empty", "empty", "plus", "plus", "locked From level 40"}));
  // Only the locked tile has its drop shadow switched off.
  for (int n = 1; n <= 8; ++n) {
    const std::string tile = kSlots + std::string("HeroSlot:") + std::to_string(n);
    EXPECT_EQ(platform::FindObject(tile)->GetComponent<platform::Shadow>()->Enabled(), n != 8) << tile;
  }

  // Either offer buys the next slot, number 6, for its gold.
  Data::m_Gold = 5000;
  ASSERT_TRUE(driver.Tap(kSlots + std::string("HeroSlot:7")));
  driver.Step();
  ASSERT_TRUE(ApprovalPanel::Instance);
  server.SetJson("hero_slot.php", R"({"rc": 1, "User": {"hero_slot": 6}})");
  ASSERT_TRUE(driver.Tap("Canvas/ApprovalPanel/Panel/Button"));
  ASSERT_TRUE(RunUntil([&] { return Data::m_HeroSlot == 6; }));
  const auto requests = server.Requests();
  // A single request shows that the tap on the tile merely opened the approval panel. Its id is 6
  // although tile 7 was tapped, because the slot sold is the one after m_HeroSlot.
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].page, "hero_slot.php");
  EXPECT_EQ(requests[0].fields.at(0), (std::pair<std::string, std::string>{"id", "6"}));
  driver.Step();
  // Slot 6 turns from an offer into an empty slot in the open scene, without entering it again.
  EXPECT_EQ(Tiles(), (std::vector<std::string>{"Ann", "Bo", "Cy", "empty", "empty", "empty", "plus", "locked From level 40"}));
}

TEST_F(HeroesSceneTest, ASlotWithoutPriceRowIsLockedWithoutLevelAndCannotBeBought) {
  Data::m_HeroSlot = 1;
  AddSlotCosts(2, 1, 100, 0);
  Enter();
  // Slot 2 is on offer because its row asks for level 1. Slots 3 to 8 have no row, so there is no
  // level to print beside the lock.
  EXPECT_EQ(Tiles(), (std::vector<std::string>{"empty", "plus", "locked", "locked", "locked", "locked", "locked", "locked"}));
  Data::m_HeroSlot = 2;  // the next slot now has no row: the offer that is still drawn buys nothing
  HeroesController::Instance->ClickHeroPlus();
  driver.Step();
  EXPECT_FALSE(ApprovalPanel::Instance);
  // The logged text is matched letter for letter, so this string and the controller's message have
  // to change together.
  EXPECT_TRUE(log.Contains("HeroesController.CllickHeroPlus() BaseCosts = null"));
}

TEST_F(HeroesSceneTest, MercenaryTiersFollowThePlayersLevel) {
  struct Case {
    int32_t playerLevel, level, life, damage, armor, weapon;
  };
  // Tiers are 20 levels wide and start at 20, even for a negative player level. Life in these rows
  // is 150 plus 6 per mercenary level, so level 40 gives 390, and the weapon id rises by 10 per
  // tier, from 1114 to 1124.
  const std::vector<Case> cases = {{-5, 20, 270, 800, 770, 1114},    {20, 20, 270, 800, 770, 1114},
                                   {21, 40, 390, 1175, 1190, 1124},  {100, 100, 750, 3475, 3925, 1154},
                                   {101, 120, 870, 5000, 5820, 1164}};
  for (const Case& c : cases) {
    Data::m_Level = c.playerLevel;
    EXPECT_EQ(Mercenary::Level(), c.level) << c.playerLevel;
    EXPECT_EQ(Mercenary::Life(), c.life) << c.playerLevel;
    EXPECT_EQ(Mercenary::Damage(), c.damage) << c.playerLevel;
    EXPECT_EQ(Mercenary::Armor(), c.armor) << c.playerLevel;
    EXPECT_EQ(Mercenary::GetEquipment().front(), c.weapon) << c.playerLevel;
  }
  Data::m_Level = 21;
  auto equipment = Mercenary::GetEquipment();
  EXPECT_EQ(equipment, (std::vector<int32_t>{1124, 2724, 2224, 2124, 2524, 3324, 4324, 2624, 2324}));
  // Overwriting the list held here must not reach what the next call returns.
  equipment[0] = 0;
  EXPECT_EQ(Mercenary::GetEquipment()[0], 1124);
}

TEST_F(HeroesSceneTest, TheMercenaryTileOffersTheHireThenCountsDownAndShowsHisCard) {
  auto stone = std::make_shared<DataItem>();
  stone->m_Id = 900;
  stone->m_BaseId = 41;
  stone->m_Amount = 2;
  Data::m_Item[900] = stone;
  Enter();
  EXPECT_EQ(driver.TextOf("Canvas/Panel/MercenaryStone/Amount"), "2");
  EXPECT_EQ(driver.TextOf(kMerc + std::string("Name")), "Mercenary");
  EXPECT_FALSE(platform::FindObject(kMerc + std::string("Level"))->ActiveSelf());
  ASSERT_TRUE(driver.Tap("Canvas/Panel/HeroControl/Mercenary"));
  driver.Step();
  ASSERT_TRUE(ApprovalPanel::Instance);
  // Three hours is the hire time without a guild buff; it fills the {0} of the approval text.
  EXPECT_EQ(driver.TextOf("Canvas/ApprovalPanel/Panel/Content"), "Hire him for 3 hours?");

  // The reply gives the remaining time in seconds: 3725 is 3600 + 120 + 5, drawn as 01:02:05. A
  // second may pass before the label is read, so 01:02:04 is accepted too.
  server.SetJson("merc_hire.php", R"({"rc": 1, "User": {"merc_ts": 3725}})");
  ASSERT_TRUE(driver.Tap("Canvas/ApprovalPanel/Panel/Button"));
  ASSERT_TRUE(RunUntil([&] { return HeroesController::Instance->m_Mercenary->m_IsMercenaryActive; }));
  driver.Step();
  EXPECT_EQ(server.Requests().at(0).page, "merc_hire.php");
  EXPECT_EQ(driver.TextOf(kMerc + std::string("Level/Text")), "40");
  const std::string left = driver.TextOf(kMerc + std::string("MissionBorder/Text"));
  EXPECT_TRUE(left == "01:02:05" || left == "01:02:04") << left;

  // The same tile now opens his card instead of the hire offer, because he is active.
  ASSERT_TRUE(driver.Tap("Canvas/Panel/HeroControl/Mercenary"));
  driver.Step();
  ASSERT_TRUE(MercPanel::Instance);
  EXPECT_EQ(driver.TextOf("Canvas/MercPanel/Panel/MercInfoControl/Life"), "390");
  // He wears no boots: their slot shows no picture rather than a plain square.
  const platform::GameObject* feet = platform::FindObject("Canvas/MercPanel/Panel/EquipmentControl/List/Feet/Icon");
  ASSERT_NE(feet, nullptr);
  EXPECT_FALSE(feet->ActiveInHierarchy());
  // The visible legs icon is the counterpart: it shows that the feet icon is hidden by itself and
  // not along with the whole list.
  EXPECT_TRUE(platform::FindObject("Canvas/MercPanel/Panel/EquipmentControl/List/Legs/Icon")->ActiveInHierarchy());

  // The countdown runs out while the scene is open: the tile is the hire offer again.
  Data::m_MercTimestamp = platform::clock::Now() + std::chrono::milliseconds(20);
  // The end lies 20 ms ahead, and this one step has to carry the scene past it without a reload.
  driver.Step();
  EXPECT_FALSE(HeroesController::Instance->m_Mercenary->m_IsMercenaryActive);
  EXPECT_FALSE(platform::FindObject(kMerc + std::string("Level"))->ActiveSelf());
}

TEST_F(HeroesSceneTest, MissionMarkersFollowTheMissionsEveryFrame) {
  AddHero(11, 1, "Ann");
  Data::m_HeroSlot = 1;
  Data::m_MercTimestamp = platform::clock::Now() + std::chrono::minutes(1);
  Enter();
  const std::string marker = kSlots + std::string("HeroSlot:1/MissionBorder");
  EXPECT_FALSE(platform::FindObject(marker)->ActiveSelf());
  auto mission = std::make_shared<DataMission>();
  mission->m_Id = 7;
  mission->m_HeroId1 = 11;
  // The mercenary takes a hero's place in the mission through a constant instead of a hero id, so
  // one mission marks both his tile and Ann's.
  mission->m_HeroId2 = DataMission::MERCENARY;
  mission->m_Timestamp = platform::clock::Now() + std::chrono::hours(1);
  Data::m_Mission[7] = mission;
  // No refresh is called after the mission is added; a single step has to pick it up.
  driver.Step();
  EXPECT_TRUE(platform::FindObject(marker)->ActiveSelf());

  // On a mission the mercenary shows the mission in blue, also once his hire time has passed.
  const platform::Color blue{0, 85 / 255.0f, 169 / 255.0f, 190 / 255.0f};
  Data::m_MercTimestamp = platform::clock::Now() - std::chrono::seconds(1);
  driver.Step();
  EXPECT_EQ(platform::FindObject(kMerc + std::string("MissionBorder"))->GetComponent<platform::Image>()->color, blue);
  EXPECT_TRUE(HeroesController::Instance->m_Mercenary->m_IsMercenaryActive);
  // With the hire time already past, the mission alone kept him active. Removing it clears the
  // hero's marker and ends his hire in the same step.
  Data::m_Mission.clear();
  driver.Step();
  EXPECT_FALSE(platform::FindObject(marker)->ActiveSelf());
  EXPECT_FALSE(HeroesController::Instance->m_Mercenary->m_IsMercenaryActive);
}

TEST_F(HeroesSceneTest, TheGuildBuffLengthensTheOfferedHireOnlyWhileItRuns) {
  auto buff = std::make_shared<DataBuff>();
  buff->m_Id = 1;
  buff->m_BaseId = 106;
  buff->m_TimestampEnd = platform::clock::Now() - std::chrono::seconds(1);
  Data::m_Buff[1] = buff;
  // A buff that ended a second ago is still in Data::m_Buff, so the end time has to be compared;
  // its presence alone must not lengthen the hire. The function is static and needs no scene.
  EXPECT_EQ(HeroesController::GetMercenaryBuffValue(), 0);
}

TEST_F(HeroesSceneTest, AHeroIsHiredFromTheMarketIntoAFreeSlot) {
  Language::Add("HeroMarketElement.Buy", "Buy");
  DefineClass(1, 0, 5000, 0);
  DefineClass(2, 1, 5000, 25);
  DefineClass(3, 2, 9000, 0);  // reached only by upgrading
  AddHero(11, 1, "Ann");
  Data::m_HeroSlot = 2;
  Data::m_Cash = 30;
  Enter();
  ASSERT_TRUE(driver.Tap(kSlots + std::string("HeroSlot:2")));
  driver.Step();
  ASSERT_TRUE(HeroMarketPanel::Instance);
  platform::GameObject* list = platform::FindObject("Canvas/HeroMarketPanel/Panel/Scrollable/Rect/Content");
  // Two rows for three classes: the one of quality 2 is left out.
  ASSERT_EQ(list->ChildCount(), 2u);
  EXPECT_EQ(list->Child(0)->Find<platform::Text>("Class")->GetText(), "Warrior");
  EXPECT_EQ(list->Child(0)->Find<platform::Text>("ButtonBuy/Amount")->GetText(), "5.000");
  // Class 2 has both prices, 5000 gold and 25 cash, and the button shows the cash. Class 1 has
  // gold only, drawn with a dot between the thousands.
  EXPECT_EQ(list->Child(1)->Find<platform::Text>("ButtonBuy/Amount")->GetText(), "25");
  EXPECT_TRUE(list->Child(1)->Find<platform::Button>("ButtonBuy")->interactable);

  list->Child(1)->Find<platform::Button>("ButtonBuy")->onClick.Invoke();
  driver.Step();
  ASSERT_TRUE(ApprovalPanel::Instance);
  server.SetJson("hero_hire.php",
                 R"({"rc": 1, "aHero": [{"id": 12, "base_id": 2, "name": "Bo", "level": 1, "life": 90, "life_max": 90}]})");
  ASSERT_TRUE(driver.Tap("Canvas/ApprovalPanel/Panel/Button"));
  ASSERT_TRUE(RunUntil([&] { return Data::m_Hero.count(12) == 1; }));
  driver.Step();
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].page, "hero_hire.php");
  // The id sent is the class, 2; the new hero's own id, 12, comes with the reply.
  EXPECT_EQ(requests[0].fields.at(0), (std::pair<std::string, std::string>{"id", "2"}));
  EXPECT_FALSE(HeroMarketPanel::Instance);
  // Index 1 is slot 2, the free one that was tapped.
  EXPECT_EQ(Tiles()[1], "Bo");

  // All slots filled: no buy button works and the market says why; the class pictures still
  // open the class description.
  Language::Add("HeroMarketPanel.NoSlot", "No free slot");
  HeroMarketPanel::Show();
  driver.Step();
  // The hire closed the earlier panel, so the list has to be looked up again in the new one; the
  // old pointer belongs to the closed panel.
  list = platform::FindObject("Canvas/HeroMarketPanel/Panel/Scrollable/Rect/Content");
  EXPECT_FALSE(list->Child(0)->Find<platform::Button>("ButtonBuy")->interactable);
  // Calling the handler directly passes by the disabled button and shows that the handler checks
  // for a free slot itself.
  HeroMarketPanel::Instance->ButtonHeroHireOnClick(1);
  driver.Step();
  EXPECT_FALSE(ApprovalPanel::Instance);
  EXPECT_EQ(driver.TextOf("Canvas/MessagePanel/Panel/Content/Text"), "No free slot");
  list->Child(1)->Find<platform::Button>("Hero")->onClick.Invoke();
  driver.Step();
  ASSERT_TRUE(HeroDetailsPanel::Instance);
  EXPECT_EQ(driver.TextOf("Canvas/HeroDetailsPanel/Panel/InfoControl/Class"), "Ranger");
  EXPECT_EQ(driver.TextOf("Canvas/HeroDetailsPanel/Panel/InfoControl/Damage"), "20");
}

// Six classes stand taller than the dialog: the list scrolls inside it, and its last class,
// out of reach at first, is hired after a drag.
TEST_F(HeroesSceneTest, TheMarketScrollsToItsLastClass) {
  // Qualities alternate between 1 and 0, so all six classes are listed, and the 10000 gold covers
  // the dearest at 600.
  for (int32_t id = 1; id <= 6; ++id) DefineClass(id, id % 2, 100 * id, 0);
  AddHero(11, 1, "Ann");
  Data::m_HeroSlot = 2;
  Data::m_Gold = 10000;
  Enter();
  ASSERT_TRUE(driver.Tap(kSlots + std::string("HeroSlot:2")));
  driver.Step();
  const std::string scroll = "Canvas/HeroMarketPanel/Panel/Scrollable";
  platform::GameObject* list = platform::FindObject(scroll + "/Rect/Content");
  ASSERT_EQ(list->ChildCount(), 6u);
  const platform::GameObject* lastBuy = list->Child(5)->Find("ButtonBuy");
  const platform::Rect view = platform::FindObject(scroll)->WorldRect();
  const platform::Rect dialog = platform::FindObject("Canvas/HeroMarketPanel/Panel")->WorldRect();
  // Y grows downwards, so the bottom edge of a rectangle is y + h.
  EXPECT_GT(lastBuy->WorldRect().y, view.y + view.h) << "the last class starts below the list's end";
  EXPECT_FALSE(driver.Tap(lastBuy)) << "a row outside the list takes no tap";

  // The drag is far longer than the list needs. The list has to stop at its end, or the last row
  // would leave the view at the top.
  ASSERT_TRUE(driver.Drag(scroll, {0, -3000}));
  // The button moved with the list, so its rectangle is read anew, while the one of the
  // surrounding view still holds.
  const platform::Rect shown = lastBuy->WorldRect();
  EXPECT_GE(shown.y, view.y);
  EXPECT_LE(shown.y + shown.h, view.y + view.h);
  EXPECT_LE(view.y + view.h, dialog.y + dialog.h) << "the list stays inside its dialog";
  ASSERT_TRUE(driver.Tap(lastBuy));
  driver.Step();
  EXPECT_TRUE(ApprovalPanel::Instance);
}

}  // namespace
