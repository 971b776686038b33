/*
 * Drives the guild's raid panels against scripted server answers: the summon menu, the running
 * raid with its hero pick and result, and the weekly schedule. A test puts a JSON answer under a
 * page name, calls a panel's Show and lets Settle carry request and answer through, then reads
 * texts, alphas and button states by scene path. The panels share the state in Data and the
 * definitions in Base, so rank, raid id, heroes and missions are filled in before the panel that
 * reads them is opened. The schedule tests build on the raid fixture and reuse its three bosses.
 */
#include <gmock/gmock.h>

#include <chrono>
#include <ctime>
#include <string>
#include <vector>

#include "guild/guild_controller.h"
#include "guild/guild_raid_panel.h"
#include "guild/guild_raid_plan_panel.h"
#include "guild/raid_attack_panel.h"
#include "guild/raid_hero_panel.h"
#include "guild/raid_panel.h"
#include "heroes/hero_selection_element.h"
#include "platform/engine/clock.h"
#include "shell/ui.h"
#include "state/base.h"
#include "state/my_scene_manager.h"
#include "tests/guild/guild_fixture.h"

namespace {

using ::testing::ElementsAre;
using test_support::Fields;

constexpr const char* kRaidMenu = "Canvas/GuildRaidPanel/Panel";
// The list constants go down to Content, whose direct children are the rows. RowTexts walks
// exactly those children, so a path that stops higher up would read the wrong objects.
constexpr const char* kRaidRows = "Canvas/GuildRaidPanel/Panel/ListControl/List/Scrollable/Rect/Content";
constexpr const char* kRaid = "Canvas/RaidPanel/Panel";
constexpr const char* kRanking = "Canvas/RaidPanel/Panel/List/Scrollable/Rect/Content";
constexpr const char* kHeroes = "Canvas/RaidHeroPanel/Panel/HeroControl";
constexpr const char* kResult = "Canvas/RaidAttackPanel/Panel";
// Plan1 and Plan2 hang below this path, one for each schedule entry, which is why the helpers
// append the entry's number.
constexpr const char* kPlan = "Canvas/GuildRaidPlanPanel/Panel";

// A running raid: boss 2 at a quarter of its life, two attacks of the player used, two members
// in the ranking, ending a day, two hours, three minutes and four seconds from now.
constexpr const char* kRaidAnswer = R"({"rc":1,"Raid":{"id":77,"base_id":2,"ts":93784,"life":250000,"life_max":1000000,
  "attack":2,"aLog":[{"name":"<b>Ana</b>","att":3,"dmg":1000000},{"name":"Bo","att":1,"dmg":125000}]}})";

class GuildRaidTest : public GuildTest {
 protected:
  // googletest builds a new fixture object for each test, so these texts and bosses are set again
  // every time. The templates leave the inserted number visible, as in "0/3" or "7.000 gold", so a
  // test can check number and text together.
  GuildRaidTest() {
    Language::Add("GuildRaidPanel.RequiredLevel", "Guild level {0}");
    Language::Add("BaseRaid:1", "Troll");
    Language::Add("BaseRaid:2", "Wyrm");
    Language::Add("BaseRaid:3", "Lich");
    Language::Add("RaidHeroPanel.Hero.Status", "{0}/{1}");
    Language::Add("RaidAttackPanel.Raid.Damage", "{0} dmg");
    Language::Add("GuildRaidPlanElement.Costs", "{0} gold");
    Language::Add("GuildRaidPlanPanel.Headline", "Schedule {0}");
    Language::Add("BattleLog.PhaseBoss", "The boss strikes");
    // Three bosses in the definitions' order, needing guild levels 1, 4 and 9.
    AddRaid(1, 1, 1000, 1, 2);
    // Level 4 lies below the guild level 5 that OpenRaidMenu sends, so this boss can be chosen.
    // The price has two thousands separators to show: 2.500.000.
    AddRaid(2, 4, 2500000, 3, 1);
    // Level 9 lies above guild level 5, which makes this the locked row of the raid menu.
    AddRaid(3, 9, 20000, 3, 3);
  }
  // Experience, reward, member count and member level are computed from the id, so that these four
  // differ within a boss: boss 2 gets 200, 20, 4 and 10. A panel that mixes up two of them fails.
  static void AddRaid(int32_t id, int32_t level, int32_t gold, int32_t boss, int32_t adds) {
    auto raid = Base::m_Raid.GetOrAdd(id);
    raid->m_Id = id;
    raid->m_Icon = "boss" + std::to_string(id);
    raid->m_Level = level;
    raid->m_Gold = gold;
    raid->m_Exp = 100 * id;
    raid->m_Reward = 10 * id;
    raid->m_MemberAmount = 2 + id;
    raid->m_MemberLevel = 5 * id;
    raid->m_AttackBoss = boss;
    raid->m_AttackAdd = adds;
  }
  // Half life by default; a test that reads the life bar passes its own pair, such as 30 of 120
  // for a quarter. A hero already stored under the id is replaced.
  static void AddHero(int64_t id, const std::string& name, int32_t life = 50, int32_t lifeMax = 100) {
    auto hero = std::make_shared<DataHero>();
    hero->m_Id = id;
    hero->m_Name = name;
    hero->m_Level = 7;
    hero->m_Life = life;
    hero->m_LifeMax = lifeMax;
    Data::m_Hero[id] = hero;
  }
  // One filled hero place is enough to make a hero count as away; -1 sends the mercenary. The end
  // lies an hour ahead of the platform clock, so the mission is still running while the test steps
  // through its frames.
  static void SendOnMission(int64_t id, int64_t heroId) {
    auto mission = std::make_shared<DataMission>();
    mission->m_Id = id;
    mission->m_HeroId1 = heroId;
    mission->m_Timestamp = platform::clock::Now() + std::chrono::hours(1);
    Data::m_Mission[id] = mission;
  }
  // Alpha tells what the player sees and interactable what he can use; both sit on the object's
  // CanvasGroup. An object without that component would be a null access in these two helpers.
  static float Alpha(const platform::GameObject* go) { return go->GetComponent<platform::CanvasGroup>()->alpha; }
  static bool Interactable(const platform::GameObject* go) { return go->GetComponent<platform::CanvasGroup>()->interactable; }
  // The result comes without colour tags: the summon line reads "3 (03:59:57)" through this helper
  // and shows its markup only through GetText.
  static std::string Text(const std::string& path) { return TextAt(platform::FindObject(path), ""); }
  static float Fill(const std::string& path) { return platform::FindObject(path)->GetComponent<platform::Image>()->FillAmount(); }

  // The raid menu of a guild of level 5 without a running raid, opened by a member of `rank`.
  GuildRaidPanel* OpenRaidMenu(int32_t rank, const std::string& guild = R"("summon":2,"summon_ts":-158400)") {
    // The rank comes from Data and not from the answer, so it has to be set before the menu opens.
    Data::m_GuildRank = rank;
    // `guild` is pasted into the middle of the JSON object, so it brings its own quotes but no
    // comma at either end. The raid_id of 0 keeps the menu open; with an id such as 77 it gives
    // way to the RaidPanel.
    server.SetJson("guild_raid.php", R"({"rc":1,"Guild":{"level":5,"exp":1250,"gold":1234567,"icon":"a1a1a1a1a10000",)" +
                                         guild + R"(,"raid_id":0}})");
    GuildRaidPanel* panel = GuildRaidPanel::Show();
    Settle();
    return panel;
  }
  // The running raid's panel with `answer` as the raid.
  void OpenRaid(const char* answer = kRaidAnswer) {
    // The panel takes the id it asks for from here and not from the answer, so this must be set
    // before Show; the request then carries id 77.
    Data::m_Guild->m_RaidId = 77;
    server.SetJson("raid.php", answer);
    RaidPanel::Show();
    Settle();
  }
  std::vector<std::string> RowTexts(const char* list, const char* part) const {
    std::vector<std::string> texts;
    const platform::GameObject* content = platform::FindObject(list);
    // A list that is not found gives an empty vector. Rows already marked destroyed can still hang
    // under the content, and reading them would mix the old list into the new one.
    for (size_t i = 0; content && i < content->ChildCount(); ++i)
      if (!content->Child(i)->IsDestroyed()) texts.push_back(TextAt(content->Child(i), part));
    return texts;
  }
};

// ---- Summoning ----

TEST_F(GuildRaidTest, TheRaidMenuShowsNoProgressForALevelRowOfNoExperience) {
  // A level row that asks for no experience would put a zero under the answer's 1250. The bar must
  // then read 0 % and stay empty, which differs from a missing row, where 1000 is used.
  Base::m_Level.GetOrAdd(5)->m_ExpGuild = 0;
  OpenRaidMenu(8);
  ASSERT_TRUE(GuildRaidPanel::Instance);
  const std::string info = std::string(kRaidMenu) + "/InfoControl/";
  EXPECT_EQ(Text(info + "ProgressBar/Value"), "0 %");
  EXPECT_FLOAT_EQ(Fill(info + "ProgressBar/Progress"), 0.0f);
}

TEST_F(GuildRaidTest, TheRaidMenuShowsTheGuildListsTheBossesLastFirstAndChoosesTheFirst) {
  // No menu answer is prepared for this first Show and only one frame runs, which catches the
  // panel while it waits: invisible, yet already taking the taps, so that nothing behind it can be
  // pressed.
  Data::m_GuildRank = 8;
  GuildRaidPanel::Show();
  driver.Step();
  EXPECT_EQ(Alpha(platform::FindObject("Canvas/GuildRaidPanel")), 0.0f);
  EXPECT_TRUE(platform::FindObject("Canvas/GuildRaidPanel")->GetComponent<platform::CanvasGroup>()->blocksRaycasts);
  OpenRaidMenu(8);
  ASSERT_TRUE(GuildRaidPanel::Instance);
  // One request comes from the waiting panel and one from OpenRaidMenu. An id of 0 asks for the
  // state only; a summon sends the boss's id in the same field.
  ASSERT_EQ(Sent("guild_raid.php").size(), 2u);
  EXPECT_EQ(Own(Sent("guild_raid.php")[1]), (Fields{{"id", "0"}}));
  EXPECT_EQ(Alpha(platform::FindObject("Canvas/GuildRaidPanel")), 1.0f);
  // The first definition is chosen, boss 1, although its row stands at the bottom of the list.
  EXPECT_EQ(GuildRaidPanel::Instance->m_Selection, 1);

  const std::string info = std::string(kRaidMenu) + "/InfoControl/";
  EXPECT_EQ(Text(info + "Level"), "Level 5");
  EXPECT_EQ(Text(info + "Gold"), "1.234.567");
  EXPECT_EQ(Text(info + "ProgressBar/Value"), "125 %");  // no level table: 1000 experience a level
  // 1250 of 1000 is written out as 125 %, but the fill of the bar stops at 1.
  EXPECT_FLOAT_EQ(Fill(info + "ProgressBar/Progress"), 1.0f);

  EXPECT_THAT(RowTexts(kRaidRows, "Name"), ElementsAre("Lich", "Wyrm", "Troll"));
  EXPECT_THAT(RowTexts(kRaidRows, "Info"), ElementsAre("Guild level 9", "Guild level 4", "Guild level 1"));
  // Guild level 5 meets the Wyrm's 4 but not the Lich's 9, so row 0 is faded to half and locked
  // while row 1 is fully visible.
  const platform::GameObject* rows = platform::FindObject(kRaidRows);
  EXPECT_EQ(Alpha(rows->Child(0)), 0.5f);
  EXPECT_FALSE(Interactable(rows->Child(0)));
  EXPECT_EQ(Alpha(rows->Child(1)), 1.0f);

  const std::string detail = std::string(kRaidMenu) + "/RaidControl/";
  EXPECT_EQ(Text(detail + "Name"), "Troll");
  EXPECT_EQ(Text(detail + "Gold"), "1.000");
  // A boss above the guild's level takes no tap; another one is chosen by its row.
  rows->Child(0)->GetComponent<platform::Button>()->onClick.Invoke();
  // Invoke runs the button's listeners without asking whether the row is interactable, so an
  // unchanged selection shows that the locked boss is refused even then. The Tap that follows
  // tries the same the way a player would.
  EXPECT_EQ(GuildRaidPanel::Instance->m_Selection, 1);
  EXPECT_FALSE(driver.Tap(std::string(kRaidRows) + "/GuildRaidListElement"));  // the top row: faded, no tap
  EXPECT_EQ(GuildRaidPanel::Instance->m_Selection, 1);
  rows->Child(1)->GetComponent<platform::Button>()->onClick.Invoke();
  EXPECT_EQ(GuildRaidPanel::Instance->m_Selection, 2);
  // The figures are the ones AddRaid derives from id 2: 100 * 2 experience, 10 * 2 reward, 2 + 2
  // members and level 5 * 2.
  EXPECT_THAT((std::vector<std::string>{Text(detail + "Name"), Text(detail + "Exp"), Text(detail + "Reward"),
                                        Text(detail + "Member"), Text(detail + "Level"), Text(detail + "Gold")}),
              ElementsAre("Wyrm", "200", "20", "4", "10", "2.500.000"));
}

// summon_ts is in seconds relative to now, negative for the past. Whole days gone by are added to
// summon up to seven, and the rest of the started day counts down. 158400 seconds are one day and
// 20 hours, so 2 becomes 3 with four hours to go, shown as 03:59:59 because a moment has passed
// since the answer.
TEST_F(GuildRaidTest, SummonChargesGrowByWholeDaysUpToSevenAndAFutureTimeAddsNothing) {
  const struct {
    const char* guild;
    const char* shown;
  } cases[] = {
      {R"("summon":5,"summon_ts":-183600)", "7 <color=#432E0080>(MAX)</color>"},       // 2 days 3 hours ago
      {R"("summon":2,"summon_ts":-158400)", "3 <color=#432E0080>(03:59:59)</color>"},  // 1 day 20 hours ago
      {R"("summon":6,"summon_ts":-86400)", "7 <color=#432E0080>(MAX)</color>"},        // exactly a day
      {R"("summon":0,"summon_ts":-1)", "0 <color=#432E0080>(23:59:58)</color>"},
      {R"("summon":2,"summon_ts":18000)", "2 <color=#432E0080>(23:59:59)</color>"},    // 5 hours ahead
      {R"("summon":7,"summon_ts":0)", "7 <color=#432E0080>(MAX)</color>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.guild);
    OpenRaidMenu(8, c.guild);
    // GetText is read here in place of the Text helper, so that the colour tags are compared too.
    EXPECT_EQ(platform::FindObject(std::string(kRaidMenu) + "/RaidControl/Summon")->GetComponent<platform::Text>()->GetText(),
              c.shown);
  }
  // The countdown runs with the clock.
  OpenRaidMenu(8, R"("summon":2,"summon_ts":-158400)");
  // Two seconds take 03:59:59 to 03:59:57 without the menu being opened again.
  RunFor(2.0);
  EXPECT_EQ(Text(std::string(kRaidMenu) + "/RaidControl/Summon"), "3 (03:59:57)");
}

TEST_F(GuildRaidTest, OnlyRanksAboveFiveMaySummonAndTheSummonSendsTheChosenBoss) {
  // The loop ends with rank 9, and the menu it leaves open is the one the summon below uses. A
  // table ending in a low rank would leave that button locked.
  for (const auto& [rank, enabled] : std::vector<std::pair<int32_t, bool>>{{1, false}, {5, false}, {8, true}, {9, true}}) {
    SCOPED_TRACE(rank);
    OpenRaidMenu(rank);
    EXPECT_EQ(ButtonAt(platform::FindObject(kRaidMenu), "RaidControl/Button")->interactable, enabled);
  }
  GuildRaidPanel::Instance->ClickRaid(2);
  // The summon's answer holds just the new raid's id. It is 78 while kRaidAnswer names 77, so the
  // 78 sent to raid.php can only have come from here.
  server.SetJson("guild_raid.php", R"({"rc":1,"Guild":{"raid_id":78}})");
  server.SetJson("raid.php", kRaidAnswer);
  ASSERT_TRUE(driver.Tap(std::string(kRaidMenu) + "/RaidControl/Button"));
  Settle();
  EXPECT_EQ(Own(Sent("guild_raid.php").back()), (Fields{{"id", "2"}}));
  // The summoned raid opens in place of the menu.
  EXPECT_FALSE(GuildRaidPanel::Instance);
  ASSERT_TRUE(RaidPanel::Instance);
  // The RaidPanel was opened by the menu's answer and then asks for its raid itself, which takes a
  // second Settle.
  Settle();
  ASSERT_EQ(Sent("raid.php").size(), 1u);
  EXPECT_EQ(Own(Sent("raid.php").back()), (Fields{{"id", "78"}}));
}

TEST_F(GuildRaidTest, ARunningRaidOpensInsteadOfTheMenuAndARefusalClosesIt) {
  server.SetJson("guild_raid.php", R"({"rc":1,"Guild":{"raid_id":77}})");
  server.SetJson("raid.php", kRaidAnswer);
  GuildRaidPanel::Show();
  // In the first Settle the menu learns of raid 77 and hands over; in the second the raid's own
  // answer arrives and makes the new panel visible.
  Settle();
  Settle();
  EXPECT_FALSE(GuildRaidPanel::Instance);
  ASSERT_TRUE(RaidPanel::Instance);
  EXPECT_EQ(Alpha(platform::FindObject("Canvas/RaidPanel")), 1.0f);

  // Closed beforehand, so that the missing RaidPanel at the end shows that the refused menu opened
  // none.
  RaidPanel::Instance->ClosePanel();
  server.SetJson("guild_raid.php", R"({"rc":0,"msg":"Response.Invalid"})");
  GuildRaidPanel::Show();
  Settle();
  EXPECT_FALSE(GuildRaidPanel::Instance);
  EXPECT_FALSE(RaidPanel::Instance);
}

TEST_F(GuildRaidTest, TheRaidPanelsClearTheRaidMarkOfTheGuildMenuAtOnce) {
  Data::m_GuildId = 4;
  Data::m_GuildRank = 9;
  // raid_attack 1 together with a running raid puts the New mark on the raid entry, which is child
  // 1 of the bottom menu.
  server.SetJson("guild.php", R"({"rc":1,"Guild":{"level":3,"raid_id":77,"raid_attack":1}})");
  MySceneManager::LoadScene(MySceneManager::SCENE_GUILD);
  Settle();
  ASSERT_TRUE(GuildController::Instance);
  const platform::GameObject* raids = platform::FindObject("Canvas/BottomMenu")->Child(1);
  EXPECT_TRUE(raids->TryFind("New")->ActiveSelf());
  server.SetJson("guild_raid.php", R"({"rc":1,"Guild":{"raid_id":77}})");
  server.SetJson("raid.php", kRaidAnswer);
  raids->GetComponent<platform::Button>()->onClick.Invoke();  // the bottom menu's raid entry
  ASSERT_TRUE(GuildRaidPanel::Instance);
  // One frame and no Settle: the mark goes when the menu opens and does not wait until the raid
  // itself is on screen.
  driver.Step();
  EXPECT_FALSE(Data::m_NewRaid);
  EXPECT_FALSE(raids->TryFind("New")->ActiveSelf());
  Settle();
  EXPECT_TRUE(RaidPanel::Instance);
}

// ---- The running raid ----

TEST_F(GuildRaidTest, TheRaidShowsItsBossRankingAttacksLeftAndTimeLeft) {
  OpenRaid();
  ASSERT_TRUE(RaidPanel::Instance);
  EXPECT_EQ(Own(Sent("raid.php")[0]), (Fields{{"id", "77"}}));
  const std::string status = std::string(kRaid) + "/RaidControl/";
  EXPECT_EQ(Text(status + "Name"), "Wyrm");
  // Two of three attacks are used, so one is left. The 250000 of 1000000 life below gives 25.0%
  // and a fill of 0.25.
  EXPECT_EQ(Text(status + "Attack"), "1");
  EXPECT_EQ(Text(status + "Life/Value"), "25.0%");
  EXPECT_FLOAT_EQ(Fill(status + "Life/Progress"), 0.25f);
  // The day is not shown; the answer's moment lies a frame back, so a part of a second has gone.
  EXPECT_EQ(Text(status + "Time"), "02:03:03");
  RunFor(1.0);
  EXPECT_EQ(Text(status + "Time"), "02:03:02");
  EXPECT_TRUE(ButtonAt(platform::FindObject(kRaid), "Button")->interactable);

  EXPECT_THAT(RowTexts(kRanking, "Rank"), ElementsAre("1.", "2."));
  // The tags inside the player's name come out as plain characters. If a name's markup were
  // carried out, this row would read just Ana.
  EXPECT_THAT(RowTexts(kRanking, "Name"), ElementsAre("<b>Ana</b>", "Bo"));
  EXPECT_THAT(RowTexts(kRanking, "Damage"), ElementsAre("1.000.000", "125.000"));
  EXPECT_THAT(RowTexts(kRanking, "Attacks"), ElementsAre("3/3", "1/3"));
  // Damage is measured against the boss's full life: 1000000 of 1000000 and 125000 of 1000000.
  EXPECT_THAT(RowTexts(kRanking, "Percentage"), ElementsAre("100.0%", "12.5%"));

  // The third attack used locks the button; the attack button opens the hero pick while it is not.
  RaidPanel::Instance->ClickAttack();
  EXPECT_TRUE(RaidHeroPanel::Instance);
  RaidHeroPanel::Instance->ClosePanel();
  // With attack 3 nothing is left of the three, so the count falls to 0 and the button locks. The
  // ranking may be empty.
  OpenRaid(R"({"rc":1,"Raid":{"id":77,"base_id":2,"ts":60,"life":1,"life_max":10,"attack":3,"aLog":[]}})");
  EXPECT_FALSE(ButtonAt(platform::FindObject(kRaid), "Button")->interactable);
  EXPECT_EQ(Text(status + "Attack"), "0");
}

TEST_F(GuildRaidTest, ABossWithoutLifeShowsAnEmptyBarAndAnEndedRaidNoTimeBelowZero) {
  // The end lies 30 seconds back and life_max is 0, so the countdown needs a floor and the
  // divisions a guard. The ranking's share is one of the boss's life: 500 of 0 is shown as 0.0%,
  // where a share of the best attacker's damage would give 100.0%.
  OpenRaid(R"({"rc":1,"Raid":{"id":77,"base_id":1,"ts":-30,"life":0,"life_max":0,"attack":0,
    "aLog":[{"name":"Ana","att":1,"dmg":500}]}})");
  const std::string status = std::string(kRaid) + "/RaidControl/";
  EXPECT_EQ(Text(status + "Life/Value"), "0.0%");
  EXPECT_EQ(Fill(status + "Life/Progress"), 0.0f);
  EXPECT_THAT(RowTexts(kRanking, "Percentage"), ElementsAre("0.0%"));
  EXPECT_EQ(Text(status + "Time"), "00:00:00");
}

TEST_F(GuildRaidTest, WithoutRaidDataTheStatusDrawsNothingAndARefusedRaidClosesThePanel) {
  // A refusal and a raid with id 0 are different cases. The first closes the panel; the second is
  // an accepted answer without a raid and leaves the panel open with empty texts, not with a
  // countdown made from default values.
  server.SetJson("raid.php", R"({"rc":0,"msg":"Response.Invalid"})");
  RaidPanel::Show();
  Settle();
  EXPECT_FALSE(RaidPanel::Instance);
  OpenRaid(R"({"rc":1,"Raid":{"id":0}})");
  ASSERT_TRUE(RaidPanel::Instance);
  EXPECT_EQ(Text(std::string(kRaid) + "/RaidControl/Time"), "");
  EXPECT_EQ(Text(std::string(kRaid) + "/RaidControl/Name"), "");
}

// ---- Raid attacks ----

TEST_F(GuildRaidTest, ThePickOffersFreeHeroesAndTheMercenaryAndGatesTheAttackByTheCount) {
  // Hero 13 goes on a mission and keeps his tile, faded to 0.3 and locked. The mercenary is
  // offered while m_MercTimestamp lies ahead and gets the last tile, with id -1.
  AddHero(11, "Ari");
  AddHero(12, "Bea");
  AddHero(13, "Cid");
  AddHero(14, "Dag");
  SendOnMission(1, 13);
  Data::m_MercTimestamp = platform::clock::Now() + std::chrono::hours(2);
  // The pick is built from Data alone, so no answer is prepared and one frame is enough.
  RaidHeroPanel::Show();
  driver.Step();
  // This reference is good only as long as this panel: after ClosePanel further down, the new pick
  // is reached through Instance again.
  RaidHeroPanel& panel = *RaidHeroPanel::Instance.Get();
  ASSERT_EQ(panel.m_Heroes.size(), 5u);
  std::vector<int64_t> ids;
  for (const auto& tile : panel.m_Heroes) ids.push_back(tile->GetHeroId());
  EXPECT_THAT(ids, ElementsAre(11, 12, 13, 14, -1));
  EXPECT_EQ(Alpha(panel.m_Heroes[2]->Object()), 0.3f);
  EXPECT_FALSE(Interactable(panel.m_Heroes[2]->Object()));
  EXPECT_EQ(Alpha(panel.m_Heroes[1]->Object()), 1.0f);

  // Both lambdas look their object up at every call, so each check reads the state after the
  // latest frame.
  const auto status = [] { return platform::FindObject(std::string(kHeroes) + "/Status")->GetComponent<platform::Text>(); };
  const auto attack = [] { return ButtonAt(platform::FindObject(kHeroes), "Button")->interactable; };
  const platform::Color red{191 / 255.0f, 0, 0, 1}, brown{67 / 255.0f, 46 / 255.0f, 0, 1};
  EXPECT_EQ(status()->PlainText(), "0/3");
  EXPECT_EQ(status()->color, red);
  EXPECT_FALSE(attack());
  // Index 2, the hero who is away, is left out. A fourth pick is accepted and counted as 4/3 in
  // red; the limit is enforced by the attack button, which is locked at 0 and at 4 and open at 3.
  for (size_t tile : {0u, 1u, 3u, 4u}) panel.m_Heroes[tile]->OnClick();
  driver.Step();
  EXPECT_EQ(status()->PlainText(), "4/3");
  EXPECT_EQ(status()->color, red);
  EXPECT_FALSE(attack());
  // Another click on a picked tile takes it back, so 4/3 becomes 3/3.
  panel.m_Heroes[0]->OnClick();
  driver.Step();
  EXPECT_EQ(status()->PlainText(), "3/3");
  EXPECT_EQ(status()->color, brown);
  EXPECT_TRUE(attack());

  // A mercenary on a mission is not offered.
  panel.ClosePanel();
  SendOnMission(2, -1);
  RaidHeroPanel::Show();
  driver.Step();
  // A hero who is away keeps a faded tile, but a mercenary who is away gets none, so five tiles
  // become four.
  EXPECT_EQ(RaidHeroPanel::Instance->m_Heroes.size(), 4u);
}

TEST_F(GuildRaidTest, TheAttackSendsHeroesFirstAndTheMercenaryLastThenShowsTheResult) {
  AddHero(11, "Ari");
  AddHero(12, "Bea");
  Data::m_MercTimestamp = platform::clock::Now() + std::chrono::hours(2);
  OpenRaid();
  RaidPanel::Instance->ClickAttack();
  driver.Step();
  RaidHeroPanel& panel = *RaidHeroPanel::Instance.Get();
  panel.m_Heroes[2]->OnClick();  // the mercenary first
  // Two picks are enough for an attack. The order of the clicks does not reach the server: 12 goes
  // into hero1, the mercenary's -1 into hero2, and the unused hero3 is sent as 0.
  panel.m_Heroes[1]->OnClick();
  driver.Step();

  // A refusal keeps the pick as it is.
  server.SetJson("raid_attack.php", R"({"rc":0,"msg":"Response.Invalid"})");
  ASSERT_TRUE(driver.Tap(std::string(kHeroes) + "/Button"));
  Settle();
  EXPECT_EQ(Own(Sent("raid_attack.php").back()), (Fields{{"id", "77"}, {"hero1", "12"}, {"hero2", "-1"}, {"hero3", "0"}}));
  // The pick must survive the refusal with its selection, because the second attack below repeats
  // it without choosing anew.
  ASSERT_TRUE(RaidHeroPanel::Instance);
  EXPECT_TRUE(RaidHeroPanel::Instance->m_Heroes[1]->IsSelected());
  EXPECT_FALSE(RaidAttackPanel::Instance);

  // One answer feeds two panels: ResultRaid the result, Raid the raid panel behind it. The numbers
  // agree with each other, as 250000 life less 1500 damage leaves 248500, and the third attack is
  // now used.
  server.SetJson("raid_attack.php", R"({"rc":1,
    "ResultRaid":{"hero_id1":12,"hero_id2":-1,"victory":0,"dmg_att1":1500,"dmg_att2":0,"dmg_att3":0,"dmg_sum":1500,"log":"pb"},
    "Raid":{"id":77,"base_id":2,"ts":3600,"life":248500,"life_max":1000000,"attack":3,"aLog":[{"name":"Mira","att":3,"dmg":1500}]}})");
  RaidHeroPanel::Instance->OnButtonClick();  // the server's message covers the screen
  Settle();
  EXPECT_FALSE(RaidHeroPanel::Instance);
  ASSERT_TRUE(RaidAttackPanel::Instance);
  // The raid panel behind shows the raid of the answer.
  EXPECT_FALSE(ButtonAt(platform::FindObject(kRaid), "Button")->interactable);
  EXPECT_THAT(RowTexts(kRanking, "Name"), ElementsAre("Mira"));

  EXPECT_EQ(Text(std::string(kResult) + "/RaidControl/Attack1"), "1500 dmg");
  // An attack without damage is shown as a dash and not as "0 dmg".
  EXPECT_EQ(Text(std::string(kResult) + "/RaidControl/Attack2"), "-");
  EXPECT_EQ(Text(std::string(kResult) + "/RaidControl/Attack3"), "-");
  EXPECT_EQ(Text(std::string(kResult) + "/RaidControl/AttackSum"), "1500 dmg");
  EXPECT_EQ(Text(std::string(kResult) + "/RaidControl/Name"), "Wyrm");
  // 248500 of 1000000 is 24.85 percent, shown rounded to one decimal place.
  EXPECT_EQ(Text(std::string(kResult) + "/RaidControl/Life/Value"), "24.9%");
  EXPECT_EQ(Text(std::string(kResult) + "/LogControl/Scrollable/Rect/Text"), "The boss strikes\n");
  // The fixture adds no text for the mercenary's name, so the language key itself stands in his
  // row. He comes after the hero, as in the request.
  EXPECT_THAT(RowTexts((std::string(kResult) + "/HeroControl").c_str(), "Name"), ElementsAre("Bea", "Heroes.Mercenary"));
  ASSERT_TRUE(driver.Tap(std::string(kResult) + "/Button"));
  driver.Step();
  EXPECT_FALSE(RaidAttackPanel::Instance);
}

TEST_F(GuildRaidTest, AResultHeroWithoutARecordKeepsAnEmptyPlace) {
  AddHero(11, "Ari", 30, 120);
  // Written straight into Data, so the result panel opens without an attack. 11 has a record; 99
  // has none but still takes a row, left blank; 0 is an unused place and takes no row, which makes
  // two children.
  Data::m_ResultRaid->m_HeroId = {11, 99, 0};
  RaidAttackPanel::Show();
  driver.Step();
  const platform::GameObject* rows = platform::FindObject(std::string(kResult) + "/HeroControl");
  ASSERT_EQ(rows->ChildCount(), 2u);
  EXPECT_EQ(TextAt(rows->Child(0), "Name"), "Ari");
  EXPECT_EQ(TextAt(rows->Child(0), "Level/Text"), "7");
  EXPECT_FLOAT_EQ(rows->Child(0)->Find<platform::Image>("LifeBorder/LifeBar")->FillAmount(), 0.25f);
  EXPECT_FALSE(rows->Child(0)->TryFind("MissionBorder")->ActiveSelf());
  EXPECT_FALSE(rows->Child(0)->TryFind("Info")->ActiveSelf());
  EXPECT_EQ(TextAt(rows->Child(1), "Name"), "");
  EXPECT_EQ(rows->Child(1)->Find<platform::Image>("LifeBorder/LifeBar")->FillAmount(), 0.0f);
  // The rows only display the heroes, so no listener may hang on their buttons.
  EXPECT_EQ(rows->Child(0)->GetComponent<platform::Button>()->onClick.ListenerCount(), 0u);
}

// ---- The weekly schedule ----

class GuildRaidPlanTest : public GuildRaidTest {
 protected:
  // The result is dereferenced without a check, so this may be called only while the schedule
  // panel is open.
  GuildRaidPlanElement& Plan(int entry) const {
    return *platform::FindObject(std::string(kPlan) + "/Plan" + std::to_string(entry))->GetComponent<GuildRaidPlanElement>();
  }
  static std::string PlanText(int entry, const std::string& part) {
    return Text(std::string(kPlan) + "/Plan" + std::to_string(entry) + "/" + part);
  }
  static bool SaveEnabled(int entry) {
    return ButtonAt(platform::FindObject(std::string(kPlan) + "/Plan" + std::to_string(entry)), "Button")->interactable;
  }
  // The default answer has no entries, which is a normal case: the panel then fills both places
  // with its own defaults.
  void OpenPlan(int32_t rank, const std::string& answer = R"({"rc":1,"aGuildRaidPlan":[]})") {
    Data::m_GuildRank = rank;
    server.SetJson("guild_raid_plan.php", answer);
    GuildRaidPlanPanel::Show();
    Settle();
  }
  static Fields LocalTime() {
    // Builds the time fields of a schedule request in local time and undoes the offsets of
    // std::tm, so January, tm_mon 0, is sent as 1. The clock is read at the call, so a comparison
    // holds only if the request was sent within the same second.
    const std::time_t now = std::chrono::system_clock::to_time_t(platform::clock::Now());
    std::tm t{};
    localtime_r(&now, &t);
    return {{"ts1", std::to_string(t.tm_year + 1900)}, {"ts2", std::to_string(t.tm_mon + 1)}, {"ts3", std::to_string(t.tm_mday)},
            {"ts4", std::to_string(t.tm_hour)},        {"ts5", std::to_string(t.tm_min)},     {"ts6", std::to_string(t.tm_sec)}};
  }
};

TEST_F(GuildRaidPlanTest, AGuildWithoutEntriesSeesTwoInactiveDefaultEntriesWithTheirCost) {
  Data::m_GuildRank = 9;
  server.SetJson("guild_raid_plan.php", R"({"rc":1,"aGuildRaidPlan":[]})");
  GuildRaidPlanPanel::Show();
  // Checked before a single frame has run. Unlike the raid menu, the waiting schedule lets taps
  // through to what lies behind it.
  EXPECT_EQ(Alpha(platform::FindObject("Canvas/GuildRaidPlanPanel")), 0.0f);
  EXPECT_FALSE(platform::FindObject("Canvas/GuildRaidPlanPanel")->GetComponent<platform::CanvasGroup>()->blocksRaycasts);
  Settle();
  // The comparison includes the order of the fields: the command first, then the six parts of the
  // clock.
  Fields sent{{"do", "show"}};
  for (const auto& f : LocalTime()) sent.push_back(f);
  EXPECT_EQ(Own(Sent("guild_raid_plan.php")[0]), sent);
  EXPECT_EQ(Alpha(platform::FindObject("Canvas/GuildRaidPlanPanel")), 1.0f);
  EXPECT_EQ(Text(std::string(kPlan) + "/Headline/Text"), "Schedule 1");
  EXPECT_EQ(Text(std::string(kPlan) + "/Headline2/Text"), "Schedule 2");
  for (int entry : {1, 2}) {
    SCOPED_TRACE(entry);
    EXPECT_EQ(Plan(entry).m_Element->m_Entry, entry);
    EXPECT_EQ(PlanText(entry, "Control/Time"), "18:00");
    EXPECT_EQ(PlanText(entry, "Control/Raid/Name"), "Troll");
    // A default entry has all seven days switched on, at the Troll's 1000 gold a day.
    EXPECT_EQ(PlanText(entry, "Control/Costs"), "7.000 gold");
    EXPECT_FALSE(platform::FindObject(std::string(kPlan) + "/Plan" + std::to_string(entry) + "/Active")
                     ->GetComponent<platform::Toggle>()->IsOn());
    // An inactive entry fades and locks just its inner control. The entry itself stays
    // interactable, or the Active toggle could not be reached to switch it on.
    EXPECT_EQ(Alpha(Plan(entry).m_Control.Get()), 0.5f);
    EXPECT_FALSE(Interactable(Plan(entry).m_Control.Get()));
    EXPECT_FALSE(SaveEnabled(entry));
    EXPECT_TRUE(Interactable(Plan(entry).Object()));
  }
}

TEST_F(GuildRaidPlanTest, TimeAndRaidStepAroundAndTheSaveLightsOnlyForAChange) {
  // start counts minutes from midnight, so 0 puts the entry at the edge where one step back must
  // wrap to 23:30. Boss 3 is the last definition for the same reason: one step on leads round to
  // the Troll.
  OpenPlan(8, R"({"rc":1,"aGuildRaidPlan":[{"entry":1,"active":1,"base_id":3,"day0":1,"day1":0,"day2":1,"day3":0,
    "day4":0,"day5":0,"day6":0,"start":0}]})");
  GuildRaidPlanElement& plan = Plan(1);
  EXPECT_EQ(PlanText(1, "Control/Costs"), "40.000 gold");  // two days of the lich
  EXPECT_EQ(Alpha(plan.m_Control.Get()), 1.0f);
  const struct {
    int32_t time, raid;
    const char* shown;
    const char* name;
  } steps[] = {{-30, 0, "23:30", "Lich"}, {30, 0, "00:00", "Lich"}, {-30, 1, "23:30", "Troll"},
               {30, -1, "00:00", "Lich"}, {-30, -1, "23:30", "Wyrm"}};
  // The steps build on one another: each starts where the one before ended, and the last leaves
  // the entry at 23:30 with the Wyrm. A 0 means that this handler is not called.
  for (const auto& s : steps) {
    if (s.time) plan.OnClickTime(s.time);
    if (s.raid) plan.OnClickRaid(s.raid);
    EXPECT_EQ(PlanText(1, "Control/Time"), s.shown);
    EXPECT_EQ(PlanText(1, "Control/Raid/Name"), s.name);
  }
  EXPECT_TRUE(SaveEnabled(1));
  // Half an hour more wraps to 00:00 and one boss further is the Lich, both as stored. The save
  // button depends on the difference from the stored entry, not on whether something was clicked.
  plan.OnClickTime(30);
  plan.OnClickRaid(1);
  EXPECT_FALSE(SaveEnabled(1));  // back where it was stored
  EXPECT_EQ(Alpha(platform::FindObject(std::string(kPlan) + "/Plan1/Control/Day3")), 0.5f);
  // This day is stored as off, so the first tap makes a change and the second takes it back.
  ASSERT_TRUE(driver.Tap(std::string(kPlan) + "/Plan1/Control/Day3"));
  EXPECT_TRUE(SaveEnabled(1));
  EXPECT_EQ(Alpha(platform::FindObject(std::string(kPlan) + "/Plan1/Control/Day3")), 1.0f);
  ASSERT_TRUE(driver.Tap(std::string(kPlan) + "/Plan1/Control/Day3"));
  EXPECT_FALSE(SaveEnabled(1));
  // The day buttons are numbered 1 to 7, so 0 and 8 must leave the entry as it is.
  plan.OnClickDay(0);
  plan.OnClickDay(8);
  EXPECT_FALSE(SaveEnabled(1));
}

TEST_F(GuildRaidPlanTest, WithoutRaidDefinitionsTheRaidStepKeepsTheRaidAndSaysWhy) {
  OpenPlan(8, R"({"rc":1,"aGuildRaidPlan":[{"entry":1,"active":1,"base_id":3,"day0":1,"day1":0,"day2":1,"day3":0,
    "day4":0,"day5":0,"day6":0,"start":0}]})");
  // The definitions go only after the schedule has loaded boss 3. The log is emptied next, so that
  // the count of one warning covers the click alone.
  Base::m_Raid.Clear();
  log.Clear();
  Plan(1).OnClickRaid(1);
  // With no raid to step to, the entry keeps its boss and still equals the stored one, which is
  // why the save button stays locked.
  EXPECT_EQ(Plan(1).m_Element->m_BaseId, 3);
  EXPECT_EQ(log.Count(platform::LogLevel::Warning), 1u);
  EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, "no raid is defined"));
  EXPECT_FALSE(SaveEnabled(1));
}

TEST_F(GuildRaidPlanTest, SavingSendsTheEntryWithTheClockAndAnyAnswerResetsBothEntries) {
  OpenPlan(9);
  // Entry 2 is edited and left unsaved; entry 1 gets Sunday off, 18:30 and is switched on.
  Plan(2).OnClickTime(30);
  EXPECT_TRUE(SaveEnabled(2));
  ASSERT_TRUE(driver.Tap(std::string(kPlan) + "/Plan1/Active"));
  EXPECT_TRUE(Plan(1).m_Element->m_Active);
  EXPECT_EQ(Alpha(Plan(1).m_Control.Get()), 1.0f);
  // Button 7 is day0, the Sunday. One day less takes the weekly cost from 7.000 to 6.000 gold.
  ASSERT_TRUE(driver.Tap(std::string(kPlan) + "/Plan1/Control/Day7"));
  EXPECT_FALSE(Plan(1).m_Element->m_Day0);
  EXPECT_EQ(PlanText(1, "Control/Costs"), "6.000 gold");
  ASSERT_TRUE(driver.Tap(std::string(kPlan) + "/Plan1/Control/Time/Next"));
  // start 1110 is 18 * 60 + 30. The answer names entry 1 only, so entry 2 is filled with its
  // default of 18:00 again.
  server.SetJson("guild_raid_plan.php", R"({"rc":1,"aGuildRaidPlan":[{"entry":1,"active":1,"base_id":1,"day0":0,"day1":1,
    "day2":1,"day3":1,"day4":1,"day5":1,"day6":1,"start":1110}]})");
  ASSERT_TRUE(driver.Tap(std::string(kPlan) + "/Plan1/Button"));
  Settle();
  Fields sent{{"do", "save"}};
  for (const auto& f : LocalTime()) sent.push_back(f);
  for (const auto& f : Fields{{"entry", "1"}, {"active", "1"}, {"base_id", "1"}, {"day0", "0"}, {"day1", "1"}, {"day2", "1"},
                              {"day3", "1"}, {"day4", "1"}, {"day5", "1"}, {"day6", "1"}, {"start", "1110"}})
    sent.push_back(f);
  EXPECT_EQ(Own(Sent("guild_raid_plan.php").back()), sent);
  EXPECT_EQ(PlanText(1, "Control/Time"), "18:30");
  EXPECT_FALSE(SaveEnabled(1));
  EXPECT_EQ(PlanText(2, "Control/Time"), "18:00");  // the unsaved edit is gone
  EXPECT_FALSE(SaveEnabled(2));

  // A refused save discards the edit.
  Plan(1).OnClickTime(-30);
  server.SetJson("guild_raid_plan.php", R"({"rc":0,"msg":"Response.Invalid"})");
  Plan(1).OnClickSave();
  Settle();
  // The edit had moved the time to 18:00. What comes back is 18:30 from the accepted save, not the
  // default.
  EXPECT_EQ(PlanText(1, "Control/Time"), "18:30");
  EXPECT_FALSE(SaveEnabled(1));
}

TEST_F(GuildRaidPlanTest, MembersBelowRankEightSeeTheScheduleLockedAndARefusalStillShowsIt) {
  for (const auto& [rank, editor] : std::vector<std::pair<int32_t, bool>>{{5, false}, {1, false}, {8, true}, {9, true}}) {
    SCOPED_TRACE(rank);
    // Even a refused request makes the schedule visible with its defaults. The rank alone decides
    // about the lock, and it covers the whole entry, the Active toggle included.
    OpenPlan(rank, R"({"rc":0,"msg":"Response.Invalid"})");
    ASSERT_TRUE(GuildRaidPlanPanel::Instance);
    EXPECT_EQ(Alpha(platform::FindObject("Canvas/GuildRaidPlanPanel")), 1.0f);
    EXPECT_EQ(PlanText(1, "Control/Time"), "18:00");
    EXPECT_EQ(Interactable(Plan(1).Object()), editor);
    EXPECT_EQ(Interactable(Plan(2).Object()), editor);
  }
  // The schedule opens from both raid panels.
  GuildRaidPlanPanel::Instance->ClosePanel();
  OpenRaid();
  ASSERT_TRUE(driver.Tap(std::string(kRaid) + "/ButtonRaidPlan"));
  // The panel exists as soon as it is opened, so the check needs no Settle, and the refusal still
  // prepared for its page does not matter.
  EXPECT_TRUE(GuildRaidPlanPanel::Instance);
}

}  // namespace
