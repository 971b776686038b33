/*
 * Runs the mission map, opened from the heroes scene, and the hero picker that a map marker opens.
 * The tests define missions, heroes and buffs in the shared tables, then go through the map or
 * open the picker directly, and read the result from widgets found by their path. The map stays
 * hidden until the server's enemy list arrives, so its reply has to be scripted before the map is
 * opened. A start sent from the picker is checked by its form fields and by which panels remain
 * afterwards.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "heroes/hero_selection_element.h"
#include "platform/device/device.h"
#include "platform/ui/input.h"
#include "missions/hero_selection_panel.h"
#include "missions/mission_selection_panel.h"
#include "shell/approval_panel.h"
#include "tests/missions/missions_fixture.h"

namespace {

constexpr const char* kMap = "Canvas/MissionSelectionPanel/Panel/MapPanel/";
constexpr const char* kPicker = "Canvas/HeroSelectionPanel/Panel/";
// The rows of the picker's list: a hero's row is named by the hero's id, such as Hero:2, and the
// hired mercenary's is named Mercenary.
constexpr const char* kRows = "Canvas/HeroSelectionPanel/Panel/HeroSelectionControl/List/";

class MissionMapTest : public MissionsTest {
 protected:
  // The texts are fixed here so that the tests can compare whole strings, such as "Level 10", "0
  // of 3" or "Needs level 10".
  MissionMapTest() {
    Language::Add("All.Level", "Level {0}");
    Language::Add("HeroSelectionPanel.SelectedHeroes", "{0} of {1}");
    Language::Add("HeroSelectionPanel.LevelReq", "Needs level {0}");
  }
  // Opens the map from the heroes scene's button and lets the enemies arrive.
  void OpenMap(const std::string& answer = R"({"rc": 1})") {
    server.SetJson("mission.php", answer);
    EnterHeroes();
    ASSERT_TRUE(driver.Tap("Canvas/Panel/HeroControl/Button"));
    driver.Step();
    ASSERT_TRUE(MissionSelectionPanel::Instance);
    // The instance is tested first because a refused list destroys the panel, and the condition
    // runs again on each turn of the wait.
    ASSERT_TRUE(RunUntil([] { return MissionSelectionPanel::Instance && MissionSelectionPanel::Instance->m_Visible; }));
  }
  // Names the region's markers in child order, so comparing with a list checks their order too. A
  // marker already destroyed can still hang under the map after a region change and is left out.
  std::vector<std::string> Markers() const {
    std::vector<std::string> names;
    for (platform::GameObject* marker : platform::FindObject(std::string(kMap) + "Map")->ChildrenWithPrefix("Mission:"))
      if (!marker->IsDestroyed()) names.push_back(marker->Name());
    return names;
  }
  // Opens the picker without the map, for tests that need no enemy list. A failed assertion here
  // ends only this helper, as it does in any function called from a test.
  void OpenPicker(int32_t missionId) {
    ASSERT_TRUE(HeroSelectionPanel::Show(missionId));
    driver.Step();
  }
  static HeroSelectionElement* Row(const std::string& name) {
    return Part<HeroSelectionElement>(std::string(kRows) + name);
  }
  std::string Duration() const { return Text(std::string(kPicker) + "MissionInfoControl/Duration"); }
  std::string Status() const { return Text(std::string(kPicker) + "HeroSelectionControl/SelectionStatus"); }
  static platform::Color StatusColour() {
    return Part<platform::Text>(std::string(kPicker) + "HeroSelectionControl/SelectionStatus")->color;
  }
  static bool StartEnabled() { return Interactable(std::string(kPicker) + "HeroSelectionControl/Button"); }
};

// The status text is dark while the chosen team may start, and red when no one is chosen, too many
// are, or the player's level is too low.
const platform::Color kRed{191 / 255.0f, 0, 0, 1};
const platform::Color kDark{0, 0, 0, 190 / 255.0f};

TEST_F(MissionMapTest, TheMapWaitsForTheEnemiesThenShowsTheDefaultRegionsMarkers) {
  Data::m_Level = 5;
  // The arguments are the id, the region, the kind and, where given, the level asked and the
  // duration in seconds. Kind 1 is a normal mission, 2 a boss, 3 a dungeon and 4 an event.
  DefineMission(101, 1, 1, 10);
  DefineMission(102, 1, 2);        // boss: 90 minutes left
  DefineMission(103, 1, 4);        // event: its enemy has left
  DefineMission(104, 1, 3);        // dungeon, already running
  DefineMission(105, 1, 2);        // boss without an enemy
  DefineMission(201, 2, 1);
  DefineMission(601, 6, 1);
  AddHero(7, "Ann");
  AddRunning(1, 104, std::chrono::minutes(5), 7);
  // The ts of an enemy is the seconds it has left: 5400 gives the boss its 01:30:00, and -10 means
  // the event's enemy is already gone. The delay of 100 ms keeps the answer away long enough for
  // the hidden map to be checked.
  server.SetAnswer("mission.php", test_support::Answer(R"({"rc": 1, "aEnemy": [{"id": 50, "base_id": 102, "ts": 5400},)"
                                                       R"( {"id": 51, "base_id": 103, "ts": -10}]})")
                                      .Delay(std::chrono::milliseconds(100)));
  EnterHeroes();
  ASSERT_TRUE(driver.Tap("Canvas/Panel/HeroControl/Button"));
  driver.Step();
  auto* group = Part<platform::CanvasGroup>("Canvas/MissionSelectionPanel");
  ASSERT_TRUE(group);
  EXPECT_EQ(group->alpha, 0) << "hidden until the enemies arrive";
  EXPECT_FALSE(group->blocksRaycasts);
  ASSERT_TRUE(RunUntil([] { return MissionSelectionPanel::Instance->m_Visible; }));
  EXPECT_EQ(group->alpha, 1);
  EXPECT_EQ(Sent("mission.php"), 1u);

  // Seven missions are defined and three get a marker: 103 has lost its enemy, 105 never had one,
  // and 201 and 601 belong to other regions.
  EXPECT_EQ(Markers(), (std::vector<std::string>{"Mission:101", "Mission:102", "Mission:104"}));
  EXPECT_FALSE(Interactable(std::string(kMap) + "NavL"));
  EXPECT_TRUE(Interactable(std::string(kMap) + "NavR"));
  // Too low a level: red shade and the level, still tappable.
  const std::string low = std::string(kMap) + "Map/Mission:101/";
  EXPECT_EQ(Text(low + "Text"), "Level 10");
  EXPECT_EQ(Part<platform::Image>(low + "Background")->color, (platform::Color{1, 0, 0, 160 / 255.0f}));
  EXPECT_TRUE(Interactable(std::string(kMap) + "Map/Mission:101"));
  // The boss counts down from 1:30:00.
  const std::string boss = std::string(kMap) + "Map/Mission:102/";
  EXPECT_EQ(Text(boss + "Text"), "01:30:00");
  EXPECT_EQ(Part<platform::Image>(std::string(kMap) + "Map/Mission:102")->color, (platform::Color{0, 120 / 255.0f, 220 / 255.0f, 1}));
  RunFor(1.0);
  EXPECT_EQ(Text(boss + "Text"), "01:29:59");
  // The running mission's marker is marked and takes no tap; no marker shows heroes.
  EXPECT_FALSE(Interactable(std::string(kMap) + "Map/Mission:104"));
  EXPECT_TRUE(Part<platform::Image>(std::string(kMap) + "Map/Mission:104/MissionBorder")->Enabled());
  EXPECT_FALSE(Part<platform::Image>(std::string(kMap) + "Map/Mission:101/MissionBorder")->Enabled());
  EXPECT_EQ(platform::FindObject(std::string(kMap) + "Map/Mission:101/Mission/Hero1"), nullptr);

  // Region steps; the last region has no step onwards.
  ASSERT_TRUE(driver.Tap(std::string(kMap) + "NavR"));
  driver.Step();
  EXPECT_EQ(Markers(), (std::vector<std::string>{"Mission:201"}));
  EXPECT_TRUE(Interactable(std::string(kMap) + "NavL"));
  // One step has led to region 2 and four more reach region 6. Regions 3 to 5 have no missions
  // here, yet each still takes a step of its own.
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(driver.Tap(std::string(kMap) + "NavR"));
    driver.Step();
  }
  EXPECT_EQ(MissionSelectionPanel::Instance->m_Region, 6);
  EXPECT_EQ(Markers(), (std::vector<std::string>{"Mission:601"}));
  EXPECT_FALSE(Interactable(std::string(kMap) + "NavR"));
  // Called directly because the disabled button takes no tap; the method has to hold the limit by
  // itself.
  MissionSelectionPanel::Instance->ButtonRegionNavOnClick(1);
  EXPECT_EQ(MissionSelectionPanel::Instance->m_Region, 6) << "no step past the last region";

  // A marker opens the picker for its mission.
  MissionSelectionPanel::Instance->SetRegion(1);
  driver.Step();
  ASSERT_TRUE(driver.Tap(std::string(kMap) + "Map/Mission:101"));
  ASSERT_TRUE(HeroSelectionPanel::Instance);
  EXPECT_EQ(HeroSelectionPanel::Instance->m_MissionId, 101);
}

// With rc 0 the map goes away altogether, so the player is not left with a hidden panel over the
// scene.
TEST_F(MissionMapTest, ARefusedEnemyListClosesTheMap) {
  server.SetJson("mission.php", R"({"rc": 0, "msg": "Response.Invalid"})");
  EnterHeroes();
  ASSERT_TRUE(driver.Tap("Canvas/Panel/HeroControl/Button"));
  ASSERT_TRUE(RunUntil([] { return !MissionSelectionPanel::Instance; }));
}

TEST_F(MissionMapTest, AMapWhoseAnswerDoesNotComeStaysHiddenOnTopUntilTheBackKey) {
  platform::device::SetPlatformId(platform::device::PlatformId::Android);
  // The reply would take 60 s, far longer than the test runs, so the map never gets its enemy
  // list.
  server.SetAnswer("mission.php", test_support::Answer(R"({"rc": 1})").Delay(std::chrono::seconds(60)));
  EnterHeroes();
  ASSERT_TRUE(driver.Tap("Canvas/Panel/HeroControl/Button"));
  RunFor(21.0);  // the spinner, which holds the back key off, gives up after 20 s
  ASSERT_TRUE(MissionSelectionPanel::Instance);
  EXPECT_FALSE(MissionSelectionPanel::Instance->m_Visible);
  // Held for one step and released for the next, so that the game sees a single press.
  platform::input::SetBackKey(true);
  driver.Step();
  platform::input::SetBackKey(false);
  driver.Step();
  EXPECT_FALSE(MissionSelectionPanel::Instance);
  EXPECT_NE(platform::FindObject("Canvas/Panel/HeroControl"), nullptr) << "the back key closed the map, not the scene";
}

TEST_F(MissionMapTest, EventLabelsMarkTheMissionsARunningEventFeatures) {
  DefineMission(101, 1, 3);
  DefineMission(201, 2, 3);
  DefineMission(202, 2, 1);
  auto event = std::make_shared<DataEvent>();
  event->m_Id = 1;
  // The event began an hour ago and ends in an hour, which makes it a running one for the whole
  // test.
  event->m_TimestampStart = platform::clock::Now() - std::chrono::hours(1);
  event->m_TimestampEnd = platform::clock::Now() + std::chrono::hours(1);
  Data::m_Event[1] = event;
  // A label names a region, or All, and a kind, and a mission has to match both.
  // Mission.Region1.Normal matches none of the three: 101 is in region 1 but a dungeon, and 202 is
  // normal but in region 2.
  const struct {
    const char* label;
    bool region1Dungeon, region2Dungeon, region2Normal;
  } cases[] = {
      {"Mission.Region2.Dungeon", false, true, false},
      {"Mission.All.Dungeon", true, true, false},
      {"Mission.All.Normal", false, false, true},
      {"Mission.Region1.Normal", false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Data::m_Event holds this same object, so changing its label list here is enough for the next
    // check to see it.
    event->m_LabelList = {c.label};
    EXPECT_EQ(MissionSelectionPanel::IsMissionEvent(*Base::m_Mission.Find(101)), c.region1Dungeon);
    EXPECT_EQ(MissionSelectionPanel::IsMissionEvent(*Base::m_Mission.Find(201)), c.region2Dungeon);
    EXPECT_EQ(MissionSelectionPanel::IsMissionEvent(*Base::m_Mission.Find(202)), c.region2Normal);
  }
  event->m_LabelList = {"Mission.Region2.Dungeon"};
  // The map opens on the default region, so this has to be set before OpenMap for the markers of
  // region 2 to exist.
  Config::m_RegionDefault = 2;
  OpenMap();
  EXPECT_NE(platform::FindObject(std::string(kMap) + "Map/Mission:201/EventLabel"), nullptr);
  EXPECT_EQ(platform::FindObject(std::string(kMap) + "Map/Mission:202/EventLabel"), nullptr);
}

TEST_F(MissionMapTest, ThePickerPreviewsTheDurationTheChosenTeamWouldTake) {
  // The duration is 3600 s times d / 100. d starts at 100, or at 70 with the mount of value 5, and
  // loses the sum of the chosen heroes' bonuses, the third argument of AddHero. Heroes 1 and 2
  // give 100 - 5 - 0 = 95, so 3420 s or 00:57:00. The result stays between zero and the full
  // duration: hero 4's -20 adds no time, and 70 - 80 gives 00:00:00.
  DefineMission(101, 1, 1, 1, 3600);
  AddHero(1, "A", 5);
  AddHero(2, "B", 0);
  AddHero(3, "C", 10);
  AddHero(4, "D", -20);
  AddHero(5, "E", 50);
  AddHero(6, "F", 30);
  AddHero(7, "G", 10);
  AddHero(8, "H", 10);
  const struct {
    int32_t mount;  // 0: none
    std::vector<std::string> rows;
    const char* duration;
  } cases[] = {
      {0, {"Hero:1", "Hero:2"}, "00:57:00"},              // d = 95
      {5, {"Hero:1", "Hero:3"}, "00:33:00"},              // 70 - 15 = 55
      {5, {"Hero:3", "Hero:7", "Hero:8"}, "00:24:00"},    // 70 - 30 = 40
      {0, {"Hero:4"}, "01:00:00"},                        // a negative bonus lengthens nothing
      {5, {"Hero:5", "Hero:6"}, "00:00:00"},              // 70 - 80: no negative time
      {0, {}, "01:00:00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "mount " << c.mount << ", " << c.rows.size() << " taps");
    // Entry 4 of the buff tables is the mount. It runs while its end time lies ahead; the default
    // time of the cases without one is long past.
    Data::m_BuffTimestamp[4] = c.mount ? platform::clock::Now() + std::chrono::hours(1) : platform::WallTime{};
    Data::m_BuffValue[4] = c.mount;
    // The picker is opened again for each case, and the expected times hold only if no earlier
    // choice carries over: the last case taps no one and must show the full hour.
    OpenPicker(101);
    for (const auto& row : c.rows) ASSERT_TRUE(driver.Tap(kRows + row)) << row;
    driver.Step();
    EXPECT_EQ(Duration(), c.duration);
    // The buff row of the layout shows the running mount.
    EXPECT_EQ(platform::FindObject(std::string(kPicker) + "BuffList")->ChildrenWithPrefix("BuffElement").size(),
              c.mount ? 1u : 0u);
  }
}

TEST_F(MissionMapTest, TheStatusGatesTheStartByLevelAndTeamSize) {
  DefineMission(101, 1, 1, 10);
  // Four heroes, one more than a team may have, so that the loop below can go past the limit.
  for (int64_t id = 1; id <= 4; ++id) AddHero(id, "H" + std::to_string(id));
  Data::m_Level = 10;
  OpenPicker(101);
  EXPECT_EQ(Status(), "0 of 3");
  EXPECT_EQ(StatusColour(), kRed);
  EXPECT_FALSE(StartEnabled());
  // The fourth tap is not refused: the hero is chosen, the status reads "4 of 3" in red, and it is
  // the start button that holds the team back.
  for (int n = 1; n <= 4; ++n) {
    ASSERT_TRUE(driver.Tap(std::string(kRows) + "Hero:" + std::to_string(n)));
    driver.Step();
    EXPECT_EQ(Status(), std::to_string(n) + " of 3");
    EXPECT_EQ(StatusColour(), n <= 3 ? kDark : kRed) << n;
    EXPECT_EQ(StartEnabled(), n <= 3) << n;
  }
  // The level is read again while the picker is open, so the next step already shows the change.
  // Its message takes the place of the count, which would still be "4 of 3".
  Data::m_Level = 9;
  driver.Step();
  EXPECT_EQ(Status(), "Needs level 10");
  EXPECT_EQ(StatusColour(), kRed);
  EXPECT_FALSE(StartEnabled());
}

TEST_F(MissionMapTest, BusyHeroesAndTheBusyMercenaryTakeNoTap) {
  DefineMission(101, 1, 1);
  AddHero(1, "Free");
  AddHero(2, "Away");
  // Mission 102 is under way with hero 2 and with -1, the id that stands for the mercenary, so
  // both are busy.
  AddRunning(9, 102, std::chrono::minutes(3), 2, -1);
  // The mercenary is hired for another hour and therefore has a row, the third beside the two
  // heroes; being away only dims it.
  Data::m_MercTimestamp = platform::clock::Now() + std::chrono::hours(1);
  OpenPicker(101);
  ASSERT_EQ(HeroSelectionPanel::Instance->m_Heroes.size(), 3u);
  EXPECT_EQ(Part<platform::CanvasGroup>(std::string(kRows) + "Hero:1")->alpha, 1);
  EXPECT_EQ(Part<platform::CanvasGroup>(std::string(kRows) + "Hero:2")->alpha, 0.3f);
  EXPECT_EQ(Part<platform::CanvasGroup>(std::string(kRows) + "Mercenary")->alpha, 0.3f);
  // Either outcome will do: the tap finds nothing to press, or it goes through and leaves the row
  // unselected. The row is looked at only in the second case.
  EXPECT_FALSE(driver.Tap(std::string(kRows) + "Hero:2") && Row("Hero:2")->IsSelected());
  EXPECT_FALSE(driver.Tap(std::string(kRows) + "Mercenary") && Row("Mercenary")->IsSelected());
}

TEST_F(MissionMapTest, AStartSendsTheTeamInRowOrderClosesMapAndPickerAndKeepsTheRegion) {
  DefineMission(301, 3, 1, 1, 600);
  AddHero(1, "Ann");
  AddHero(2, "Bo");
  Data::m_MercTimestamp = platform::clock::Now() + std::chrono::hours(1);
  Config::m_RegionDefault = 3;
  OpenMap();
  Config::m_RegionDefault = 1;  // the map shows region 3; the setting is older
  ASSERT_TRUE(driver.Tap(std::string(kMap) + "Map/Mission:301"));
  driver.Step();
  // Tapped in the reverse of the order expected in the form, where heroes 1 and 2 come before the
  // mercenary's -1. The team is thus collected from the rows from top to bottom, not in the order
  // of the taps.
  for (const char* row : {"Mercenary", "Hero:2", "Hero:1"}) ASSERT_TRUE(driver.Tap(std::string(kRows) + row)) << row;
  // The reply carries the started mission, and this entry is what the heroes scene lists at the
  // end of the test.
  server.SetJson("mission_start.php",
                 R"({"rc": 1, "aMission": [{"id": 40, "base_id": 301, "ts": 600, "hero_id1": 1, "hero_id2": 2, "hero_id3": -1}]})");
  driver.Step();
  ASSERT_TRUE(driver.Tap(std::string(kPicker) + "HeroSelectionControl/Button"));
  ASSERT_TRUE(RunUntil([] { return !HeroSelectionPanel::Instance; }));
  EXPECT_EQ(Named(LastForm("mission_start.php")),
            (test_support::Fields{{"id", "301"}, {"hero_id1", "1"}, {"hero_id2", "2"}, {"hero_id3", "-1"}}));
  EXPECT_FALSE(MissionSelectionPanel::Instance);
  // The start stores the region shown on the map, 3, over the 1 set above, so the next map opens
  // where the player left off.
  EXPECT_EQ(Config::m_RegionDefault, 3);
  std::ifstream file(dataDir.Path() / "config.json");
  std::stringstream saved;
  saved << file.rdbuf();
  // The setting must also reach the file on disk, where the number is written as a string.
  EXPECT_NE(saved.str().find("\"regionDefault\":\"3\""), std::string::npos) << saved.str();
  driver.Step();
  EXPECT_NE(platform::FindObject("Canvas/Panel/MissionControl/Scrollable/Rect/Content/Mission:301"), nullptr)
      << "the scene lists the new mission";
}

TEST_F(MissionMapTest, TheMercenaryAloneGoesFirstAndAFailedStartKeepsThePickerOpen) {
  DefineMission(101, 1, 1);
  Data::m_MercTimestamp = platform::clock::Now() + std::chrono::hours(1);
  OpenPicker(101);
  ASSERT_TRUE(driver.Tap(std::string(kRows) + "Mercenary"));
  server.SetJson("mission_start.php", R"({"rc": 0, "msg": "Response.Invalid"})");
  driver.Step();
  ASSERT_TRUE(driver.Tap(std::string(kPicker) + "HeroSelectionControl/Button"));
  // Waits for the message as well as the request, because the picker's state means something only
  // after the refusal has been handled.
  ASSERT_TRUE(RunUntil([&] { return Sent("mission_start.php") == 1 && platform::FindObject("Canvas/MessagePanel"); }));
  // The mercenary takes the first place when no hero is chosen, and the places left empty are sent
  // as 0.
  EXPECT_EQ(Named(LastForm("mission_start.php")),
            (test_support::Fields{{"id", "101"}, {"hero_id1", "-1"}, {"hero_id2", "0"}, {"hero_id3", "0"}}));
  ASSERT_TRUE(HeroSelectionPanel::Instance);
  EXPECT_TRUE(Row("Mercenary")->IsSelected());
}

TEST_F(MissionMapTest, ADungeonStartAsksForOneCrystalOfItsRegion) {
  DefineMission(301, 3, 3);
  AddHero(1, "Ann");
  Own(33, 1);  // the crystal of region 3
  server.SetJson("mission_start.php", R"({"rc": 1})");
  OpenPicker(301);
  ASSERT_TRUE(driver.Tap(std::string(kRows) + "Hero:1"));
  driver.Step();
  ASSERT_TRUE(driver.Tap(std::string(kPicker) + "HeroSelectionControl/Button"));
  driver.Step();
  ASSERT_TRUE(ApprovalPanel::Instance);
  // A plain "1" without colour tags means that the price can be paid. Only item 33 is owned here,
  // so the dialog must be asking for that one.
  EXPECT_EQ(Text("Canvas/ApprovalPanel/Panel/Button/CurrencyList/ApprovalCurrency/Amount"), "1")
      << "held, so not in red: the asked item is crystal 33";
  // Cancelling sends nothing and leaves the picker open with its choice intact: the second start
  // below does not tap the hero again, yet the form carries hero 1.
  ASSERT_TRUE(driver.Tap("Canvas/ApprovalPanel/Panel/ButtonCancel"));
  RunFor(0.5);
  EXPECT_EQ(Sent("mission_start.php"), 0u);
  ASSERT_TRUE(HeroSelectionPanel::Instance);

  ASSERT_TRUE(driver.Tap(std::string(kPicker) + "HeroSelectionControl/Button"));
  driver.Step();
  ASSERT_TRUE(driver.Tap("Canvas/ApprovalPanel/Panel/Button"));
  ASSERT_TRUE(RunUntil([&] { return Sent("mission_start.php") == 1; }));
  EXPECT_EQ(Named(LastForm("mission_start.php")),
            (test_support::Fields{{"id", "301"}, {"hero_id1", "1"}, {"hero_id2", "0"}, {"hero_id3", "0"}}));
}

}  // namespace
