/*
 * Checks the static player state in Data: its starting values, what Clear drops and what it keeps,
 * the request code, notification markers, tutorial progress and the record maps. Everything lives
 * in static members, so a test sets fields, calls one function and reads the fields again. Clear
 * serves a change of account and keeps some values, while Init resets those too. Notifications
 * pass from a queue to a marker flag, depending on the scene the player is in.
 */
#include "state/data.h"

#include <map>
#include <memory>
#include <set>

#include "build_config.h"
#include "platform/engine/log.h"
#include "state_fixture.h"
#include "tests/support/server_logging.h"

namespace {

class DataTest : public StateTest {};

// Nothing is set up in the body: these are the values the fixture provides before each test.
TEST_F(DataTest, ClearGivesTheEmptyPlayerState) {
  EXPECT_EQ(Data::m_SessionId, "0-NONE");
  EXPECT_EQ(Data::m_LangId, 1);
  EXPECT_EQ(Data::m_Notify, 2);
  EXPECT_EQ(Data::m_Latest, build::kAppVersion);
  // Both ends of the range are allowed, and 0 is not a valid code.
  EXPECT_GE(Data::m_RequestValidationCode, 1);
  EXPECT_LE(Data::m_RequestValidationCode, 999'999'998);
  EXPECT_TRUE(Data::m_NewEvents);
  for (bool marker : {Data::m_NewCraftsmen, Data::m_NewHeroes, Data::m_NewTrading, Data::m_NewChests,
                      Data::m_NewMailbox, Data::m_NewGuild, Data::m_NewSettings, Data::m_NewRaid,
                      Data::m_NewGuildShop, Data::m_NewCompetition, Data::m_NewTasks}) {
    EXPECT_FALSE(marker);
  }
  EXPECT_TRUE(Data::m_TutorialVisible);
  EXPECT_TRUE(Data::m_AutoLogin);
  EXPECT_EQ(Data::m_CalendarTimestamp, kStart);
  EXPECT_EQ(Data::m_DuelTimestamp, kStart);
  // Task and buff times start at the smallest time, unlike the calendar and duel times above,
  // which start at now.
  EXPECT_EQ(Data::m_TaskTimestamp, kMinTime);
  for (auto t : Data::m_BuffTimestamp) EXPECT_EQ(t, kMinTime);
  EXPECT_EQ(Data::m_Guild->m_Exp, 1);
  EXPECT_EQ(Data::m_TavernRaradoved->m_Result, 0);
}

TEST_F(DataTest, ClearResetsTheAccountButKeepsWhatTheNextUserRecordBrings) {
  // The previous account's state.
  Data::m_Item[5] = std::make_shared<DataItem>();
  Data::m_News.push_back(std::make_shared<DataNews>());
  Data::m_AdventureLoot[1] = 0.5f;
  Data::m_UserIcon.push_back("a1");
  Data::m_Gold = 500;
  Data::m_SessionId = "abc";
  Data::m_Name = "Anna";
  Data::m_LangId = 4;
  Data::m_TaskValue[2] = 3;
  Data::m_BuffValue[6] = 9;
  Data::m_NewCraftsmen = true;
  Data::m_NewEvents = false;
  Data::m_TutorialVisible = false;
  Data::m_ChatGlobal->AddSystemMessage("hello");
  Data::m_Guild->m_Name = "Wolves";
  // Differs from both now and the smallest time, so a Clear that reset the kept timestamps to
  // either would be noticed. The fields set from here on must survive Clear.
  const platform::WallTime later = kStart + std::chrono::hours(5);
  Data::m_Support = "S-1";
  Data::m_Icon = "0102";
  Data::m_AdsRequestCode = 77;
  Data::m_CalendarDaysSpecial1 = 7;
  Data::m_CalendarDaysSpecial2 = 14;
  Data::m_CopperTimestamp = Data::m_MercTimestamp = Data::m_AdventureTimestamp = later;
  Data::m_DuelPoints = 1200;
  Data::m_DuelFreeMax = 5;
  Data::m_DuelFreeDur = 3600;
  Data::m_AdventureLevel = 8;
  Data::m_AdventureFree = 2;
  Data::m_AdventureFreeMax = 3;
  Data::m_AdventureFreeDur = 7200;
  Data::m_AutoLogin = false;
  Data::m_ShowPosition = 3;

  // A screen keeps a record across the clear.
  std::shared_ptr<DataGuild> kept = Data::m_Guild;
  std::shared_ptr<DataItem> keptItem = Data::m_Item[5];
  // Puts Clear at a later moment than the fixture's set-up, so the calendar time below can only
  // come from Clear itself.
  Advance(30);
  Data::Clear();

  EXPECT_TRUE(Data::m_Item.empty());
  EXPECT_TRUE(Data::m_News.empty());
  EXPECT_TRUE(Data::m_AdventureLoot.empty());
  EXPECT_TRUE(Data::m_UserIcon.empty());
  EXPECT_EQ(Data::m_Gold, 0);
  EXPECT_EQ(Data::m_SessionId, "0-NONE");
  EXPECT_EQ(Data::m_Name, "");
  EXPECT_EQ(Data::m_LangId, 1);
  EXPECT_EQ(Data::m_TaskValue[2], 0);
  EXPECT_EQ(Data::m_BuffValue[6], 0);
  EXPECT_FALSE(Data::m_NewCraftsmen);
  EXPECT_TRUE(Data::m_NewEvents);
  EXPECT_TRUE(Data::m_TutorialVisible);
  EXPECT_TRUE(Data::m_ChatGlobal->m_Messages.empty());
  EXPECT_EQ(Data::m_Guild->m_Name, "");
  EXPECT_EQ(Data::m_CalendarTimestamp, kStart + std::chrono::seconds(30));
  EXPECT_EQ(kept->m_Name, "Wolves");
  // Clear puts a new guild record in place and leaves the old one untouched, so whoever holds the
  // old one still reads "Wolves".
  EXPECT_NE(kept, Data::m_Guild);
  // The local pointer is the last owner, so the cleared map really let go of its record.
  EXPECT_EQ(keptItem.use_count(), 1);

  EXPECT_EQ(Data::m_Support, "S-1");
  EXPECT_EQ(Data::m_Icon, "0102");
  EXPECT_EQ(Data::m_AdsRequestCode, 77);
  EXPECT_EQ(Data::m_CalendarDaysSpecial1, 7);
  EXPECT_EQ(Data::m_CalendarDaysSpecial2, 14);
  EXPECT_EQ(Data::m_CopperTimestamp, later);
  EXPECT_EQ(Data::m_MercTimestamp, later);
  EXPECT_EQ(Data::m_AdventureTimestamp, later);
  EXPECT_EQ(Data::m_DuelPoints, 1200);
  EXPECT_EQ(Data::m_DuelFreeMax, 5);
  EXPECT_EQ(Data::m_DuelFreeDur, 3600);
  EXPECT_EQ(Data::m_AdventureLevel, 8);
  EXPECT_EQ(Data::m_AdventureFree, 2);
  EXPECT_EQ(Data::m_AdventureFreeMax, 3);
  EXPECT_EQ(Data::m_AdventureFreeDur, 7200);
  EXPECT_FALSE(Data::m_AutoLogin);
  EXPECT_EQ(Data::m_ShowPosition, 3);

  // Only the process-start set-up forgets them.
  Data::Init();
  EXPECT_EQ(Data::m_Support, "");
  EXPECT_EQ(Data::m_DuelPoints, 0);
  EXPECT_EQ(Data::m_MercTimestamp, kMinTime);
  // Autologin was set to false and survived Clear; Init brings back its starting value, true.
  EXPECT_TRUE(Data::m_AutoLogin);
  EXPECT_EQ(Data::m_ShowPosition, 0);
  EXPECT_EQ(Data::m_AdsRequestCode, 0);
}

TEST_F(DataTest, RequestValidationCodeNeverRepeatsTheLastOne) {
  std::set<int32_t> seen;
  for (int i = 0; i < 2000; ++i) {
    int32_t before = Data::m_RequestValidationCode;
    Data::RefreshRequestValidationCode();
    // Two equal codes in a row are ruled out, so a new request can't carry the code of the one
    // before it.
    EXPECT_NE(Data::m_RequestValidationCode, before);
    EXPECT_GE(Data::m_RequestValidationCode, 1);
    EXPECT_LE(Data::m_RequestValidationCode, 999'999'998);
    seen.insert(Data::m_RequestValidationCode);
  }
  // With about a billion possible codes, 2000 draws give around two million pairs and so hardly
  // ever a repeat. The limit leaves room for a few, yet a generator with a small range would fail.
  EXPECT_GT(seen.size(), 1990u);  // drawn, not counted
}

TEST_F(DataTest, UnloadAssetsWithoutBundlesOnlyLogs) {
  ServerLogging logging;
  platform::LogCapture log;
  Data::UnloadAssets();
  // A single line means that a bundle which isn't loaded causes no message of its own.
  EXPECT_EQ(log.Lines().size(), 1u);
  EXPECT_TRUE(log.Contains(platform::LogLevel::Debug, "Data.UnloadAssets()"));
  EXPECT_FALSE(Data::m_BundleItem);
}

TEST_F(DataTest, DueNotificationsMarkTheirMenuEntryOutsideTheirScene) {
  // Pairs a notification kind with the scene that shows its subject and the menu flag it sets. The
  // flags are static members, so the pointers stay good through Data::Init.
  struct Marker {
    int kind;
    int ownScene;
    bool* flag;
  };
  const Marker markers[] = {{1, 2, &Data::m_NewCraftsmen},
                            {2, 4, &Data::m_NewHeroes},
                            {3, 5, &Data::m_NewTrading},
                            {6, 6, &Data::m_NewChests}};
  for (const Marker& m : markers) {
    // Lowers the flags again, so that no row can pass on a marker set by an earlier one.
    Data::Init();
    Data::SetNotificationMarker(m.kind, m.ownScene);
    EXPECT_FALSE(*m.flag) << "kind " << m.kind << " in its own scene";
    Data::SetNotificationMarker(m.kind, 1);
    EXPECT_TRUE(*m.flag) << "kind " << m.kind << " from the main scene";
  }
  // Raid, daily and guild invitation events set no marker.
  Data::Init();
  // Includes 0 and 99, which belong to no known event and are ignored in the same way.
  for (int kind : {4, 5, 7, 0, 99}) Data::SetNotificationMarker(kind, 1);
  for (const Marker& m : markers) EXPECT_FALSE(*m.flag);
}

TEST_F(DataTest, UpdateNotificationsTakesOneDueEventPerCallAndMarksOutsideItsScene) {
  Notification::Insert(1, 7, Now() - std::chrono::seconds(5));  // craftsman, due
  Notification::Insert(3, 8, Now() - std::chrono::seconds(1));  // sale, due
  Notification::Insert(2, 9, Now() + std::chrono::seconds(60));  // mission, not yet

  // The call takes the craftsman event, due for longer, and nothing else, so the trading marker
  // stays down although the sale is due as well.
  Data::UpdateNotifications(2);  // in the craftsmen scene: taken, no marker
  EXPECT_FALSE(Data::m_NewCraftsmen);
  EXPECT_FALSE(Data::m_NewTrading);
  Data::UpdateNotifications(2);
  EXPECT_TRUE(Data::m_NewTrading);
  Data::UpdateNotifications(2);  // the mission is not due
  EXPECT_FALSE(Data::m_NewHeroes);
  // Brings the clock exactly to the mission's time; an event counts as due at that moment, not
  // only after it.
  Advance(60);
  Data::UpdateNotifications(2);
  EXPECT_TRUE(Data::m_NewHeroes);
  // All three events have been taken out, including the one that set no marker.
  EXPECT_FALSE(Notification::Get());
}

TEST_F(DataTest, TutorialStepDoneAdvancesOnlyTheCurrentStepAndSaves) {
  Config::m_TutorialStep = 16;
  Data::m_TutorialVisible = false;
  Data::TutorialStepDone(15);  // not the current step: ignored, nothing saved
  EXPECT_EQ(Config::m_TutorialStep, 16);
  EXPECT_FALSE(Data::m_TutorialVisible);
  // No settings file exists yet, which proves that the ignored call didn't save.
  EXPECT_FALSE(std::filesystem::exists(data_.Path() / "config.json"));

  Data::TutorialStepDone(16);
  EXPECT_EQ(Config::m_TutorialStep, 17);
  // Leaving step 16 also marks the tutorial as done.
  EXPECT_EQ(Config::m_TutorialDone, 1);
  EXPECT_TRUE(Data::m_TutorialVisible);
  // Forgets the values in memory and loads them again, so the checks below read what
  // TutorialStepDone wrote to disk.
  Config::Reset();
  Config::SetUp();
  EXPECT_EQ(Config::m_TutorialStep, 17);
  EXPECT_EQ(Config::m_TutorialDone, 1);

  Data::TutorialStepDone(16);  // a second call changes nothing
  EXPECT_EQ(Config::m_TutorialStep, 17);
  // Clear shows the tutorial again for an unfinished one, so here the done mark has to decide.
  Data::Clear();  // a finished tutorial stays hidden after a clear
  EXPECT_FALSE(Data::m_TutorialVisible);
}

}  // namespace

namespace {

// Maps of records share kept nodes: nodes freed by one map (erased, cleared, or the map replaced
// as Clear does) serve the next inserts of any map, and every map keeps exactly its records.
TEST(RecordMapTest, NodesGivenBackServeLaterRecordsOfEveryMap) {
  RecordMap<DataItem> a, b;
  // Plain standard maps get the same changes and serve as the expected contents.
  std::map<int64_t, int32_t> expectA, expectB;
  // Stores the value in the record's m_BaseId, so a node handed out with a wrong or stale record
  // shows up as a wrong number.
  auto put = [](RecordMap<DataItem>& map, std::map<int64_t, int32_t>& expect, int64_t id, int32_t value) {
    auto item = std::make_shared<DataItem>();
    item->m_BaseId = value;
    map[id] = item;
    expect[id] = value;
  };
  // With equal sizes, finding every expected id also rules out extra records. A failed ASSERT
  // leaves only this lambda, not the whole test.
  auto same = [](const RecordMap<DataItem>& map, const std::map<int64_t, int32_t>& expect) {
    ASSERT_EQ(map.size(), expect.size());
    for (const auto& [id, value] : expect) {
      ASSERT_TRUE(map.count(id)) << id;
      EXPECT_EQ(map.at(id)->m_BaseId, value) << id;
    }
  };
  // Later rounds work with nodes given back in earlier ones. The round is part of every value, so
  // a record left over from the round before would not match.
  for (int round = 0; round < 3; ++round) {
    // The inserts alternate, so the two maps draw nodes in turn. Their ids overlap, 0 to 699 in
    // one and 301 to 1000 in the other, which would reveal any mixing.
    for (int i = 0; i < 700; ++i) {
      put(a, expectA, i, i + round);
      put(b, expectB, 1000 - i, -i - round);
    }
    // Frees 234 of the 700 nodes scattered through the map, leaving 466 records.
    for (int i = 0; i < 700; i += 3) {
      a.erase(i);
      expectA.erase(i);
    }
    same(a, expectA);
    same(b, expectB);
    // Id 1 is no multiple of 3 and so is still there after the erasing.
    const auto kept = a.at(1);
    a = {};  // as Data::Clear replaces its maps
    expectA.clear();
    EXPECT_EQ(kept->m_BaseId, 1 + round);  // a record held elsewhere outlives its node
    // Giving back all nodes of one map must not disturb the records of the other.
    same(b, expectB);
  }
  // Moving hands the records over whole; the source map isn't read afterwards.
  RecordMap<DataItem> moved = std::move(b);
  same(moved, expectB);
}

}  // namespace
