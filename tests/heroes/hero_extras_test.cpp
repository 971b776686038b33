/*
 * Checks the dialogs for skills, class details, upgrades, healing, portraits and the stable, along
 * with the price tables behind some of them. The fixture defines classes and skills but no heroes;
 * a test adds its own hero, tickets and money, opens a dialog in the loaded heroes scene and
 * compares texts, colours and button states. Actions that reach the server follow one path: the
 * answer is registered, a button or its handler is triggered, in some cases an approval is given,
 * and the test waits until Data or the dialog has changed before it reads the recorded request.
 * The two price tests call static functions and need no scene.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "heroes/healing_panel.h"
#include "heroes/hero_optic_panel.h"
#include "heroes/hero_panel.h"
#include "heroes/hero_skill_panel.h"
#include "heroes/hero_upgrade_panel.h"
#include "heroes/heroes_controller.h"
#include "items/stable_panel.h"
#include "items/artisan_controller.h"
#include "net/server.h"
#include "platform/engine/clock.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "shell/approval_panel.h"
#include "state/base.h"
#include "state/config.h"
#include "state/data.h"
#include "state/language.h"
#include "state/my_scene_manager.h"
#include "tests/support/game_fixture.h"

namespace {

constexpr const char* kSkills = "Canvas/HeroSkillPanel/Panel/List/";
constexpr const char* kSelection = "Canvas/SkillSelectionPanel/Panel/List/";
constexpr const char* kUpgrade = "Canvas/HeroUpgradePanel/Panel/";
constexpr const char* kHealing = "Canvas/HealingPanel/Panel/";
constexpr const char* kStable = "Canvas/StablePanel/Panel/HireControl/";
constexpr const char* kOptic = "Canvas/HeroOpticPanel/Panel/";
// Has no closing slash, unlike the paths above, because the list object itself is looked up and
// its children are walked.
constexpr const char* kPrices = "Canvas/ApprovalPanel/Panel/Button/CurrencyList";

class HeroExtrasTest : public test_support::GameFixture {
 protected:
  // Texts that are not added here appear in the expectations as their bare keys, for example
  // "HeroSkillControl.ButtonImprove". Adding such a key would change what those tests must expect.
  HeroExtrasTest() {
    Config::m_TutorialDone = 1;  // no tutorial overlay over the dialogs
    Language::Add("All.Select", "Select");
    Language::Add("All.Change", "Change");
    Language::Add("All.Level", "Level {0}");
    Language::Add("SkillName:7", "Smash");
    Language::Add("SkillName:8", "Guard");
    Language::Add("SkillName:9", "Rally");
    Language::Add("SkillDesc:7", "Hits for {0} over {1}s");
    Language::Add("SkillSelectionElement.Name", "{0} ({1})");
    Language::Add("HeroUpgradePanel.Error.MinLevel", "Needs level {0}");
    Language::Add("HeroUpgradePanel.Error.Equipment", "Take the equipment off");
    // The classes form lines in steps of ten, 1 to 11 to 21 to 31, with the quality rising by one
    // per step. Damage, armor and life contain the id, so a displayed number tells which class it
    // was computed from: 121 damage can only be class 21.
    for (auto [id, quality] : {std::pair{1, 0}, {2, 1}, {11, 1}, {12, 1}, {21, 2}, {22, 2}, {31, 3}, {32, 3}}) {
      auto base = std::make_shared<BaseHero>();
      base->m_Id = id;
      base->m_Quality = quality;
      base->m_Damage = 100 + id;
      base->m_DamageLevel = 3;
      base->m_Armor = 50 + id;
      base->m_ArmorLevel = 2;
      base->m_Life = 200 + id;
      base->m_LifeLevel = 10;
      Base::m_Hero.Set(id, base);
    }
    // Skills of class 11: two for the first duel slot, one for the first adventure slot.
    AddSkill(7, 11, 1, 5, 0.5f);
    AddSkill(8, 11, 1, 2, 1);
    AddSkill(9, 11, 11, 1, 1);
    MySceneManager::LoadScene(MySceneManager::SCENE_HEROES);
    driver.Step();
  }

  // The value shown grows with the level as value + gain * level: skill 7 with 5 and 0.5 gives 9.5
  // at level 9. The class is entered as the first of the skill's classes; a second one has to be
  // set by hand.
  static void AddSkill(int32_t id, int32_t heroBaseId, int32_t slot, float value, float gain) {
    auto skill = std::make_shared<BaseSkill>();
    skill->m_Id = id;
    skill->m_HeroBaseId1 = heroBaseId;
    skill->m_Slot = slot;
    skill->m_Value = value;
    skill->m_ValueGain = gain;
    skill->m_Duration = 3.4f;
    skill->m_Cooldown = 12;
    Base::m_Skill.Set(id, skill);
  }
  // The caller gets the very object that lies in Data::m_Hero, so skills, life or portrait can be
  // set on it afterwards, as long as that happens before the dialog draws. The life is full and
  // stamped with the current time.
  static std::shared_ptr<DataHero> AddHero(int64_t id, int32_t baseId, int32_t level = 1) {
    auto hero = std::make_shared<DataHero>();
    hero->m_Id = id;
    hero->m_BaseId = baseId;
    hero->m_Name = "Hero" + std::to_string(id);
    hero->m_Level = level;
    hero->m_Life = hero->m_LifeMax = 100;
    hero->m_LifeTimestamp = platform::clock::Now();
    Data::m_Hero[id] = hero;
    return hero;
  }
  // Tickets are items as well: the tests use base id 14 for skills, 16 for upgrades and 18 for
  // portraits. With the default heroId of 0 the item is not worn.
  static void Own(int64_t id, int32_t baseId, int32_t amount, int64_t heroId = 0) {
    auto item = std::make_shared<DataItem>();
    item->m_Id = id;
    item->m_BaseId = baseId;
    item->m_Amount = amount;
    item->m_HeroId = heroId;
    Data::m_Item[id] = item;
  }
  std::string Text(const std::string& path) const { return driver.TextOf(path); }
  // The object and its Button must exist, as neither lookup is checked.
  bool Interactable(const std::string& path) const {
    return platform::FindObject(path)->GetComponent<platform::Button>()->interactable;
  }
  // Takes the parents into account, and a path that is not found counts as inactive.
  bool Active(const std::string& path) const {
    platform::GameObject* go = platform::FindObject(path);
    return go && go->ActiveInHierarchy();
  }
  // Amounts in the order of display, including their colour tags. Entries that are already
  // destroyed but still in the list are passed over; without an approval dialog the result is
  // empty.
  std::vector<std::string> Prices() const {
    std::vector<std::string> prices;
    platform::GameObject* list = platform::FindObject(kPrices);
    for (size_t i = 0; list && i < list->ChildCount(); ++i)
      if (!list->Child(i)->IsDestroyed()) prices.push_back(list->Child(i)->Find<platform::Text>("Amount")->GetText());
    return prices;
  }
  // The request's index counts from 0. The two marker texts make a failed comparison tell whether
  // the request never came or came without the field.
  std::string Field(size_t request, const std::string& name) const {
    const auto requests = server.Requests();
    if (request >= requests.size()) return "<no request>";
    for (const auto& [k, v] : requests[request].fields)
      if (k == name) return v;
    return "<none>";
  }
};

// Needs no fixture, as the costs depend on the slot and the level alone. Slots below 10 are duel
// slots paid in cash, the others adventure slots paid in gold; 2 and 12 are the second slots and
// cost double.
TEST(HeroSkillCosts, FollowTheSlotAndTheLevelBeforeTheImprovement) {
  // slot, level, tickets, cash (duel slots) or gold (adventure slots)
  const std::vector<std::tuple<int32_t, int32_t, int32_t, int32_t>> cases = {
      {11, 29, 3, 2000 * 30}, {11, 30, 4, 4000 * 31}, {2, 29, 6, 60},        {2, 30, 8, 62},
      {1, 9, 1, 10},          {1, 10, 2, 11},         {1, 39, 4, 40},        {11, 9, 1, 500 * 10},
      {11, 20, 3, 2000 * 21}, {12, 9, 2, 2 * 500 * 10}, {12, 10, 4, 2 * 1000 * 11}, {12, 30, 8, 2 * 4000 * 31},
  };
  // Tickets are level / 10 + 1 in whole numbers, cash is level + 1, and gold is level + 1 times a
  // rate of 500 that doubles with every ten levels. Slot 12 at level 10 thus takes 2 * 2 = 4
  // tickets and 2 * 1000 * 11 gold.
  for (const auto& [slot, level, tickets, price] : cases) {
    SCOPED_TRACE(std::to_string(slot) + " at " + std::to_string(level));
    EXPECT_EQ(HeroSkillControl::GetRequiredTickets(slot, level), tickets);
    if (slot < 10) EXPECT_EQ(HeroSkillControl::GetRequiredCash(slot, level), price);
    else EXPECT_EQ(HeroSkillControl::GetRequiredGold(slot, level), price);
  }
  // A slot that a function does not cover gets a very high price instead of zero: tickets for slot
  // 3, cash for an adventure slot, gold for a duel slot.
  EXPECT_EQ(HeroSkillControl::GetRequiredTickets(3, 0), 99);
  EXPECT_EQ(HeroSkillControl::GetRequiredCash(11, 0), 999);
  EXPECT_EQ(HeroSkillControl::GetRequiredGold(1, 0), 999999);
}

TEST_F(HeroExtrasTest, TheSkillDialogOpensTheSecondSlotsOnlyToHigherClassesAndImprovesForTicketsAndCash) {
  auto hero = AddHero(5, 11);  // quality 1: only the first slots
  hero->m_SkillId1 = 7;
  // At level 9 the step costs one ticket and 10 cash. The three tickets and exactly 10 cash cover
  // it, so both prices appear without red.
  hero->m_SkillLevel1 = 9;
  Own(1, 14, 3);
  Data::m_Cash = 10;
  ASSERT_TRUE(HeroSkillPanel::Show(hero));
  driver.Step();
  EXPECT_EQ(Text("Canvas/HeroSkillPanel/Panel/SkillTickets/Amount"), "3");
  const std::string first = std::string(kSkills) + "HeroSkillControl1/";
  EXPECT_EQ(Text(first + "Name"), "<b>Smash</b>  <color=#0008>(Level 9)</color>");
  // The level enters the value, 5 + 0.5 * 9 = 9.5, and the duration of 3.4 seconds is shown as 3.
  EXPECT_EQ(Text(first + "Desc"), "Hits for 9.5 over 3s");
  EXPECT_EQ(Text(first + "Cooldown"), "12s");
  EXPECT_EQ(Text(first + "ButtonImprove/Text"), "HeroSkillControl.ButtonImprove");
  EXPECT_TRUE(Active(first + "ButtonChange"));
  // Controls 2 and 4 are the second duel and the second adventure slot. For a hero of quality 1
  // they stay visible but dimmed, take no input and show no improve button.
  for (const char* closed : {"HeroSkillControl2", "HeroSkillControl4"}) {
    auto* group = platform::FindObject(std::string(kSkills) + closed)->GetComponent<platform::CanvasGroup>();
    EXPECT_FLOAT_EQ(group->alpha, 0.5f) << closed;
    EXPECT_FALSE(group->interactable) << closed;
    EXPECT_FALSE(Active(std::string(kSkills) + closed + "/ButtonImprove")) << closed;
  }

  ASSERT_TRUE(driver.Tap(first + "ButtonImprove"));
  driver.Step();
  ASSERT_TRUE(ApprovalPanel::Instance);
  EXPECT_EQ(Prices(), (std::vector<std::string>{"1", "10"}));  // tickets, then cash
  // Registered before the approval is given, because that tap sends the request. The tap on the
  // improve button just opened the question.
  server.SetJson("hero_skill.php", R"({"rc": 1, "aHero": [{"id": 5, "base_id": 11, "skill_id1": 7, "skill_level1": 10}]})");
  ASSERT_TRUE(driver.Tap("Canvas/ApprovalPanel/Panel/Button"));
  // Waits for the data as well as the request, since the request is recorded before its answer has
  // been applied.
  ASSERT_TRUE(RunUntil([&] { return server.Requests().size() == 1 && Data::m_Hero[5]->m_SkillLevel1 == 10; }));
  driver.Step();
  // The action carries the slot's number at its end: "upgrade1" stands for the first duel slot.
  EXPECT_EQ(Field(0, "do"), "upgrade1");
  EXPECT_EQ(Field(0, "id"), "5");
  EXPECT_EQ(Field(0, "skill_id"), "7");
  EXPECT_EQ(Text(first + "Name"), "<b>Smash</b>  <color=#0008>(Level 10)</color>");
}

TEST_F(HeroExtrasTest, ASlotShowsNoChangeForQualityZeroAndNoImproveAtTheHighestLevel) {
  auto hero = AddHero(5, 1);  // quality 0
  hero->m_SkillId1 = 7;
  // Level 40 is the highest, so the duel slot loses its improve button, while the adventure slot
  // at 39 still has one step to go.
  hero->m_SkillLevel1 = 40;
  hero->m_SkillId11 = 9;
  hero->m_SkillLevel11 = 39;
  ASSERT_TRUE(HeroSkillPanel::Show(hero));
  driver.Step();
  const std::string duel = std::string(kSkills) + "HeroSkillControl1/";
  const std::string adventure = std::string(kSkills) + "HeroSkillControl3/";
  EXPECT_FALSE(Active(duel + "ButtonChange"));
  EXPECT_FALSE(Active(duel + "ButtonImprove"));
  EXPECT_TRUE(Active(adventure + "ButtonImprove"));
  // The adventure slot pays in gold.
  ASSERT_TRUE(driver.Tap(adventure + "ButtonImprove"));
  driver.Step();
  // From level 39 the step costs 39 / 10 + 1 = 4 tickets and 4000 * 40 = 160000 gold, written with
  // a dot between the thousands. The hero's owner has neither, so both are red, yet the question
  // opens all the same.
  EXPECT_EQ(Prices(), (std::vector<std::string>{"<color=#bf0000>4</color>", "<color=#bf0000>160.000</color>"}));
}

TEST_F(HeroExtrasTest, AnEmptySlotOpensTheSelectionWhichShowsOnlyAfterTheSkillListAndSendsOneChange) {
  auto hero = AddHero(5, 11);
  ASSERT_TRUE(HeroSkillPanel::Show(hero));
  driver.Step();
  const std::string first = std::string(kSkills) + "HeroSkillControl1/";
  EXPECT_EQ(Text(first + "Desc"), "HeroSkillControl.SelectSkill");
  EXPECT_EQ(Text(first + "ButtonImprove/Text"), "Select...");
  // In an empty slot the change button is made fully transparent, and the improve button takes
  // over the selecting.
  EXPECT_FLOAT_EQ(platform::FindObject(first + "ButtonChange")->GetComponent<platform::CanvasGroup>()->alpha, 0.0f);

  // The page is asked twice, so the answers are scripted in order: first the list of skills, then
  // the result of the change. The delay of 200 ms keeps the list away long enough to catch the
  // dialog while it is still hidden.
  server.Script("hero_skill.php", {test_support::Answer(R"({"rc": 1, "aHeroSkill": [{"id": 8, "level": 4}]})").Delay(std::chrono::milliseconds(200)),
                                   test_support::Answer(R"({"rc": 1, "aHero": [{"id": 5, "base_id": 11, "skill_id1": 8, "skill_level1": 4}]})")});
  ASSERT_TRUE(driver.Tap(first + "ButtonImprove"));
  driver.Step();
  SkillSelectionPanel* selection = SkillSelectionPanel::Instance.Get();
  ASSERT_TRUE(selection);
  EXPECT_FALSE(selection->IsVisible());  // until the list has come
  // The selection starts visible life with the list's arrival; until then it exists but is not
  // shown.
  ASSERT_TRUE(RunUntil([&] { return selection->IsVisible(); }));
  EXPECT_EQ(Field(0, "do"), "list");
  EXPECT_EQ(Field(0, "id"), "5");
  // Skill 7 is missing from the server's list and therefore counts as level 0; it is offered
  // nevertheless, as the base table decides which skills appear.
  EXPECT_EQ(Text(std::string(kSelection) + "SkillSelectionElement:7/Name"), "Smash (0)");
  EXPECT_EQ(Text(std::string(kSelection) + "SkillSelectionElement:8/Name"), "Guard (4)");  // from the list
  EXPECT_EQ(platform::FindObject("Canvas/SkillSelectionPanel/Panel/List")->ChildCount(), 2u);  // the duel skills only
  EXPECT_EQ(Text(std::string(kSelection) + "SkillSelectionElement:8/Button/Text"), "Select");

  ASSERT_TRUE(driver.Tap(std::string(kSelection) + "SkillSelectionElement:8/Button"));
  // The selection closes once the change has gone through. Two requests in all means that the tap
  // sent a single change.
  ASSERT_TRUE(RunUntil([&] { return !SkillSelectionPanel::Instance; }));
  ASSERT_EQ(server.Requests().size(), 2u);
  EXPECT_EQ(Field(1, "do"), "change1");
  EXPECT_EQ(Field(1, "skill_id"), "8");
  driver.Step();
  EXPECT_EQ(Text(first + "Name"), "<b>Guard</b>  <color=#0008>(Level 4)</color>");
}

TEST_F(HeroExtrasTest, AFilledSlotsSelectionHidesTheCurrentSkillAndAFailedListKeepsItHidden) {
  auto hero = AddHero(5, 11);
  hero->m_SkillId1 = 7;
  hero->m_SkillLevel1 = 3;
  // The list claims level 1 for skill 7 while the hero has it at 3; for the skill in use the
  // hero's own level has to win.
  server.SetJson("hero_skill.php", R"({"rc": 1, "aHeroSkill": [{"id": 7, "level": 1}, {"id": 8, "level": 2}]})");
  ASSERT_TRUE(SkillSelectionPanel::Show(hero, 1));
  ASSERT_TRUE(RunUntil([&] { return SkillSelectionPanel::Instance->IsVisible(); }));
  // The skill already in the slot cannot be picked again, so its button is missing; for the others
  // the button now offers a change.
  EXPECT_FALSE(Active(std::string(kSelection) + "SkillSelectionElement:7/Button"));
  EXPECT_EQ(Text(std::string(kSelection) + "SkillSelectionElement:7/Name"), "Smash (3)");  // the hero's own level
  EXPECT_EQ(Text(std::string(kSelection) + "SkillSelectionElement:8/Button/Text"), "Change...");

  server.SetJson("hero_skill.php", R"({"rc": 0, "error": "Response.Refused"})");
  // Opening the selection again asks for the list anew, this time with a refusal as the answer.
  SkillSelectionPanel* again = SkillSelectionPanel::Show(hero, 1);
  ASSERT_TRUE(again);
  ASSERT_TRUE(RunUntil([&] { return server.Requests().size() == 2; }));
  // The request is recorded before the refusal has been handled, so the test lets half a second
  // pass. Checking at once would pass even if the dialog came up a moment later.
  RunFor(0.5);
  ASSERT_TRUE(SkillSelectionPanel::Instance);
  EXPECT_FALSE(SkillSelectionPanel::Instance->IsVisible());
}

TEST_F(HeroExtrasTest, TheHeroDialogsSkillCardsShowTheSlotsAndOpenTheSkillDialog) {
  auto hero = AddHero(5, 11);
  hero->m_SkillId11 = 9;
  hero->m_SkillLevel11 = 2;
  ASSERT_TRUE(HeroPanel::Show(5));
  driver.Step();
  // Tab 2 holds the skill cards; their paths end in the slot's number, 11 and 12 for the adventure
  // slots.
  HeroPanel::Instance->OnInfoButtonClick(2);
  const std::string cards = "Canvas/HeroPanel/Panel/InfoControl/Skills/";
  EXPECT_EQ(Text(cards + "HeroSkillElement11/Name"), "Rally <color=#0008>(Level 2)</color>");
  EXPECT_FALSE(Active(cards + "HeroSkillElement12/Name"));  // the empty card
  // An empty card can be tapped like a filled one, and the skill dialog gets the hero of the
  // dialog beneath.
  ASSERT_TRUE(driver.Tap(cards + "HeroSkillElement12"));
  driver.Step();
  ASSERT_TRUE(HeroSkillPanel::Instance);
  EXPECT_EQ(HeroSkillPanel::Instance->m_Hero->m_Id, 5);
}

TEST_F(HeroExtrasTest, TheClassDescriptionShowsTheSkillsThatNameTheClassFirst) {
  AddSkill(10, 12, 1, 1, 1);
  // The skill fits the first duel slot, so counting the second class as well would make three
  // entries under Duel instead of the two expected.
  Base::m_Skill.Find(10)->m_HeroBaseId2 = 11;  // offered to class 11 too, but not named first
  ASSERT_TRUE(HeroDetailsPanel::Show(11));
  driver.Step();
  EXPECT_EQ(platform::FindObject("Canvas/HeroDetailsPanel/Panel/Duel")->ChildCount(), 2u);
  EXPECT_EQ(platform::FindObject("Canvas/HeroDetailsPanel/Panel/Adventure")->ChildCount(), 1u);
  EXPECT_EQ(Text("Canvas/HeroDetailsPanel/Panel/Adventure/HeroSkillElement/Name"), "Rally");  // level 0: no level
}

TEST_F(HeroExtrasTest, AStepToTheHighestQualityAddsTheEpicRow) {
  AddHero(5, 21, 41);  // quality 2, the next class 31 has quality 3
  AddHero(6, 32);
  AddHero(7, 33);  // no class 33 defined, but its id counts
  // No tickets and no cash are given, so both prices turn red; the dialog opens regardless and
  // still shows the preview and the epic row.
  ASSERT_TRUE(HeroUpgradePanel::Show(5));
  driver.Step();
  EXPECT_EQ(Text(std::string(kUpgrade) + "Button/TicketAmount"), "<color=#bf0000>150</color>");
  EXPECT_EQ(Text(std::string(kUpgrade) + "Button/CashAmount"), "<color=#bf0000>1500</color>");
  EXPECT_EQ(Text(std::string(kUpgrade) + "Skills/HeroSkillEpic/Text"), "HeroUpgradePanel.Skill.Epic");
}

// The three dialogs are opened one after the other from the same hero dialog, and each must
// receive hero 5 from it.
TEST_F(HeroExtrasTest, TheHeroDialogsButtonsOpenHealingPortraitAndUpgradeForItsHero) {
  auto hero = AddHero(5, 11);
  // A hero at full life has no active heal button, so he is wounded before the dialog opens.
  hero->m_Life = 50;
  ASSERT_TRUE(HeroPanel::Show(5));
  driver.Step();
  const std::string equipment = "Canvas/HeroPanel/Panel/InfoControl/Equipment/";
  ASSERT_TRUE(driver.Tap(equipment + "Life/Button"));
  driver.Step();
  ASSERT_TRUE(HealingPanel::Instance);
  EXPECT_EQ(HealingPanel::Instance->m_Hero->m_Id, 5);
  // Closed and given a frame before the next tap, as an open dialog would lie over the button
  // beneath.
  HealingPanel::Instance->ClosePanel();
  driver.Step();
  ASSERT_TRUE(driver.Tap(equipment + "ButtonOptic"));
  driver.Step();
  ASSERT_TRUE(HeroOpticPanel::Instance);
  EXPECT_EQ(HeroOpticPanel::Instance->m_Hero->m_Id, 5);
  HeroOpticPanel::Instance->ClosePanel();
  driver.Step();
  ASSERT_TRUE(driver.Tap(equipment + "ButtonUpgrade"));
  driver.Step();
  ASSERT_TRUE(HeroUpgradePanel::Instance);
  EXPECT_EQ(HeroUpgradePanel::Instance->m_HeroId, 5);
}

// The dialog is opened three times with changing data to see which obstacle it reports: too low a
// level comes first, worn equipment second, and missing money is shown by the colour of the price
// alone.
TEST_F(HeroExtrasTest, TheUpgradeCostsGrowWithTheHigherHeroesAndTheReasonsComeInOrder) {
  AddHero(5, 11, 45);  // quality 1
  AddHero(6, 22);
  AddHero(7, 31);
  // Exactly the tickets and the cash that the upgrade asks for, so the price is no obstacle in the
  // first two rounds.
  Own(1, 16, 75);
  Data::m_Cash = 750;
  Own(2, 1101, 1, 5);  // a worn ring
  ASSERT_TRUE(HeroUpgradePanel::Show(5));
  driver.Step();
  EXPECT_EQ(Text(std::string(kUpgrade) + "Button/TicketAmount"), "75");
  EXPECT_EQ(Text(std::string(kUpgrade) + "Button/CashAmount"), "750");
  // The preview takes ten levels off 45. Its values are those of class 21 plus 34 gains, one for
  // each level above the first: damage 121 + 3 * 34 = 223, life 221 + 10 * 34 = 561.
  EXPECT_EQ(Text(std::string(kUpgrade) + "UpgradeControl/Hero2/HeroElement/Level/Text"), "35");
  EXPECT_EQ(Text(std::string(kUpgrade) + "UpgradeControl/Hero2/Damage"), std::to_string(121 + 3 * 34));
  EXPECT_EQ(Text(std::string(kUpgrade) + "UpgradeControl/Hero2/Life"), std::to_string(221 + 10 * 34));
  EXPECT_EQ(Text(std::string(kUpgrade) + "Error"), "Take the equipment off");
  EXPECT_FALSE(Interactable(std::string(kUpgrade) + "Button"));

  // Below the minimum level the level is named, not the equipment.
  Data::m_Hero[5]->m_Level = 30;
  // The ring is still worn, so both reasons hold at once, and the one about the level has to win.
  ASSERT_TRUE(HeroUpgradePanel::Show(5));
  driver.Step();
  EXPECT_EQ(Text(std::string(kUpgrade) + "Error"), "Needs level 31");

  // Level 31, nothing worn, one cash short: only the cash price is red.
  Data::m_Hero[5]->m_Level = 31;
  Data::m_Item.erase(2);
  Data::m_Cash = 749;
  // Level 31 is just enough for this step and the equipment is gone, so the error line disappears.
  // The button stays disabled for the single missing cash, and the ticket price keeps its normal
  // colour.
  ASSERT_TRUE(HeroUpgradePanel::Show(5));
  driver.Step();
  EXPECT_FALSE(Active(std::string(kUpgrade) + "Error"));
  EXPECT_EQ(Text(std::string(kUpgrade) + "Button/CashAmount"), "<color=#bf0000>750</color>");
  EXPECT_EQ(Text(std::string(kUpgrade) + "Button/TicketAmount"), "75");
  EXPECT_FALSE(Interactable(std::string(kUpgrade) + "Button"));
}

TEST_F(HeroExtrasTest, AnUpgradeSendsTheHeroAndClosesTheHeroDialog) {
  AddHero(5, 1, 8);  // quality 0, previewed at level 1 with the next class's base values
  // Raised after the hero was added, as this upgrade is possible at 21; the preview then shows 21
  // - 10 = 11.
  Data::m_Hero[5]->m_Level = 21;
  Own(1, 16, 5);
  Data::m_Cash = 100;
  // One of the skills that the dialog looks for in the new class. Those without a definition are
  // left out, which leaves a single row.
  AddSkill(101, 11, 1, 1, 1);
  ASSERT_TRUE(HeroPanel::Show(5));
  driver.Step();
  ASSERT_TRUE(HeroUpgradePanel::Show(5));
  driver.Step();
  EXPECT_EQ(Text(std::string(kUpgrade) + "UpgradeControl/Hero2/HeroElement/Level/Text"), "11");
  EXPECT_EQ(platform::FindObject(std::string(kUpgrade) + "Skills")->ChildCount(), 1u);  // 102, 103, 1211 are not defined
  ASSERT_TRUE(Interactable(std::string(kUpgrade) + "Button"));
  server.SetJson("hero_upgrade.php", R"({"rc": 1, "aHero": [{"id": 5, "base_id": 11, "level": 11}]})");
  ASSERT_TRUE(driver.Tap(std::string(kUpgrade) + "Button"));
  ASSERT_TRUE(RunUntil([&] { return !HeroUpgradePanel::Instance; }));
  // The hero dialog beneath is closed together with the upgrade dialog, although the test never
  // closes it.
  EXPECT_FALSE(HeroPanel::Instance);
  EXPECT_EQ(Field(0, "id"), "5");
  EXPECT_EQ(server.Requests()[0].page, "hero_upgrade.php");

  // The preview lies ten levels lower but never below 1: 8 gives 1, not -2, and 45 gives 35.
  EXPECT_EQ(HeroUpgradePanel::GetPreviewLevel(8), 1);
  EXPECT_EQ(HeroUpgradePanel::GetPreviewLevel(45), 35);
}

// The points button shows the smaller of the points in stock and the life that is missing. With 60
// missing, 25 points show as 25 and 500 as 60; the price in cash is 1 both times.
TEST_F(HeroExtrasTest, HealingShowsThePointsThatWouldBeUsedAndFollowsRegeneration) {
  auto hero = AddHero(5, 1);
  hero->m_Life = 40;
  Data::m_Cash = 3;
  for (auto [points, shown] : {std::pair{25, "25"}, {500, "60"}}) {
    Data::m_Hp = points;
    ASSERT_TRUE(HealingPanel::Show(hero));
    driver.Step();
    EXPECT_EQ(Text(std::string(kHealing) + "Button2/Amount"), shown) << points;
    EXPECT_EQ(Text(std::string(kHealing) + "Button1/Amount"), "1");
  }
  // A minute brings back 10 life, one point every 6 seconds, so 50 are missing instead of 60. The
  // open dialog follows this by itself, and the stock of 500 is not touched.
  RunFor(60);
  EXPECT_EQ(Text(std::string(kHealing) + "Button2/Amount"), "50");
  EXPECT_EQ(Text(std::string(kHealing) + "HealingPoints/Amount"), "500");

  // No points and no cash: both disabled, both red.
  Data::m_Hp = 0;
  Data::m_Cash = 0;
  ASSERT_TRUE(HealingPanel::Show(hero));
  driver.Step();
  // With nothing in stock the button shows the 50 that would be needed, in red, rather than a
  // zero.
  EXPECT_EQ(Text(std::string(kHealing) + "Button2/Amount"), "<color=#bf0000>50</color>");
  EXPECT_EQ(Text(std::string(kHealing) + "Button1/Amount"), "<color=#bf0000>1</color>");
  EXPECT_FALSE(Interactable(std::string(kHealing) + "Button1"));
  EXPECT_FALSE(Interactable(std::string(kHealing) + "Button2"));

  // From 10000 on the stock is shortened to whole thousands with the rest cut off, so 12345
  // becomes "12k"; 9999 is still written out.
  for (auto [points, shown] : {std::pair{12345, "12k"}, {10000, "10k"}, {9999, "9999"}}) {
    Data::m_Hp = points;
    ASSERT_TRUE(HealingPanel::Show(hero));
    driver.Step();
    EXPECT_EQ(Text(std::string(kHealing) + "HealingPoints/Amount"), shown) << points;
  }

  // Whole again by itself: the dialog closes in that frame.
  hero->m_Life = 99;
  // The stamp restarts the regeneration, so the one missing point arrives after 6 seconds. Running
  // for 6.1 gets just past that moment.
  hero->m_LifeTimestamp = platform::clock::Now();
  RunFor(6.1);
  EXPECT_FALSE(HealingPanel::Instance);
}

// Healing with points sends mode 2, healing with cash sends mode 1. The refused first attempt must
// leave the dialog open so that the second one can be made from it.
TEST_F(HeroExtrasTest, AHealSendsItsModeAndARefusalKeepsTheDialog) {
  auto hero = AddHero(5, 1);
  hero->m_Life = 40;
  Data::m_Cash = 3;
  Data::m_Hp = 100;
  ASSERT_TRUE(HealingPanel::Show(hero));
  driver.Step();
  server.SetJson("hero_heal.php", R"({"rc": 0, "error": "Response.Refused"})");
  ASSERT_TRUE(driver.Tap(std::string(kHealing) + "Button2"));
  ASSERT_TRUE(RunUntil([&] { return server.Requests().size() == 1; }));
  // Time for the refusal to be handled; directly after the request the dialog would still be open
  // in any case.
  RunFor(0.5);
  EXPECT_TRUE(HealingPanel::Instance);
  EXPECT_EQ(Field(0, "mode"), "2");
  server.SetJson("hero_heal.php", R"({"rc": 1, "aHero": [{"id": 5, "base_id": 1, "life": 100, "life_max": 100}]})");
  HealingPanel::Instance->ButtonCashOnClick();  // the refusal's message lies over the dialog
  ASSERT_TRUE(RunUntil([&] { return !HealingPanel::Instance; }));
  EXPECT_EQ(Field(1, "mode"), "1");
  EXPECT_EQ(Field(1, "id"), "5");
}

// The heal's answer redraws the hero dialog's life and the scene's hero tile before the healing
// dialog closes: when it leaves the panel stack, both already show the hero whole.
TEST_F(HeroExtrasTest, AHealRedrawsTheHeroScreensBeforeItsDialogCloses) {
  auto hero = AddHero(5, 1);
  hero->m_Life = 40;
  Data::m_Cash = 3;
  ASSERT_TRUE(HeroesController::Instance);
  // The hero was added after the scene had loaded, so the list is rebuilt here to give him a tile.
  HeroesController::Instance->Refresh();
  ASSERT_TRUE(HeroPanel::Show(5));
  driver.Step();
  ASSERT_TRUE(HealingPanel::Show(hero));
  driver.Step();
  const std::string life = "Canvas/HeroPanel/Panel/InfoControl/Equipment/Life/Value";
  // Reads the life bar of the first tile. A return of -1 means that no such tile was found, which
  // can never equal the full bar expected at the end.
  const auto tileLife = [] {
    // The tile now in the list; a replaced one stays until the end of the frame.
    platform::GameObject* list = platform::FindObject("Canvas/Panel/HeroControl/List");
    for (size_t i = 0; list && i < list->ChildCount(); ++i) {
      platform::GameObject* tile = list->Child(i);
      if (!tile->IsDestroyed() && tile->Name() == "HeroSlot:1")
        return tile->Find<platform::Image>("LifeBorder/LifeBar")->FillAmount();
    }
    return -1.0f;
  };
  ASSERT_NE(Text(life), "100 / 100");
  ASSERT_LT(tileLife(), 1.0f);

  // Both stay empty if the expected log line never comes, and the comparisons at the end then fail
  // instead of passing unnoticed.
  std::optional<std::string> lifeAtClose;
  std::optional<float> tileAtClose;
  // The moment of closing is caught through a log line, so logging is turned on first.
  Server::LOGGING = true;
  // Setting an empty receiver returns the one in place. It is fetched before the hook is
  // installed, since the hook passes its lines on to it.
  const platform::log::Receiver previous = platform::log::SetReceiver(nullptr);
  platform::log::SetReceiver([&](platform::LogLevel level, std::string_view line) {
    // The texts are read inside the log call, at the very moment the dialog leaves the stack.
    // Reading them after RunUntil would also accept a redraw that came later. The line has to
    // match word for word.
    if (line == "DefaultController.UnregisterPanel(): HealingPanel unregistered.") {
      lifeAtClose = Text(life);
      tileAtClose = tileLife();
    }
    previous(level, line);
  });
  server.SetJson("hero_heal.php",
                 R"({"rc": 1, "aHero": [{"id": 5, "base_id": 1, "life": 100, "life_max": 100}], "User": {"cash": 2}})");
  ASSERT_TRUE(driver.Tap(std::string(kHealing) + "Button1"));
  const bool closed = RunUntil([&] { return !HealingPanel::Instance; });
  // Restored before the assertion, which leaves the test on failure: the hook refers to local
  // variables that no longer exist after that.
  platform::log::SetReceiver(previous);
  ASSERT_TRUE(closed);
  EXPECT_EQ(lifeAtClose, "100 / 100");
  EXPECT_EQ(tileAtClose, 1.0f);
  EXPECT_TRUE(HeroPanel::Instance);
}

// Three days cost 2.5 times and seven days 5.5 times the price of one: mount 1 goes from 400 to
// 1000 and 2200. A length that is not offered, such as 2 days, is charged as one day, and an
// unknown mount gives 0.
TEST(StablePrices, GrowWithTheHireTime) {
  const std::vector<std::tuple<int32_t, int32_t, int32_t>> cases = {
      {1, 1, 400},   {1, 3, 1000},  {1, 7, 2200},  {2, 1, 2000}, {2, 3, 5000}, {2, 7, 11000}, {3, 1, 10000},
      {3, 3, 25000}, {3, 7, 55000}, {4, 1, 20},    {4, 3, 50},   {4, 7, 110},  {5, 1, 40},    {5, 3, 100},
      {5, 7, 220},   {5, 2, 40},    {0, 1, 0},     {6, 7, 0},
  };
  for (const auto& [mount, days, price] : cases) EXPECT_EQ(StablePanel::GetPrice(mount, days), price) << mount << " " << days;
}

TEST_F(HeroExtrasTest, TheStableGatesTheHireByLevelAndMoneyAndSendsTheChoiceAfterApproval) {
  DataCraftsman stable;
  stable.m_Id = 12;
  stable.m_BaseId = 6;
  stable.m_Level = 3;
  // Exactly the price of mount 3 for seven days, the boundary at which the hire is still allowed.
  // One gold less, further down, disables the button.
  Data::m_Gold = 55000;
  ASSERT_TRUE(StablePanel::Show(stable));
  driver.Step();
  StablePanel* panel = StablePanel::Instance.Get();
  panel->OnButtonClickMount(3);
  panel->OnButtonClickDuration(7);
  EXPECT_EQ(Text(std::string(kStable) + "Price"), "55.000");
  EXPECT_TRUE(Interactable(std::string(kStable) + "Button"));  // exactly enough
  // The chosen mount and the chosen length have their own buttons disabled, which marks the
  // selection.
  EXPECT_FALSE(Interactable("Canvas/StablePanel/Panel/MountControl/List/Mount3"));
  EXPECT_FALSE(Interactable(std::string(kStable) + "DurationButton7"));
  EXPECT_FALSE(Active(std::string(kStable) + "ReqLevel"));
  Data::m_Gold = 54999;
  // The money is changed in Data directly, so the dialog has to be told to check it again.
  panel->Refresh();
  EXPECT_FALSE(Interactable(std::string(kStable) + "Button"));

  // Mount 4 asks for a higher level than the stable's 3, and the note about the level appears.
  ASSERT_TRUE(driver.Tap("Canvas/StablePanel/Panel/MountControl/List/Mount4"));
  EXPECT_TRUE(Active(std::string(kStable) + "ReqLevel"));
  EXPECT_EQ(Text(std::string(kStable) + "ReqLevel"), "StablePanel.Hire.ReqLevel");
  // Far more than the 110 cash of mount 4 for seven days, so the level is the only obstacle left.
  Data::m_Cash = 1000;
  panel->Refresh();
  EXPECT_FALSE(Interactable(std::string(kStable) + "Button"));  // the level, whatever the money

  ASSERT_TRUE(driver.Tap("Canvas/StablePanel/Panel/MountControl/List/Mount2"));
  ASSERT_TRUE(driver.Tap(std::string(kStable) + "DurationButton3"));
  // Mount 2 for three days costs 5000 gold, again exactly what is there. The hire then goes
  // through an approval, and the request leaves after the second tap.
  Data::m_Gold = 5000;
  panel->Refresh();
  ASSERT_TRUE(driver.Tap(std::string(kStable) + "Button"));
  driver.Step();
  EXPECT_EQ(Prices(), (std::vector<std::string>{"5.000"}));
  server.SetJson("stablemaster.php", R"({"rc": 1})");
  ASSERT_TRUE(driver.Tap("Canvas/ApprovalPanel/Panel/Button"));
  ASSERT_TRUE(RunUntil([&] { return !StablePanel::Instance; }));
  EXPECT_EQ(server.Requests()[0].page, "stablemaster.php");
  EXPECT_EQ(Field(0, "id"), "12");
  EXPECT_EQ(Field(0, "mount"), "2");
  EXPECT_EQ(Field(0, "days"), "3");
}

TEST_F(HeroExtrasTest, TheStableMastersCardOpensTheStableWhileNoMountIsHired) {
  auto stable = std::make_shared<DataCraftsman>();
  stable->m_Id = 12;
  stable->m_BaseId = 6;
  // Entered before the scene loads, so that the list can build a card for him. The card is named
  // after the base id 6, while the dialog gets the craftsman with id 12.
  Data::m_Craftsman[12] = stable;
  MySceneManager::LoadScene(MySceneManager::SCENE_CRAFTSMEN);
  driver.Step();
  // The card may lie outside the visible part of the list, and a tap needs the button in view.
  ASSERT_TRUE(driver.ScrollTo("Canvas/Panel/List/Craftsman:6/Button"));
  ASSERT_TRUE(driver.Tap("Canvas/Panel/List/Craftsman:6/Button"));
  driver.Step();
  ASSERT_TRUE(StablePanel::Instance);
  EXPECT_EQ(StablePanel::Instance->m_Craftsman.m_Id, 12);
}

TEST_F(HeroExtrasTest, PortraitsOfTheAttackTypeArePricedAndTheDialogClosesWhateverTheAnswer) {
  auto hero = AddHero(5, 12);  // k = 2: portraits 2, 12 and 32
  hero->m_IconId = 12;          // female
  // Sixty tickets are enough for the portrait at 20 and too few for the one at 150, which gives
  // one choice of each kind.
  Own(1, 18, 60);
  ASSERT_TRUE(HeroOpticPanel::Show(hero));
  driver.Step();
  HeroOpticPanel* panel = HeroOpticPanel::Instance.Get();
  EXPECT_FALSE(Active(std::string(kOptic) + "HeroIcon2/TicketAmount"));  // the current one
  EXPECT_FALSE(Interactable(std::string(kOptic) + "HeroIcon2"));
  EXPECT_EQ(Text(std::string(kOptic) + "HeroIcon1/TicketAmount"), "20");
  EXPECT_EQ(Text(std::string(kOptic) + "HeroIcon3/TicketAmount"), "150");
  // Nothing but the current portrait is chosen at first, so there is no price and nothing to
  // confirm.
  EXPECT_EQ(Text(std::string(kOptic) + "Button/TicketAmount"), "-");
  EXPECT_FALSE(Interactable(std::string(kOptic) + "Button"));
  EXPECT_FALSE(Active(std::string(kOptic) + "Info"));

  // The colour is remembered before a price that is too high turns it red, so the test can check
  // that an affordable choice brings it back.
  const platform::Color normal = platform::FindObject(std::string(kOptic) + "Button/TicketAmount")->GetComponent<platform::Text>()->color;
  ASSERT_TRUE(driver.Tap(std::string(kOptic) + "HeroIcon3"));  // 150, more than held
  auto* price = platform::FindObject(std::string(kOptic) + "Button/TicketAmount")->GetComponent<platform::Text>();
  EXPECT_EQ(price->GetText(), "150");
  // 191 is hexadecimal bf, the same red that other prices carry as a colour tag; here it is set on
  // the text itself.
  EXPECT_FLOAT_EQ(price->color.r, 191 / 255.0f);
  EXPECT_FALSE(Interactable(std::string(kOptic) + "Button"));
  ASSERT_TRUE(driver.Tap(std::string(kOptic) + "HeroIcon1"));  // 20, male
  EXPECT_EQ(price->GetText(), "20");
  EXPECT_EQ(price->color, normal);
  EXPECT_TRUE(Interactable(std::string(kOptic) + "Button"));
  // The note appears when the chosen portrait has another gender than the current one: 2 is male,
  // 12 female.
  EXPECT_TRUE(Active(std::string(kOptic) + "Info"));
  // Choosing the current portrait again takes back the note and the price.
  panel->OnHeroSelection(12);
  EXPECT_FALSE(Active(std::string(kOptic) + "Info"));
  EXPECT_EQ(price->GetText(), "-");

  panel->OnHeroSelection(2);
  server.SetJson("hero_optic.php", R"({"rc": 0, "error": "Response.Refused"})");
  ASSERT_TRUE(driver.Tap(std::string(kOptic) + "Button"));
  // The dialog closes even though the server refuses; the hero keeps portrait 12, since the
  // refusal brings no new data.
  ASSERT_TRUE(RunUntil([&] { return !HeroOpticPanel::Instance; }));
  EXPECT_EQ(Field(0, "icon_id"), "2");
  EXPECT_EQ(Data::m_Hero[5]->m_IconId, 12);
}

TEST_F(HeroExtrasTest, APortraitWithoutARowAndNoTicketsLeaveTheDialogWorking) {
  auto hero = AddHero(5, 11);
  hero->m_IconId = 21;  // drawn with the picture of 11, no row in the portrait table
  ASSERT_TRUE(HeroOpticPanel::Show(hero));
  driver.Step();
  EXPECT_TRUE(HeroOpticPanel::Instance);
  EXPECT_FALSE(Active(std::string(kOptic) + "Info"));
  EXPECT_EQ(Text(std::string(kOptic) + "Button/TicketAmount"), "-");
  // Portrait 31 belongs to the same attack type as class 11. It can be selected and priced at 150
  // although the current portrait has no row to compare with.
  HeroOpticPanel::Instance->OnHeroSelection(31);
  auto* price = platform::FindObject(std::string(kOptic) + "Button/TicketAmount")->GetComponent<platform::Text>();
  EXPECT_EQ(price->GetText(), "150");
  EXPECT_FLOAT_EQ(price->color.r, 191 / 255.0f);  // red from the start without tickets
  EXPECT_FALSE(Interactable(std::string(kOptic) + "Button"));
  EXPECT_FALSE(Active(std::string(kOptic) + "Info"));  // the current portrait's gender is unknown
}

}  // namespace
