/*
 * Plays the hero dialog, the equipment dialog and the rows of buff badges inside a loaded heroes
 * scene. The fixture fills the static Base, Data and Language tables, loads the scene and steps
 * one frame; a test then alters those same tables, opens a dialog, steps again and reads texts,
 * colours and button states by object path. Where a request is sent, its answer is registered with
 * the server before the tap, and RunUntil waits for the effect. Changes made directly in Data
 * become visible after a redraw, so the tests step, refresh or reopen before they look.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "heroes/buff_list.h"
#include "heroes/equip_panel.h"
#include "heroes/hero_panel.h"
#include "heroes/hero_skill_panel.h"
#include "heroes/heroes_controller.h"
#include "items/item_info_control.h"
#include "items/item_type.h"
#include "items/storage_control.h"
#include "platform/engine/clock.h"
#include "platform/engine/scene.h"
#include "platform/ui/input.h"
#include "shell/confirmation_panel.h"
#include "state/base.h"
#include "state/config.h"
#include "state/data.h"
#include "state/language.h"
#include "state/my_scene_manager.h"
#include "tests/support/game_fixture.h"

namespace {

// The paths end in a slash so that a test can append a child's path directly.
constexpr const char* kHero = "Canvas/HeroPanel/Panel/";
constexpr const char* kEquipment = "Canvas/HeroPanel/Panel/InfoControl/Equipment/";
constexpr const char* kSlots = "Canvas/EquipPanel/Panel/EquipmentControl/List/";
constexpr const char* kCard = "Canvas/EquipPanel/Panel/ItemInfoControl/";

class HeroDialogsTest : public test_support::GameFixture {
 protected:
  // The tables are filled before LoadScene and the scene gets one frame afterwards, so a test
  // starts with three full-life heroes already in place. Ids 11, 12 and 13 belong to classes 1, 2
  // and 3.
  HeroDialogsTest() {
    Config::m_TutorialDone = 1;  // the scene opens the tutorial overlay otherwise, over the dialogs
    Language::Add("All.Level", "Level {0}");
    Language::Add("ItemInfoControl.ButtonEquip", "Equip");
    Language::Add("ItemInfoControl.ButtonUnequip", "Take off");
    for (int32_t id : {1, 2, 3}) {
      auto base = std::make_shared<BaseHero>();
      base->m_Id = id;
      base->m_Quality = id;  // class 3 is of the highest quality
      Base::m_Hero.Set(id, base);
    }
    AddHero(11, 1, "Ann");
    AddHero(12, 2, "Bo");
    AddHero(13, 3, "Cy");
    MySceneManager::LoadScene(MySceneManager::SCENE_HEROES);
    driver.Step();
  }

  // The returned pointer and the map entry share one object, so a later change through either is
  // seen by both. Life starts full and is stamped with the current time, which leaves no elapsed
  // time to regenerate from.
  static std::shared_ptr<DataHero> AddHero(int64_t id, int32_t baseId, const std::string& name) {
    auto hero = std::make_shared<DataHero>();
    hero->m_Id = id;
    hero->m_BaseId = baseId;
    hero->m_Name = name;
    hero->m_Life = hero->m_LifeMax = 100;
    hero->m_LifeTimestamp = platform::clock::Now();
    Data::m_Hero[id] = hero;
    return hero;
  }
  // Own stores nothing but the base id, so the slot an item belongs to depends on the type given
  // here. Define the item before a dialog has to place it.
  static void Define(int32_t baseId, int32_t type) {
    auto item = std::make_shared<BaseItem>();
    item->m_Id = baseId;
    item->m_Type = type;
    Base::m_Item.Set(baseId, item);
  }
  // A heroId of 0 leaves the item in storage; another value means that hero wears it.
  static void Own(int64_t id, int32_t baseId, int64_t heroId) {
    auto item = std::make_shared<DataItem>();
    item->m_Id = id;
    item->m_BaseId = baseId;
    item->m_Amount = 1;
    item->m_HeroId = heroId;
    Data::m_Item[id] = item;
  }
  // The end lies an hour ahead, so the mission is still running throughout a test. The id is fixed
  // at 500: a second call would replace the first mission, not add one.
  static void SendOnMission(int64_t heroId) {
    auto mission = std::make_shared<DataMission>();
    mission->m_Id = 500;
    mission->m_HeroId1 = heroId;
    mission->m_Timestamp = platform::clock::Now() + std::chrono::hours(1);
    Data::m_Mission[500] = mission;
  }
  // The step gives the new dialog a frame before its texts are read. Callers assert on the
  // returned pointer first.
  HeroPanel* Open(int64_t heroId) {
    HeroPanel* panel = HeroPanel::Show(heroId);
    driver.Step();
    return panel;
  }
  std::string Name() const { return driver.TextOf(std::string(kHero) + "HeroInfoControl/Stats/Name"); }
  // The path must name an existing object with a Button, since both lookups are dereferenced
  // without a check.
  bool Interactable(const std::string& path) const {
    auto* button = platform::FindObject(path)->GetComponent<platform::Button>();
    return button->interactable;
  }
  // Half of a tap: the finger stays down between two calls, which lets a test look at what is
  // shown during the press. Release on the same path, so that no touch is carried over into the
  // next step.
  void Press(const std::string& path, bool down) {
    const platform::Vec2 at = platform::FindObject(path)->WorldRect().Center();
    if (down) platform::input::TouchDown(at);
    else platform::input::TouchUp(at);
    driver.Step();
  }
};

// With the order 11, 12, 13, a step left from Ann passes the start and lands on Cy, and a step
// right from Cy passes the end and returns to Ann.
TEST_F(HeroDialogsTest, NavigationWrapsAroundAndNeedsASecondHero) {
  ASSERT_TRUE(Open(11));
  EXPECT_EQ(Name(), "Ann");
  EXPECT_TRUE(driver.Tap(std::string(kHero) + "HeroInfoControl/ButtonNavL"));
  EXPECT_EQ(Name(), "Cy");
  EXPECT_TRUE(driver.Tap(std::string(kHero) + "HeroInfoControl/ButtonNavR"));
  EXPECT_EQ(Name(), "Ann");
  // A quality-3 class cannot be upgraded further.
  HeroPanel::Instance->OnHeroNavClick(-1);
  EXPECT_FALSE(platform::FindObject(std::string(kEquipment) + "ButtonUpgrade")->ActiveSelf());
  // Back to Ann, whose class has quality 1. The upgrade button must reappear, so hiding it for Cy
  // may not be a one-way switch.
  HeroPanel::Instance->OnHeroNavClick(1);
  EXPECT_TRUE(platform::FindObject(std::string(kEquipment) + "ButtonUpgrade")->ActiveSelf());

  // With Ann alone there is no other hero to go to, so both arrows are disabled. The dialog is
  // opened anew to make it count the heroes again.
  Data::m_Hero.erase(12);
  Data::m_Hero.erase(13);
  ASSERT_TRUE(Open(11));
  EXPECT_FALSE(Interactable(std::string(kHero) + "HeroInfoControl/ButtonNavL"));
  EXPECT_FALSE(Interactable(std::string(kHero) + "HeroInfoControl/ButtonNavR"));
}

// Healing is offered when life is missing and the hero is at home: 100 of 100 disables the button,
// 40 of 100 enables it, and a mission disables it again although he is still wounded.
TEST_F(HeroDialogsTest, LifeLineAndHealButtonFollowTheHerosState) {
  ASSERT_TRUE(Open(11));
  EXPECT_EQ(driver.TextOf(std::string(kEquipment) + "Life/Value"), "100 / 100");
  EXPECT_FALSE(Interactable(std::string(kEquipment) + "Life/Button"));

  Data::m_Hero[11]->m_Life = 40;
  // The stamp is renewed along with the life, so regeneration counts from this moment and the line
  // shows exactly 40.
  Data::m_Hero[11]->m_LifeTimestamp = platform::clock::Now();
  driver.Step();  // the life line is redrawn every frame
  EXPECT_EQ(driver.TextOf(std::string(kEquipment) + "Life/Value"), "<color=#ff0000>40</color> / 100");
  EXPECT_TRUE(Interactable(std::string(kEquipment) + "Life/Button"));

  SendOnMission(11);
  // The mission was put into the table without the dialog being told, so the test asks for the
  // redraw itself.
  HeroPanel::Instance->Refresh();
  EXPECT_FALSE(Interactable(std::string(kEquipment) + "Life/Button"));
}

// Zero gives a dash with or without the percent flag. Otherwise a plus is put before positive
// numbers while negative ones bring their own sign: 12 with the flag becomes "+12%", -7 without it
// stays "-7".
TEST_F(HeroDialogsTest, StatsAreSignedAndEmptyValuesShowADash) {
  const std::vector<std::tuple<int32_t, bool, std::string>> cases = {
      {0, true, "-"}, {0, false, "-"}, {-3, true, "-3%"}, {12, true, "+12%"}, {4, false, "+4"}, {-7, false, "-7"}};
  for (const auto& [value, percentage, text] : cases)
    EXPECT_EQ(HeroPanel::GetFormattedValue(value, percentage), text) << value << " " << percentage;

  // Set before the dialog opens, as it takes the bonuses from the hero when it draws. The damage
  // bonus is left alone and therefore has to come out as a dash.
  Data::m_Hero[11]->m_BonusInit = 4;
  Data::m_Hero[11]->m_BonusArm2 = -3;
  ASSERT_TRUE(Open(11));
  const std::string stats = std::string(kHero) + "InfoControl/Stats/";
  EXPECT_EQ(driver.TextOf(stats + "GeneralInitiative/Value"), "+4");
  EXPECT_EQ(driver.TextOf(stats + "BattleWarm/Armor"), "-3%");
  EXPECT_EQ(driver.TextOf(stats + "BattleWarm/Damage"), "-");
}

TEST_F(HeroDialogsTest, TabsShowOneContentAndASkillCardTapIsHandledOnce) {
  ASSERT_TRUE(Open(11));
  // Tab 2 is the skills tab and is entered twice. A listener added on each visit would bring the
  // count below to 2, and one tap would then be handled twice.
  for (int tab : {3, 1, 2, 3, 2}) HeroPanel::Instance->OnInfoButtonClick(tab);
  EXPECT_TRUE(platform::FindObject(std::string(kHero) + "InfoControl/Skills")->ActiveSelf());
  EXPECT_FALSE(platform::FindObject(std::string(kHero) + "InfoControl/Equipment")->ActiveSelf());
  // The button of the open tab is disabled.
  EXPECT_FALSE(Interactable(std::string(kHero) + "Buttons/Skills"));
  const std::string card = std::string(kHero) + "InfoControl/Skills/HeroSkillElement12";
  EXPECT_EQ(platform::FindObject(card)->GetComponent<HeroSkillElement>()->OnClick.ListenerCount(), 1u);
  ASSERT_TRUE(driver.Tap(card));
  driver.Step();
  EXPECT_TRUE(HeroSkillPanel::Instance);
}

// The weapon is worn in slot 0 at full opacity. Slot 1 holds no item of its own and repeats the
// weapon with a fainter icon (0.5) and background (0.7), which shows that the shield hand is
// taken.
TEST_F(HeroDialogsTest, ATwoHandedWeaponShowsGreyedInTheShieldSlotAndItsCardWhilePressed) {
  Define(1301, ItemType::MAGIC_2H);
  Own(70, 1301, 11);
  ASSERT_TRUE(Open(11));
  const std::string shield = std::string(kEquipment) + "Image/Slot1";
  EXPECT_FLOAT_EQ(platform::FindObject(shield + "/Icon")->GetComponent<platform::Image>()->color.a, 0.5f);
  EXPECT_FLOAT_EQ(platform::FindObject(shield + "/Background")->GetComponent<platform::Image>()->color.a, 0.7f);
  EXPECT_FLOAT_EQ(platform::FindObject(std::string(kEquipment) + "Image/Slot0/Icon")->GetComponent<platform::Image>()->color.a, 1.0f);

  // The tooltip exists while the finger is down. The greyed slot has to hand over the weapon
  // itself, item 70, not an empty card.
  Press(shield, true);
  platform::GameObject* tooltip = platform::FindObject("Canvas/RecipeTooltip");
  ASSERT_NE(tooltip, nullptr);
  auto* card = tooltip->Find<ItemInfoControl>("ItemInfoControl");
  ASSERT_NE(card->GetItem(), nullptr);
  EXPECT_EQ(card->GetItem()->m_Id, 70);
  Press(shield, false);
  // One more frame after the release, so that the tooltip's removal is complete before the lookup.
  driver.Step();
  EXPECT_EQ(platform::FindObject("Canvas/RecipeTooltip"), nullptr);

  Press(std::string(kEquipment) + "Image/Slot2", true);  // an empty slot shows nothing
  EXPECT_EQ(platform::FindObject("Canvas/RecipeTooltip"), nullptr);
  Press(std::string(kEquipment) + "Image/Slot2", false);
}

// The question is asked twice: the first is closed and must leave the dialog open and the server
// untouched, the second is ticked and confirmed.
TEST_F(HeroDialogsTest, DismissalNeedsTheTickAndRefreshesTheScene) {
  ASSERT_TRUE(Open(12));
  // A phone without a back key leaves the question through its close control, sending nothing.
  ASSERT_TRUE(driver.Tap(std::string(kEquipment) + "ButtonDismiss"));
  driver.Step();
  ASSERT_TRUE(ConfirmationPanel::Instance);
  ASSERT_TRUE(driver.Tap("Canvas/ConfirmationPanel/Panel/PanelClose"));
  driver.Step();
  EXPECT_FALSE(ConfirmationPanel::Instance);
  EXPECT_TRUE(HeroPanel::Instance);
  EXPECT_TRUE(server.Requests().empty());

  ASSERT_TRUE(driver.Tap(std::string(kEquipment) + "ButtonDismiss"));
  driver.Step();
  ConfirmationPanel* confirm = ConfirmationPanel::Instance.Get();
  ASSERT_TRUE(confirm);
  // The answer names hero 12 with a base_id of 0, and applying it takes him out of Data::m_Hero,
  // as checked below.
  server.SetJson("hero_dismiss.php", R"({"rc": 1, "aHero": [{"id": 12, "base_id": 0}]})");
  // The tick comes before the tap on the button, with a frame between them for the dialog to
  // react.
  confirm->m_Toggle->SetIsOn(true);
  driver.Step();
  ASSERT_TRUE(driver.Tap("Canvas/ConfirmationPanel/Panel/Button"));
  // The hero dialog closes by itself after the answer, since the hero it showed is gone.
  ASSERT_TRUE(RunUntil([&] { return !HeroPanel::Instance; }));
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].page, "hero_dismiss.php");
  EXPECT_EQ(requests[0].fields.at(0), (std::pair<std::string, std::string>{"id", "12"}));
  EXPECT_FALSE(Data::m_Hero.count(12));
  driver.Step();
  // The tiles count from 1. Bo was second of three; once he is gone Cy moves up from HeroSlot:3 to
  // HeroSlot:2, which shows that the list was rebuilt.
  EXPECT_EQ(driver.TextOf("Canvas/Panel/HeroControl/List/HeroSlot:2/Name"), "Cy");
}

TEST_F(HeroDialogsTest, AnItemFromStorageIsEquippedAndTakenOffAgain) {
  Define(1101, ItemType::MELEE_1H);
  Define(2201, ItemType::LIGHT_HEAD);
  Own(80, 1101, 0);   // in storage
  Own(81, 2201, 11);  // worn
  ASSERT_TRUE(Open(11));
  ASSERT_TRUE(driver.Tap(std::string(kEquipment) + "ButtonEquipment"));
  driver.Step();
  EquipPanel* equip = EquipPanel::Instance.Get();
  ASSERT_TRUE(equip);
  // The two views divide the items by m_HeroId: 80 with hero 0 is in storage, 81 with hero 11 is
  // among the worn. Slot 0 has nothing in it yet and cannot be tapped.
  EXPECT_TRUE(equip->m_StorageControl->Contains(80));
  EXPECT_FALSE(equip->m_StorageControl->Contains(81));
  EXPECT_TRUE(equip->m_EquipmentControl->Contains(81));
  EXPECT_FALSE(platform::FindObject(std::string(kSlots) + "ItemSlot:0")->GetComponent<platform::Button>()->Enabled());

  // One selection across both views.
  equip->m_StorageControl->OnClickItem(80, nullptr);
  EXPECT_EQ(equip->m_ItemInfoControl->GetItem()->m_Id, 80);
  EXPECT_EQ(driver.TextOf(std::string(kCard) + "Button/Text"), "Equip");
  // Slot 2 holds the worn headgear, item 81. Selecting it clears the choice in the storage view,
  // where 0 stands for no selection, and turns the card's button from "Equip" to "Take off".
  ASSERT_TRUE(driver.Tap(std::string(kSlots) + "ItemSlot:2"));
  EXPECT_EQ(equip->m_StorageControl->m_SelectedItem, 0);
  EXPECT_EQ(equip->m_EquipmentControl->m_SelectedItem, 81);
  EXPECT_EQ(driver.TextOf(std::string(kCard) + "Button/Text"), "Take off");
  ASSERT_TRUE(driver.Tap(std::string(kSlots) + "ItemSlot:2"));  // again: cleared
  EXPECT_EQ(equip->m_EquipmentControl->m_SelectedItem, 0);
  EXPECT_EQ(equip->m_ItemInfoControl->GetItem(), nullptr);

  // Put the sword on.
  equip->m_StorageControl->OnClickItem(80, nullptr);
  // The item changes hands through this answer: its hero_id of 11 ends up in Data::m_Item, and the
  // wait below looks for exactly that.
  server.SetJson("hero_equip.php", R"({"rc": 1, "aItem": [{"id": 80, "base_id": 1101, "amount": 1, "hero_id": 11}]})");
  ASSERT_TRUE(driver.Tap(std::string(kCard) + "Button"));
  ASSERT_TRUE(RunUntil([&] { return Data::m_Item[80]->m_HeroId == 11; }));
  driver.Step();
  EXPECT_TRUE(equip->m_EquipmentControl->Contains(80));
  EXPECT_FALSE(equip->m_StorageControl->Contains(80));
  EXPECT_EQ(equip->m_ItemInfoControl->GetItem(), nullptr);
  // The hero dialog underneath is redrawn as well: its slot 0 now holds the sword.
  EXPECT_EQ(HeroPanel::Instance->Object()->Find<HeroEquipmentElement>("Panel/InfoControl/Equipment/Image/Slot0")->m_Item->m_Id, 80);

  // And off again.
  ASSERT_TRUE(driver.Tap(std::string(kSlots) + "ItemSlot:0"));
  // The same page serves both directions; here the answer's hero_id of 0 puts the sword back into
  // storage. It replaces the earlier answer and so has to be set before the tap.
  server.SetJson("hero_equip.php", R"({"rc": 1, "aItem": [{"id": 80, "base_id": 1101, "amount": 1, "hero_id": 0}]})");
  ASSERT_TRUE(driver.Tap(std::string(kCard) + "Button"));
  ASSERT_TRUE(RunUntil([&] { return Data::m_Item[80]->m_HeroId == 0; }));
  driver.Step();
  EXPECT_TRUE(equip->m_StorageControl->Contains(80));
  EXPECT_FALSE(equip->m_EquipmentControl->Contains(80));
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  // Equipping and taking off both send the hero's id first and the item's second. Taking off still
  // names hero 11, not 0.
  for (const auto& request : requests) {
    EXPECT_EQ(request.page, "hero_equip.php");
    EXPECT_EQ(request.fields.at(0), (std::pair<std::string, std::string>{"id", "11"}));
    EXPECT_EQ(request.fields.at(1), (std::pair<std::string, std::string>{"item_id", "80"}));
  }
}

TEST_F(HeroDialogsTest, AHeroOnAMissionMayInspectButNotChangeHisEquipment) {
  Define(1101, ItemType::MELEE_1H);
  Own(80, 1101, 0);
  SendOnMission(11);
  // Opened directly, without the hero dialog beneath it. Selecting an item still fills the card;
  // the mission takes away just the card's button.
  EquipPanel::Show(11);
  driver.Step();
  EquipPanel::Instance->m_StorageControl->OnClickItem(80, nullptr);
  EXPECT_EQ(EquipPanel::Instance->m_ItemInfoControl->GetItem()->m_Id, 80);
  EXPECT_FALSE(Interactable(std::string(kCard) + "Button"));
}

// Builds rows of badges straight on the scene's canvas, without a dialog around them. Set the
// buffs with Personal and Guild first and call Row afterwards, because the row is started there
// and its badges are read back at once.
class BuffRowTest : public HeroDialogsTest {
 protected:
  // A row of the kind, started; the kinds of its badges in order.
  std::vector<int32_t> Row(int32_t type) {
    platform::GameObject* go = platform::GameObject::Create("Buffs", platform::FindObject("Canvas"));
    // The type is assigned before the step below starts the component, so the row knows its kind
    // when it builds its badges.
    go->AddComponent<BuffList>()->m_Type = type;
    driver.Step(0);  // starts at the moment the buffs were set
    // Earlier rows stay on the canvas; Kinds and the checks on row_ refer to the newest one.
    row_ = go;
    return Kinds();
  }
  // A destroyed badge can remain among the children until the end of the frame, so it is skipped
  // here. A row that no longer exists gives an empty list.
  std::vector<int32_t> Kinds() const {
    std::vector<int32_t> kinds;
    platform::GameObject* go = row_.Get();
    for (size_t i = 0; go && i < go->ChildCount(); ++i) {
      if (!go->Child(i)->IsDestroyed()) kinds.push_back(go->Child(i)->GetComponent<BuffElement>()->m_BuffType);
    }
    return kinds;
  }
  // Kinds count from 1 and the arrays from 0: kind 6 is stored at index 5. A kind below 1 would
  // point outside the arrays.
  static void Personal(int32_t kind, std::chrono::seconds left, int32_t value = 5) {
    Data::m_BuffTimestamp[static_cast<size_t>(kind - 1)] = platform::clock::Now() + left;
    Data::m_BuffValue[static_cast<size_t>(kind - 1)] = value;
  }
  // Stored under its own id, with the kind in m_BaseId, so the map's order is that of the ids and
  // not of the kinds.
  static void Guild(int32_t id, int32_t kind, std::chrono::seconds left, int32_t level = 0) {
    auto buff = std::make_shared<DataBuff>();
    buff->m_Id = id;
    buff->m_BaseId = kind;
    buff->m_Level = level;
    buff->m_TimestampEnd = platform::clock::Now() + left;
    Data::m_Buff[id] = buff;
  }
  platform::ObjectRef row_;
};

TEST_F(BuffRowTest, EachKindOfRowShowsItsBuffsInOrder) {
  using std::chrono::hours;
  // The personal buffs are set out of order on purpose, so the expected order has to come from the
  // row. They stand before the guild's, and the mission row puts 5 ahead of 3, so it is not sorted
  // by number.
  Personal(6, hours(1));
  Personal(1, hours(1));
  Personal(3, hours(1));
  Personal(5, hours(1), 2);
  Guild(1, 107, hours(2));
  Guild(2, 106, hours(2));
  Guild(3, 101, hours(2));
  EXPECT_EQ(Row(BuffList::BUFF_LIST_ARTISAN), (std::vector<int32_t>{1, 6, 107}));
  EXPECT_EQ(Row(BuffList::BUFF_LIST_MISSION), (std::vector<int32_t>{5, 3, 106, 101}));
  EXPECT_FLOAT_EQ(row_->Child(0)->Find<platform::Image>("Filler")->FillAmount(), 0.0f);  // the mount's stays empty
  for (int32_t kind : {BuffList::BUFF_LIST_RAID, BuffList::BUFF_LIST_DUEL, BuffList::BUFF_LIST_ADVENTURE})
    EXPECT_EQ(Row(kind), (std::vector<int32_t>{3, 101})) << kind;
  // An unknown type of row stays empty although seven buffs are running.
  EXPECT_EQ(Row(0), (std::vector<int32_t>{}));
}

TEST_F(BuffRowTest, TheFillerGrowsAndTheBadgeLeavesWhenItsBuffEnds) {
  Personal(4, std::chrono::seconds(2700));
  Personal(7, std::chrono::seconds(0));  // ends now: not shown
  Guild(1, 102, std::chrono::seconds(0));  // ends now: shown, gone the next frame
  EXPECT_EQ(Row(BuffList::BUFF_LIST_DUEL), (std::vector<int32_t>{4, 102}));
  auto* filler = row_->Child(0)->Find<platform::Image>("Filler");
  // The figures fit 1 - left / 10800 seconds: 2700 left gives 0.75, and after 1350 more seconds
  // 1350 are left, which gives 0.875.
  EXPECT_NEAR(filler->FillAmount(), 0.75f, 1e-4f);
  // A step of zero seconds passes a frame without moving the time, enough for the badge of the
  // ended guild buff to go while the personal one stays.
  driver.Step(0);
  EXPECT_EQ(Kinds(), (std::vector<int32_t>{4}));
  driver.Step(1350);
  EXPECT_NEAR(filler->FillAmount(), 0.875f, 1e-4f);
  driver.Step(1350);
  EXPECT_EQ(Kinds(), (std::vector<int32_t>{}));
}

TEST_F(BuffRowTest, TheMercenaryBuffLengthensTheOfferedHireTime) {
  Language::Add("All.Hours", "{0} hours");
  Language::Add("All.Minutes", "{0} minutes");
  Language::Add("ApprovalPanel.Mercenary.Content", "For {0}");
  Guild(1, 106, std::chrono::hours(5), 5);  // 20 + 2 per level: 30 minutes more
  EXPECT_EQ(HeroesController::GetMercenaryBuffValue(), 30);
  // Calls the handler directly; the text of the approval dialog is what counts here.
  HeroesController::Instance->OnClickMercenary();
  driver.Step();
  // Three hours plus the buff's 30 minutes. The time is put together from the hours and minutes
  // texts, joined by a comma, and then inserted into the content's placeholder.
  EXPECT_EQ(driver.TextOf("Canvas/ApprovalPanel/Panel/Content"), "For 3 hours, 30 minutes");
}

}  // namespace
