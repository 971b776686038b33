/*
 * Exercises a sent mission from its row in the heroes scene to the result panel and the repeat.
 * Most tests seed a running mission or a result record by hand, open the scene and check what is
 * drawn, which buttons respond and which form reaches the server. The result helpers share the one
 * record in Data::m_ResultMission: SetResult resets it, the add helpers append to it, and
 * OpenResult shows it. The last test uses server answers instead, so the same records are filled
 * by the game's own parsing.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "heroes/mercenary.h"
#include "missions/hero_selection_panel.h"
#include "missions/mission_done_panel.h"
#include "missions/mission_element.h"
#include "missions/mission_selection_panel.h"
#include "shell/approval_panel.h"
#include "shell/effects.h"
#include "tests/missions/missions_fixture.h"

namespace {

// Both prefixes end in a slash, so a child's name can be appended directly. They are plain
// character pointers, which is why one side of each concatenation has to be made a std::string.
constexpr const char* kList = "Canvas/Panel/MissionControl/Scrollable/Rect/Content/";
constexpr const char* kDone = "Canvas/MissionDonePanel/Panel/";

class RunningMissionsTest : public MissionsTest {
 protected:
  // Texts not added here are compared by their key, as with "MissionElement.Accelerate".
  RunningMissionsTest() {
    Language::Add("BaseMission:101", "Wolves");
    Language::Add("Region.Short:2", "SR");
    Language::Add("MissionDonePanel.Levelup", "Level up!");
    Language::Add("MissionDonePanel.Mission.BossInfo", "Boss");
    Language::Add("MissionDonePanel.Mission.EventInfo", "Event");
  }
  std::string Row(int32_t missionId) const { return kList + std::string("Mission:") + std::to_string(missionId) + "/"; }
  // The result record as "mission_done.php" would bring it.
  static void SetResult(int32_t baseId, bool victory, int32_t enemyId = 0) {
    // Call this before AddResultHero and AddResultReward, since the reset applies to the whole
    // record they append to.
    DataResultMission& result = *Data::m_ResultMission;
    result.Reset();
    result.m_BaseId = baseId;
    result.m_Victory = victory;
    result.m_EnemyId = enemyId;
  }
  // The order of the calls matters: the panel lists the heroes in it, and a repeat takes the
  // team's places from it. The id -1 is the mercenary, and a negative lifeDiff is life lost.
  static void AddResultHero(int64_t id, int32_t gainLevel, int32_t gainExp, int32_t lifeDiff) {
    auto hero = std::make_shared<DataResultMissionHero>();
    hero->m_Id = id;
    hero->m_GainLevel = gainLevel;
    hero->m_GainExp = gainExp;
    hero->m_LifeDiff = lifeDiff;
    Data::m_ResultMission->m_Hero.push_back(hero);
  }
  static void AddResultReward(int32_t baseId, int32_t amount) {
    auto reward = std::make_shared<DataResultMissionReward>();
    reward->m_BaseId = baseId;
    reward->m_Amount = amount;
    Data::m_ResultMission->m_Reward.push_back(reward);
  }
  void OpenResult() {
    // A failed ASSERT leaves just this helper, so the calling test would carry on with its own
    // checks.
    ASSERT_TRUE(MissionDonePanel::Show());
    driver.Step();
  }
  static bool RepeatEnabled() { return Interactable(std::string(kDone) + "ButtonRepeat"); }
};

TEST_F(RunningMissionsTest, ARowShowsItsMissionTeamAndCountdownAndTurnsToTheLootWhenTimeIsUp) {
  DefineMission(101, 2, 2);
  AddHero(7, "Ann")->m_Level = 12;
  Data::m_Level = 45;  // the mercenary's tier follows it
  Data::m_MercTimestamp = platform::clock::Now() + std::chrono::hours(1);
  // The mercenary takes the first place and Ann the second. The third id defaults to 0, which is
  // why the Hero3 part is expected to be hidden.
  AddRunning(30, 101, std::chrono::milliseconds(2500), -1, 7);
  EnterHeroes();
  const std::string row = Row(101);
  ASSERT_NE(platform::FindObject(row), nullptr) << "named by the definition id";
  EXPECT_EQ(Text(row + "Name"), "Wolves <color=#0006>(SR)</color>");
  EXPECT_EQ(Part<platform::Image>(row + "Mission")->color, (platform::Color{0, 120 / 255.0f, 220 / 255.0f, 1}));
  EXPECT_EQ(Text(row + "Hero1/Level/Text"), std::to_string(Mercenary::Level()));
  EXPECT_EQ(Part<platform::Image>(row + "Hero1/Icon")->sprite->path, "hero/dwarf_icon");
  EXPECT_EQ(Text(row + "Hero2/Level/Text"), "12");
  EXPECT_FALSE(Active(row + "Hero3"));
  // Slightly under 2.5 s is left by now, and the countdown drops the fraction.
  EXPECT_EQ(Text(row + "Duration/Text"), "00:00:02");
  EXPECT_EQ(Text(row + "Button/Text"), "MissionElement.Accelerate");
  EXPECT_EQ(platform::FindObject(row + "Button")->GetComponent<EffectPulseImage>(), nullptr);

  // About half a second remains after this, so the row must still count down even where its text
  // has reached zero.
  RunFor(2.0);
  EXPECT_TRUE(Active(row + "Duration"));
  RunFor(0.6);  // past the end: the next physics step turns the row
  EXPECT_FALSE(Active(row + "Duration"));
  EXPECT_EQ(Text(row + "Button/Text"), "MissionElement.TakeLoot");
  ASSERT_NE(platform::FindObject(row + "Button")->GetComponent<EffectPulseImage>(), nullptr);
  // Further updates of a finished row must not add a second pulse to the button.
  RunFor(1.0);
  EXPECT_EQ(platform::FindObject(row + "Button")->GetComponents<EffectPulseImage>().size(), 1u) << "one pulse per row";
}

TEST_F(RunningMissionsTest, SpeedingUpAsksOneTicketPerStarted240Seconds) {
  DefineMission(101, 2, 1);
  AddHero(7, "Ann");
  // The time left is first cut to whole seconds, then every started block of 240 costs one ticket.
  // 241.5 s becomes 241 and costs 2, 240.5 s becomes 240 and costs 1, and 0.5 s becomes 0 and
  // costs nothing. The half second on top keeps the few frames before the tap from pushing a case
  // into the next lower second.
  const struct {
    std::chrono::milliseconds left;
    const char* tickets;
  } cases[] = {{std::chrono::milliseconds(241500), "2"}, {std::chrono::milliseconds(240500), "1"}, {std::chrono::milliseconds(500), "0"}};
  Own(12, 5);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.left.count());
    // The scene is entered again for each case, so the row is built from the new time left and the
    // panel of the case before does not stay in the way.
    Data::m_Mission.clear();
    AddRunning(30, 101, c.left, 7);
    EnterHeroes();
    ASSERT_TRUE(driver.Tap(Row(101) + "Button"));
    driver.Step();
    ASSERT_TRUE(ApprovalPanel::Instance);
    EXPECT_EQ(Text("Canvas/ApprovalPanel/Panel/Button/CurrencyList/ApprovalCurrency/Amount"), c.tickets);
  }
  EXPECT_EQ(Sent("mission_done.php"), 0u) << "nothing goes before the approval";
  // An rc of 0 is a refusal, which the game reports in a message panel.
  server.SetJson("mission_done.php", R"({"rc": 0, "msg": "Response.Invalid"})");
  // The panel of the last case is still open, the one that showed a price of 0.
  ASSERT_TRUE(driver.Tap("Canvas/ApprovalPanel/Panel/Button"));
  ASSERT_TRUE(RunUntil([&] { return Sent("mission_done.php") == 1 && platform::FindObject("Canvas/MessagePanel"); }));
  // The form says 1 although the panel showed 0, so this field is not the amount displayed. Loot
  // taken after the time is up sends 0 instead, as the last test of this file checks.
  EXPECT_EQ(Named(LastForm("mission_done.php")), (test_support::Fields{{"id", "30"}, {"tickets", "1"}}));
  EXPECT_FALSE(MissionDonePanel::Instance) << "a refusal opens no result";
  EXPECT_NE(platform::FindObject(Row(101)), nullptr) << "and leaves the row";
}

TEST_F(RunningMissionsTest, TheResultShowsLifeExperienceRewardsAndTheLog) {
  DefineMission(101, 2, 1);
  auto hero = AddHero(7, "Ann");
  // The experience bar is drawn from the hero's own record: 450 of the 1000 set for level 3 gives
  // 0.45 and "45%". The 12 gained in the result appears just as the "+12" beside it.
  hero->m_Level = 3;
  hero->m_Exp = 450;
  hero->m_Life = 65;
  Base::m_Level.GetOrAdd(3)->m_ExpHero = 1000;
  Data::m_Level = 45;
  Data::m_MercTimestamp = platform::clock::Now() + std::chrono::hours(1);
  SetResult(101, true);
  AddResultHero(7, 1, 12, -35);
  AddResultHero(-1, 0, 0, -120);
  AddResultReward(1, 250);
  AddResultReward(31, 2);
  // Entries are split by semicolons and their fields by commas. The p entry introduces a fighter
  // and prints nothing, so the expected log holds the single line made from "w,1".
  Data::m_ResultMission->m_Log = "p,1,0,Ann;w,1";
  Language::Add("BattleLog.Wave", "Wave {0}");
  EnterHeroes();
  OpenResult();
  const std::string list = std::string(kDone) + "HeroControl/List/";
  const auto rows = platform::FindObject(list)->ChildrenWithPrefix("MissionDoneHero");
  ASSERT_EQ(rows.size(), 2u);
  const std::string ann = list + rows[0]->Name();
  EXPECT_EQ(rows[0]->Find<platform::Text>("Name")->GetText(), "Ann");
  EXPECT_EQ(rows[0]->Find<platform::Text>("LifeChange")->GetText(), "-35");
  EXPECT_EQ(rows[0]->Find<platform::Text>("ExpChange")->GetText(), "+12");
  EXPECT_EQ(rows[0]->Find<platform::Text>("LifeBar/Progress")->GetText(), "65 / 100");
  EXPECT_FLOAT_EQ(rows[0]->Find<platform::Image>("ExpBar/Fill")->FillAmount(), 0.45f);
  EXPECT_EQ(rows[0]->Find<platform::Text>("ExpBar/Progress")->GetText(), "45%");
  EXPECT_TRUE(rows[0]->Find("LevelGain")->ActiveSelf());
  EXPECT_EQ(rows[0]->Find<platform::Text>("LevelGain/Text")->GetText(), "Level up!");
  // The mercenary: his life before and after, no experience.
  const int32_t life = Mercenary::Life();
  // The cast has to come before the division, because dividing two integers would drop the
  // fraction the bar shows.
  EXPECT_FLOAT_EQ(rows[1]->Find<platform::Image>("LifeBar/Fill")->FillAmount(), static_cast<float>(life - 120) / life);
  EXPECT_EQ(rows[1]->Find<platform::Text>("LifeBar/Progress")->GetText(), std::to_string(life - 120) + " / " + std::to_string(life));
  EXPECT_EQ(rows[1]->Find<platform::Text>("LifeChange")->GetText(), "-120");
  EXPECT_EQ(rows[1]->Find<platform::Text>("ExpBar/Progress")->GetText(), "-");
  EXPECT_FALSE(rows[1]->Find<platform::Text>("ExpChange")->Enabled());
  EXPECT_FALSE(rows[1]->Find<platform::Image>("LevelGain")->Enabled());

  const auto tiles = platform::FindObject(std::string(kDone) + "RewardControl/List")->ChildrenWithPrefix("MissionDoneReward");
  ASSERT_EQ(tiles.size(), 2u);
  EXPECT_EQ(tiles[0]->Find<platform::Text>("Amount")->GetText(), "250");
  EXPECT_FALSE(tiles[0]->GetComponent<platform::Button>()->interactable);
  EXPECT_FALSE(Active(std::string(kDone) + "RewardControl/Lost"));
  EXPECT_FALSE(Active(std::string(kDone) + "MissionControl/BossInfo"));
  EXPECT_EQ(Text(std::string(kDone) + "LogControl/Scrollable/Rect/Text"), "Wave 1\n");
  EXPECT_TRUE(RepeatEnabled());

  // "0" without a sign; a defeat loses the rewards.
  EXPECT_EQ(MissionDonePanel::FormatChange(0), "0");
  // The first result has not been closed here, so the lookups below must find the second one under
  // the same paths.
  SetResult(101, false);
  AddResultHero(7, 0, 0, 0);
  AddResultReward(1, 250);
  OpenResult();
  EXPECT_TRUE(Active(std::string(kDone) + "RewardControl/Lost"));
  EXPECT_TRUE(platform::FindObject(std::string(kDone) + "RewardControl/List")->ChildrenWithPrefix("MissionDoneReward").empty());
}

TEST_F(RunningMissionsTest, RepeatFollowsTheMissionKindTheEnemyAndTheMercenarysHire) {
  DefineMission(101, 2, 1);  // normal
  DefineMission(102, 2, 2);  // boss
  DefineMission(103, 2, 4);  // event
  AddHero(7, "Ann");
  // The enemy line and the repeat are decided separately. An event whose enemy is gone loses the
  // repeat and its line falls back to "Boss", while a boss mission has no repeat even though its
  // enemy stays. An ended hire matters when the mercenary was in the team: the normal case has
  // hireRuns false as well and can still be repeated.
  const struct {
    const char* name;
    int32_t mission;
    int64_t enemyId;
    bool enemyStays, mercenary, hireRuns;
    bool repeat;
    const char* enemyText;  // nullptr: no enemy line
  } cases[] = {
      {"normal", 101, 0, false, false, false, true, nullptr},
      {"boss", 102, 60, true, false, false, false, "Boss"},
      {"event, enemy still there", 103, 61, true, false, false, true, "Event"},
      {"event, enemy gone", 103, 62, false, false, false, false, "Boss"},
      {"mercenary still hired", 101, 0, false, true, true, true, nullptr},
      {"mercenary's hire ended", 101, 0, false, true, false, false, nullptr},
  };
  EnterHeroes();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Enemies of an earlier case must not remain, since whether the enemy is still there is part
    // of what each case tests.
    Data::m_Enemy.clear();
    if (c.enemyStays) AddEnemy(c.enemyId, c.mission, std::chrono::hours(1));
    Data::m_MercTimestamp = platform::clock::Now() + (c.hireRuns ? std::chrono::hours(1) : -std::chrono::hours(1));
    // An enemy id of 0 means the mission had none, and then the info line stays hidden.
    SetResult(c.mission, true, static_cast<int32_t>(c.enemyId));
    AddResultHero(7, 0, 5, 0);
    if (c.mercenary) AddResultHero(-1, 0, 0, 0);
    OpenResult();
    EXPECT_EQ(RepeatEnabled(), c.repeat);
    EXPECT_EQ(Active(std::string(kDone) + "MissionControl/BossInfo"), c.enemyText != nullptr);
    // Without an enemy the line is inactive, so there is no text or colour to compare.
    if (!c.enemyText) continue;
    EXPECT_EQ(Text(std::string(kDone) + "MissionControl/BossInfo/Text"), c.enemyText);
    // The text is a character pointer, so it is wrapped in a string to compare the contents and
    // not the addresses.
    const bool event = std::string(c.enemyText) == "Event";
    EXPECT_EQ(Part<platform::Image>(std::string(kDone) + "MissionControl/BossInfo")->color,
              event ? (platform::Color{220 / 255.0f, 0, 100 / 255.0f, 1}) : (platform::Color{88 / 255.0f, 112 / 255.0f, 177 / 255.0f, 1}));
  }
}

TEST_F(RunningMissionsTest, ADungeonRepeatAsksForTheCrystalAndSendsTheSameTeam) {
  DefineMission(104, 4, 3);
  AddHero(7, "Ann");
  AddHero(8, "Bo");
  Own(34, 1);  // the crystal of region 4
  Data::m_MercTimestamp = platform::clock::Now() - std::chrono::minutes(1);  // his hire has ended
  SetResult(104, true);
  // The order 8, -1, 7 fills places one, two and three of the team to be repeated.
  AddResultHero(8, 0, 5, 0);
  AddResultHero(-1, 0, 0, 0);
  AddResultHero(7, 0, 5, 0);
  EnterHeroes();
  OpenResult();
  // The ended hire disables the button; the repeat itself still leaves his place empty.
  EXPECT_FALSE(RepeatEnabled());
  server.SetJson("mission_start.php", R"({"rc": 1, "aMission": [{"id": 41, "base_id": 104, "ts": 60, "hero_id1": 8, "hero_id3": 7}]})");
  // Called directly because the disabled button would not react to a tap.
  MissionDonePanel::Instance->OnClickRepeat();
  driver.Step();
  ASSERT_TRUE(ApprovalPanel::Instance);
  EXPECT_EQ(Text("Canvas/ApprovalPanel/Panel/Button/CurrencyList/ApprovalCurrency/Amount"), "1");
  ASSERT_TRUE(driver.Tap("Canvas/ApprovalPanel/Panel/Button"));
  // The panel closes by itself once the server has accepted the start, so its absence marks the
  // end of the exchange.
  ASSERT_TRUE(RunUntil([] { return !MissionDonePanel::Instance; }));
  // The mercenary's place is sent as 0 and hero 7 keeps the third place; the team is not closed
  // up.
  EXPECT_EQ(Named(LastForm("mission_start.php")),
            (test_support::Fields{{"id", "104"}, {"hero_id1", "8"}, {"hero_id2", "0"}, {"hero_id3", "7"}}));
  driver.Step();
  EXPECT_NE(platform::FindObject(Row(104)), nullptr) << "the heroes scene shows the repeated mission";
}

// The whole way against the game server: the map, the picker, the countdown in the heroes scene,
// taking the loot and the result with its battle log.
TEST_F(RunningMissionsTest, ATeamSentFromTheMapComesBackWithItsLootAndBattleLog) {
  DefineMission(101, 2, 1, 1, 90);
  AddHero(7, "Ann");
  // The fixture chose region 1, but mission 101 lies in region 2 and its marker has to be on the
  // map for the tap below.
  Config::m_RegionDefault = 2;
  Language::Add("BattleLog.Attack", "{0} hits {1} for {2}");
  Language::Add("BattleLog.Kill", "{0} falls");
  // All three answers are set up in advance; each is delivered when the game asks for its page.
  server.SetJson("mission.php", R"({"rc": 1, "aEnemy": []})");
  server.SetJson("mission_start.php",
                 R"({"rc": 1, "aMission": [{"id": 500, "base_id": 101, "ts": 90, "hero_id1": 7, "hero_id2": 0, "hero_id3": 0}]})");
  // The mission record with base_id 0 takes mission 500 out of the running ones. In the log, the a
  // entry gives one line for the hit, while the k entry gives two, the hit for 20 and then the
  // fall.
  server.SetJson("mission_done.php",
                 R"({"rc": 1, "aMission": [{"id": 500, "base_id": 0}], "User": {"gold": 1250},)"
                 R"( "aHero": [{"id": 7, "base_id": 1, "name": "Ann", "level": 4, "exp": 10, "life": 80, "life_max": 100, "life_ts": 0}],)"
                 R"( "ResultMission": {"base_id": 101, "victory": 1, "enemy_id": 0, "log": "p,1,0,Ann;p,2,1,Wolf;a,1,2,14;k,1,2,20",)"
                 R"( "aHero": [{"id": 7, "gain_lvl": 0, "gain_exp": 10, "hp_diff": -20}], "aReward": [{"base_id": 1, "amount": 50}]}})");
  // Fighter names go through the language table too, so "Wolf" is printed as "the wolf".
  Language::Add("Wolf", "the wolf");
  EnterHeroes();
  ASSERT_TRUE(driver.Tap("Canvas/Panel/HeroControl/Button"));
  // The panel's instance can exist before the panel is visible, and the next tap needs it on
  // screen.
  ASSERT_TRUE(RunUntil([] { return MissionSelectionPanel::Instance && MissionSelectionPanel::Instance->m_Visible; }));
  ASSERT_TRUE(driver.Tap("Canvas/MissionSelectionPanel/Panel/MapPanel/Map/Mission:101"));
  driver.Step();
  // The number in "Hero:1" is not the hero's id, which is 7.
  ASSERT_TRUE(driver.Tap("Canvas/HeroSelectionPanel/Panel/HeroSelectionControl/List/Hero:1"));
  driver.Step();
  ASSERT_TRUE(driver.Tap("Canvas/HeroSelectionPanel/Panel/HeroSelectionControl/Button"));
  ASSERT_TRUE(RunUntil([] { return !HeroSelectionPanel::Instance && !MissionSelectionPanel::Instance; }));
  driver.Step();
  const std::string row = Row(101);
  ASSERT_NE(platform::FindObject(row), nullptr);
  EXPECT_EQ(Text(row + "Duration/Text"), "00:01:29") << "what is left of 90 s after the first frames";
  RunFor(45);
  EXPECT_EQ(Text(row + "Duration/Text"), "00:00:44");
  // Together with the 45 s before, this makes 91 s, just past the 90 s the server gave.
  RunFor(46);
  EXPECT_EQ(Text(row + "Button/Text"), "MissionElement.TakeLoot");
  ASSERT_TRUE(driver.Tap(row + "Button"));
  ASSERT_TRUE(RunUntil([] { return MissionDonePanel::Instance.Get() != nullptr; }));
  // The time is up, so the tap sends the request without asking for approval and with no tickets.
  EXPECT_EQ(Named(LastForm("mission_done.php")), (test_support::Fields{{"id", "500"}, {"tickets", "0"}}));
  driver.Step();
  EXPECT_EQ(Text(std::string(kDone) + "LogControl/Scrollable/Rect/Text"), "Ann hits the wolf for 14\nAnn hits the wolf for 20\nthe wolf falls\n");
  EXPECT_EQ(platform::FindObject(row), nullptr) << "the collected mission has left the list";
  EXPECT_TRUE(Data::m_Mission.empty());
  ASSERT_TRUE(driver.Tap(std::string(kDone) + "ButtonContinue"));
  driver.Step();
  EXPECT_FALSE(MissionDonePanel::Instance);
}

}  // namespace
