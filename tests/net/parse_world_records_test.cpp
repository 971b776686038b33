/*
 * Feeds small JSON replies to the world parser through Merge and reads the outcome from the static
 * members of Data. The tests pin down how each kind of record reacts to a second reply:
 * competitions are reset in place, adventures, loot scales and events are merged by key, drops are
 * appended, and banners, icon lists and tavern tasks are replaced whole. Many tests therefore
 * merge twice and keep a pointer from the first round, which shows whether the record itself
 * survived. They also fix what a missing key, a number sent as text or a value of the wrong type
 * leads to.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "state/data.h"
#include "tests/net/parse_world_fixture.h"

namespace {

using platform::LogLevel;

class ParseWorldRecordsTest : public test_support::ParseWorldTest {};

// The mark needs an id other than 0 and no attempt so far, where a missing "attempts" counts as 0.
// So {"id":4} sets it, while {"id":4,"attempts":1} and {"attempts":0} do not.
TEST_F(ParseWorldRecordsTest, CompetitionMarkIsSetForAnOpenCompetitionNotYetAttempted) {
  struct Case {
    const char* competition;
    bool mark;
  };
  const Case cases[] = {
      {R"({"id":4})", true},
      {R"({"id":4,"attempts":0,"max":3})", true},
      {R"({"id":4,"attempts":1})", false},
      {R"({"id":0})", false},
      {R"({"attempts":0})", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.competition);
    // The parser only raises the mark, so it has to be lowered by hand or a true from the case
    // before would carry over.
    Data::m_NewCompetition = false;
    // The case text is a whole JSON object and is spliced in as the value of "Competition".
    Merge(std::string(R"({"Competition":)") + c.competition + "}");
    EXPECT_EQ(Data::m_NewCompetition, c.mark);
  }
  // The opposite direction: the mark is already up and an attempted competition arrives, which
  // must not lower it.
  Data::m_NewCompetition = true;
  Merge(R"({"Competition":{"id":4,"attempts":2}})");
  EXPECT_TRUE(Data::m_NewCompetition);  // only the competition screen clears it
}

// A second reply does not merge into these two records: whatever it leaves out goes back to its
// default, and the lists are emptied.
TEST_F(ParseWorldRecordsTest, CompetitionAndResultsAreResetThenFilled) {
  Merge(R"({"Competition":{"id":6,"ts":7200,"count":40,"base_id2":15,"base_id5":"18","attempts":1,"max":3,
                           "aUser":[{"name":"Ada","pos":1,"points":90,"id":4},{"pos":7}],
                           "aReward":[{"rank":1,"item_id1":2,"item_amount1":5,"item_id3":7,"item_amount3":1}]},
            "CompetitionResults":{"id":5,"count":38,"base_id1":11,
                                  "aUser":[{"name":"Bo","pos":2,"points":70,"id":9}]}})");
  // A copy of the pointer, kept so that the second merge can be checked for using the same object.
  const std::shared_ptr<DataCompetition> competition = Data::m_Competition;
  EXPECT_EQ(competition->m_Id, 6);
  EXPECT_EQ(competition->m_Timestamp, In(7200));
  EXPECT_EQ(competition->m_Count, 40);
  // The numbered keys are gathered into a list without gaps: only "base_id2" and "base_id5" were
  // sent, giving two entries and no zeros between them. The text "18" is read as a number.
  EXPECT_EQ(competition->m_Items, (std::vector<int32_t>{15, 18}));
  EXPECT_EQ(competition->m_Max, 3);
  ASSERT_EQ(competition->m_Users.size(), 2u);
  EXPECT_EQ(competition->m_Users[0]->m_Points, 90);
  EXPECT_EQ(competition->m_Users[0]->m_Id, 4);
  EXPECT_EQ(competition->m_Users[1]->m_Pos, 7);
  ASSERT_EQ(competition->m_Rewards.size(), 1u);
  EXPECT_EQ(competition->m_Rewards[0]->m_ItemAmount1, 5);
  // Reward slots, unlike the item list above, keep their numbers: slot 2 was not sent and stays 0
  // while slot 3 holds 7.
  EXPECT_EQ(competition->m_Rewards[0]->m_ItemId2, 0);
  EXPECT_EQ(competition->m_Rewards[0]->m_ItemId3, 7);

  // A reference to the record and not a copy, so the checks after the second merge rely on that
  // record being reset in place.
  const DataCompetitionResults& results = *Data::m_CompetitionResults;
  EXPECT_EQ(results.m_Id, 5);
  EXPECT_EQ(results.m_Count, 38);
  EXPECT_EQ(results.m_Items, (std::vector<int32_t>{11}));
  ASSERT_EQ(results.m_Users.size(), 1u);
  EXPECT_EQ(results.m_Users[0]->m_Name, "Bo");

  // The new competition carries only an id, and the results are an empty object, which is still
  // enough to reset them.
  Merge(R"({"Competition":{"id":7},"CompetitionResults":{}})");
  EXPECT_EQ(Data::m_Competition, competition);  // the same record, reset
  EXPECT_EQ(competition->m_Timestamp, kMinTime);
  EXPECT_EQ(competition->m_Count, 0);
  EXPECT_TRUE(competition->m_Items.empty());
  EXPECT_TRUE(competition->m_Users.empty());
  EXPECT_TRUE(competition->m_Rewards.empty());
  EXPECT_EQ(results.m_Id, 0);
  EXPECT_TRUE(results.m_Items.empty());
  EXPECT_TRUE(results.m_Users.empty());
}

// An adventure is found by its id and updated in place, and its bag is merged item by item instead
// of being replaced.
TEST_F(ParseWorldRecordsTest, AdventureBagsMergeByItem) {
  Merge(R"({"aAdventure":[{"id":3,"ts":-600,"level":4,"present_id":-9,"present_open":1,
                           "bag":[{"base_id":7,"amount":2},{"base_id":9,"amount":5}]},
                          {"id":4,"level":1}]})");
  ASSERT_EQ(Data::m_Adventure.size(), 2u);
  const std::shared_ptr<DataAdventure> run = Data::m_Adventure.at(3);
  EXPECT_EQ(run->m_Id, 3);
  // Times are sent as seconds relative to now, so -600 is a moment ten minutes ago.
  EXPECT_EQ(run->m_Timestamp, In(-600));
  EXPECT_EQ(run->m_Level, 4);
  EXPECT_EQ(run->m_PresentId, -9);
  EXPECT_EQ(run->m_PresentOpen, 1);

  // Item 9 takes the new amount, item 7 keeps its own; an amount 0, a missing item or a missing
  // amount adds nothing.
  Merge(R"({"aAdventure":[{"id":3,"bag_open":1,
                           "bag":[{"base_id":9,"amount":1},{"base_id":11,"amount":0},{"amount":4},{"base_id":12}]}]})");
  EXPECT_EQ(Data::m_Adventure.at(3), run);
  EXPECT_EQ(run->m_Bag, (std::map<int32_t, int32_t>{{7, 2}, {9, 1}}));
  EXPECT_EQ(run->m_BagOpen, 1);
  // Level and time were not in the second reply and keep their values, unlike the fields of a
  // competition.
  EXPECT_EQ(run->m_Level, 4);
  EXPECT_EQ(run->m_Timestamp, In(-600));
  EXPECT_EQ(Data::m_Adventure.size(), 2u);  // never removed
}

// Loot scales are keyed by level, so a later row overwrites the earlier one, while drops have no
// key and pile up with each reply.
TEST_F(ParseWorldRecordsTest, LootScalesMergeByLevelAndDropsAccumulate) {
  Merge(R"({"aAdventureLoot":[{"level":1,"reward":0.25},{"level":2,"reward":"0.5"},{"level":0,"reward":1},{"reward":1}],
            "aAdventureDrop":[{"type":1,"base_id":40},{"base_id":41}]})");
  // The rows with level 0 and without a level are dropped, so four rows leave two entries. The
  // text "0.5" is read as a number.
  EXPECT_EQ(Data::m_AdventureLoot, (std::map<int32_t, float>{{1, 0.25f}, {2, 0.5f}}));
  Merge(R"({"aAdventureLoot":[{"level":2,"reward":0.75},{"level":3}],
            "aAdventureDrop":[{"type":2,"base_id":42},{"type":1}]})");
  // Level 3 came without a reward and is stored with 0, so a missing reward does not drop the row
  // as a missing level does.
  EXPECT_EQ(Data::m_AdventureLoot, (std::map<int32_t, float>{{1, 0.25f}, {2, 0.75f}, {3, 0.f}}));

  ASSERT_EQ(Data::m_AdventureDrop.size(), 4u);
  // Two drops from each reply, in order of arrival. A key left out reads as 0, and such a row is
  // still kept.
  const int32_t types[] = {1, 0, 2, 1};
  const int32_t items[] = {40, 41, 42, 0};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(Data::m_AdventureDrop[i]->m_Type, types[i]);
    EXPECT_EQ(Data::m_AdventureDrop[i]->m_BaseId, items[i]);
  }
}

// Scalar fields of a known event change only when sent, and each sub-list is handled by itself: a
// list replaces the old one, a missing key keeps it.
TEST_F(ParseWorldRecordsTest, EventsMergeByIdAndReplaceOnlyTheSubListsSent) {
  Merge(R"({"aEvent":[{"id":2,"prefix":"Ev.Spring","points_base_id":900,"points_amount":12,"icon":"spring",
                       "ts_start":-60,"ts_end":86400,"global_type":1,"global_step1":1,"global_step2":2,
                       "global_progress":"0.4",
                       "aTask":[{"task_id":1,"mode":1,"limit":5,"min":1,"max":3,"count":2},{"task_id":2,"chance":20}],
                       "aSell":[{"base_id":10,"stack":3,"value":50,"limit":2,"mode":2,"count":1}],
                       "aBuy":[{"base_id":11,"value":5}],
                       "aReward":[{"step":1,"base_id":20,"amount":4}],
                       "aLabel":["double_xp",7]}]})");
  EXPECT_TRUE(Data::m_NewEvents);
  const std::shared_ptr<DataEvent> event = Data::m_Event.at(2);
  EXPECT_EQ(event->m_Id, 2);
  EXPECT_EQ(event->m_Prefix, "Ev.Spring");
  EXPECT_EQ(event->m_PointsAmount, 12);
  EXPECT_EQ(event->m_TimestampStart, In(-60));
  EXPECT_EQ(event->m_TimestampEnd, In(86400));
  EXPECT_TRUE(event->m_GlobalStep1);
  // A step counts as reached only for the value 1 here; the 2 that was sent reads as false.
  EXPECT_FALSE(event->m_GlobalStep2);
  EXPECT_FLOAT_EQ(event->m_GlobalProgress, 0.4f);
  ASSERT_EQ(event->m_TaskList.size(), 2u);
  EXPECT_EQ(event->m_TaskList[0]->m_Chance, 100);  // absent chance: always
  EXPECT_EQ(event->m_TaskList[0]->m_Limit, 5);
  EXPECT_EQ(event->m_TaskList[0]->m_Max, 3);
  EXPECT_EQ(event->m_TaskList[0]->m_Count, 2);
  EXPECT_EQ(event->m_TaskList[1]->m_Chance, 20);
  // Mode defaults to 0, whereas the chance of the first task defaults to 100, so the two defaults
  // must not be unified.
  EXPECT_EQ(event->m_TaskList[1]->m_Mode, 0);
  ASSERT_EQ(event->m_SellList.size(), 1u);
  EXPECT_EQ(event->m_SellList[0]->m_Stack, 3);
  EXPECT_EQ(event->m_SellList[0]->m_Value, 50);
  EXPECT_EQ(event->m_SellList[0]->m_Mode, 2);
  ASSERT_EQ(event->m_BuyList.size(), 1u);
  EXPECT_EQ(event->m_BuyList[0]->m_Value, 5);
  EXPECT_EQ(event->m_BuyList[0]->m_Stack, 0);
  ASSERT_EQ(event->m_RewardList.size(), 1u);
  EXPECT_EQ(event->m_RewardList[0]->m_Amount, 4);
  // Labels are texts, and the number 7 is turned into "7" instead of being skipped.
  EXPECT_EQ(event->m_LabelList, (std::vector<std::string>{"double_xp", "7"}));

  // Lowered by hand, so that the next check proves that this merge raises the flag again.
  Data::m_NewEvents = false;
  // Three treatments in one reply: the empty "aTask" clears its list, "aSell" is an object and is
  // ignored with a warning, and the other lists are absent and stay. Event 3 is added beside event
  // 2.
  Merge(R"({"aEvent":[{"id":2,"points_amount":15,"aTask":[],"aSell":{"base_id":1}},{"id":3}]})");
  EXPECT_TRUE(Data::m_NewEvents);
  EXPECT_EQ(Data::m_Event.at(2), event);
  EXPECT_EQ(event->m_PointsAmount, 15);
  EXPECT_EQ(event->m_Prefix, "Ev.Spring");
  EXPECT_TRUE(event->m_TaskList.empty());
  EXPECT_EQ(event->m_SellList.size(), 1u);  // no list sent in its place
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "\"aSell\" is no list"));
  EXPECT_EQ(event->m_BuyList.size(), 1u);
  EXPECT_EQ(event->m_RewardList.size(), 1u);
  EXPECT_EQ(event->m_LabelList.size(), 2u);
  EXPECT_EQ(Data::m_Event.size(), 2u);

  Data::m_NewEvents = false;
  Merge(R"({"aEvent":[]})");
  // Even an empty event list raises the flag, although no event changed.
  EXPECT_TRUE(Data::m_NewEvents);
  EXPECT_EQ(Data::m_Event.size(), 2u);  // never removed
}

// These lists have no merge key: a list that is sent takes the place of the old one, even when it
// is empty.
TEST_F(ParseWorldRecordsTest, BannersAndIconListsAreReplacedWhole) {
  // Set to a value other than the start so that a reset during the replacement would be noticed.
  Data::m_ShowPosition = 3;
  Merge(R"({"aShow":[{"type":"link","target_android":"https://a","target_ios":"https://i","img_source":"promo",
                      "img_color":"#F00","img_path":["b1","b2"],"text_de":"Hallo","text_en":"Hello",
                      "text_anchor":"UpperLeft","font_size":"30","font_style":"Bold","font_color":"#000"},
                     {"type":"duel"}],
            "aUserIcon":["h01","e02"],"aGuildIcon":[3]})");
  ASSERT_EQ(Data::m_Show.size(), 2u);
  // Refers to a record held by m_Show, so it is read only before the later merge empties that
  // list.
  const DataShow& banner = *Data::m_Show[0];
  EXPECT_EQ(banner.m_Type, "link");
  EXPECT_EQ(banner.m_TargetIos, "https://i");
  EXPECT_EQ(banner.m_ImgSource, "promo");
  EXPECT_EQ(banner.m_ImgPath, (std::vector<std::string>{"b1", "b2"}));
  EXPECT_EQ(banner.m_TextAnchor, "UpperLeft");
  EXPECT_EQ(banner.m_FontSize, 30);
  EXPECT_EQ(banner.m_FontColor, "#000");
  const DataShow& plain = *Data::m_Show[1];
  EXPECT_EQ(plain.m_ImgSource, "Resource");  // a bundle name, not the app's resources
  EXPECT_TRUE(plain.m_ImgPath.empty());
  EXPECT_EQ(plain.m_FontSize, 48);
  EXPECT_EQ(plain.m_ImgPathPosition, -1);
  EXPECT_EQ(Data::m_ShowPosition, 3);
  EXPECT_EQ(Data::m_UserIcon, (std::vector<std::string>{"h01", "e02"}));
  EXPECT_EQ(Data::m_GuildIcon, (std::vector<std::string>{"3"}));

  Merge(R"({"aShow":[],"aUserIcon":[],"aGuildIcon":"3"})");
  EXPECT_TRUE(Data::m_Show.empty());
  EXPECT_TRUE(Data::m_UserIcon.empty());
  // A text in place of a list is ignored, so the one icon from the first reply is still there.
  EXPECT_EQ(Data::m_GuildIcon.size(), 1u);
}

// Tavern tasks are rebuilt from each list sent, and the dice game becomes a new record, so a
// holder of the old game sees no change.
TEST_F(ParseWorldRecordsTest, TavernTasksAreMadeFromTheirObjectsAndTheDiceGameIsReplaced) {
  Merge(R"({"aTavernTask":[{"id":9},{"id":-2,"ts":-30,"duration":600,"active":1,"base_id":2200,"item_id":5,
                            "amount":3,"reward_id3":7,"reward_amount3":2}],
            "TavernRaradoved":{"id":4,"result":2,"points1":6,"points2":9,
                               "aMove2":[{"d1":3,"d2":5},{"d1":1,"d2":1,"no":123}]}})");
  ASSERT_EQ(Data::m_TavernTask.size(), 2u);
  const DataTavernTask& unstarted = *Data::m_TavernTask[0];
  EXPECT_EQ(unstarted.m_Id, 9);
  EXPECT_EQ(unstarted.m_Active, 0);
  EXPECT_EQ(unstarted.m_Amount, 0);
  EXPECT_EQ(unstarted.m_Timestamp, kMinTime);  // no "ts": the zero time, not now
  const DataTavernTask& running = *Data::m_TavernTask[1];
  EXPECT_EQ(running.m_Id, -2);
  EXPECT_EQ(running.m_Timestamp, In(-30));
  EXPECT_EQ(running.m_Duration, 600);
  EXPECT_EQ(running.m_ItemId, 5);
  EXPECT_EQ(running.m_RewardAmount3, 2);

  // Keeps the first game alive past its replacement, so that it can be compared afterwards.
  const std::shared_ptr<DataTavernRaradoved> game = Data::m_TavernRaradoved;
  EXPECT_EQ(game->m_Id, 4);
  EXPECT_EQ(game->m_Result, 2);
  // The side numbered 2 is the player: "points2" and "aMove2" land in the player's fields. No
  // "aMove1" was sent, so the opponent has no moves.
  EXPECT_EQ(game->m_PlayerPoints, 9);
  EXPECT_TRUE(game->m_OpponentMoves.empty());
  ASSERT_EQ(game->m_PlayerMoves.size(), 2u);
  // A move without "no" gets number 0 and is not dropped.
  EXPECT_EQ(game->m_PlayerMoves[0]->m_Number, 0);
  EXPECT_EQ(game->m_PlayerMoves[1]->m_Number, 123);

  Merge(R"({"aTavernTask":[{"id":1}],"TavernRaradoved":{"id":5}})");
  ASSERT_EQ(Data::m_TavernTask.size(), 1u);
  EXPECT_EQ(Data::m_TavernTask[0]->m_Id, 1);
  EXPECT_NE(Data::m_TavernRaradoved, game);  // a new record; the old one stays whole
  EXPECT_EQ(Data::m_TavernRaradoved->m_Id, 5);
  EXPECT_EQ(Data::m_TavernRaradoved->m_Result, 0);
  EXPECT_EQ(game->m_Id, 4);

  // Neither null nor a value of the wrong type counts as an update, so the task and the game from
  // the reply before both stay.
  Merge(R"({"aTavernTask":null,"TavernRaradoved":[]})");
  EXPECT_EQ(Data::m_TavernTask.size(), 1u);
  EXPECT_EQ(Data::m_TavernRaradoved->m_Id, 5);
}

}  // namespace
