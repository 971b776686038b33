/*
 * Checks how tavern tasks and dice games are read from JSON and what they hold when made without
 * it. Each test parses a text into the fixture's document and hands the root value to a
 * constructor. Numbers may arrive as strings, missing keys give zero, and unusable list elements
 * are skipped with a warning.
 */
#include "state/data_tavern.h"

#include "platform/engine/log.h"
#include "state_fixture.h"

namespace {

class DataTavernTest : public StateTest {
 protected:
  // The document is a fixture member so that it outlives the value returned from it. A parse error
  // is reported but doesn't stop the test.
  platform::JsonValue Parse(const std::string& text) {
    EXPECT_TRUE(doc.Parse(text)) << text;
    return doc.Root();
  }
  platform::JsonDocument doc;
};

TEST_F(DataTavernTest, TaskReadsEveryKeyItHas) {
  // Mixes plain numbers with numbers in strings: "2" reads as 2, "1,000" as 1000 with its
  // separator dropped, and "3.0" as 3.
  DataTavernTask task(Parse(R"({"id":-9,"quality":"2","duration":3600,"active":1,"ts":-60,"base_id":2200,
      "region_id":3,"mission_id":31,"monster_id":4,"item_id":300,"artisan_id":2,"amount":"1,000","name":11,
      "text1":12,"text2":0,"done":7,"reward_id1":1,"reward_amount1":50,"reward_id2":19,"reward_amount2":2,
      "reward_id3":2,"reward_amount3":"3.0"})"));
  EXPECT_EQ(task.m_Id, -9);
  EXPECT_EQ(task.m_Quality, 2);
  EXPECT_EQ(task.m_Duration, 3600);
  EXPECT_EQ(task.m_Active, 1);
  // The "ts" key counts seconds from now, so -60 is one minute before kStart.
  EXPECT_EQ(task.m_Timestamp, kStart - std::chrono::seconds(60));
  EXPECT_EQ(task.m_BaseId, 2200);
  EXPECT_EQ(task.m_RegionId, 3);
  EXPECT_EQ(task.m_MissionId, 31);
  EXPECT_EQ(task.m_MonsterId, 4);
  EXPECT_EQ(task.m_ItemId, 300);
  EXPECT_EQ(task.m_ArtisanId, 2);
  EXPECT_EQ(task.m_Amount, 1000);
  EXPECT_EQ(task.m_Name, 11);
  EXPECT_EQ(task.m_Text1, 12);
  EXPECT_EQ(task.m_Text2, 0);
  EXPECT_EQ(task.m_Done, 7);
  EXPECT_EQ(task.m_RewardId1, 1);
  EXPECT_EQ(task.m_RewardAmount1, 50);
  EXPECT_EQ(task.m_RewardId2, 19);
  EXPECT_EQ(task.m_RewardAmount2, 2);
  EXPECT_EQ(task.m_RewardId3, 2);
  EXPECT_EQ(task.m_RewardAmount3, 3);
}

TEST_F(DataTavernTest, TaskWithOnlyAnIdStartsAtTheSmallestTime) {
  DataTavernTask task(Parse(R"({"id":9})"));
  EXPECT_EQ(task.m_Id, 9);
  EXPECT_EQ(task.m_Active, 0);
  EXPECT_EQ(task.m_Amount, 0);
  // Without a "ts" key the time is the smallest one, not now, so such a task differs from one made
  // without JSON.
  EXPECT_EQ(task.m_Timestamp, kMinTime);
  // Made without JSON it starts now.
  EXPECT_EQ(DataTavernTask().m_Timestamp, kStart);
  // Something that is no object gives an empty task.
  EXPECT_EQ(DataTavernTask(Parse("[1,2]")).m_Id, 0);
}

TEST_F(DataTavernTest, DiceGameReadsBothMoveLists) {
  // Has to exist before the game is built, because the warning is logged in the constructor.
  platform::LogCapture log;
  // Number 1 in the keys is the opponent and 2 the player. There is no "aMove1", so the opponent's
  // list stays empty.
  DataTavernRaradoved game(Parse(R"({"id":5,"result":2,"points1":"12","points2":20,
      "aMove2":[{"d1":3,"d2":5},{"d1":6,"d2":6,"no":123},"junk"]})"));
  EXPECT_EQ(game.m_Id, 5);
  EXPECT_EQ(game.m_Result, 2);
  EXPECT_EQ(game.m_OpponentPoints, 12);
  EXPECT_EQ(game.m_PlayerPoints, 20);
  EXPECT_TRUE(game.m_OpponentMoves.empty());
  // An element that is no move is skipped with a warning rather than shown as a throw of zeros.
  ASSERT_EQ(game.m_PlayerMoves.size(), 2u);
  EXPECT_EQ(game.m_PlayerMoves[0]->m_Dice2, 5);
  // The first move has no "no" key and reads as 0.
  EXPECT_EQ(game.m_PlayerMoves[0]->m_Number, 0);
  EXPECT_EQ(game.m_PlayerMoves[1]->m_Number, 123);
  EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, "\"aMove2\" is no object"));

  // Neither the 2 from the JSON nor the 0 of a new game, so the check below proves that Clear left
  // this field alone.
  game.m_Result = 1;
  game.Clear();
  EXPECT_EQ(game.m_Id, 0);
  EXPECT_EQ(game.m_PlayerPoints, 0);
  EXPECT_TRUE(game.m_PlayerMoves.empty());
  EXPECT_EQ(game.m_Result, 1);  // kept
  EXPECT_EQ(DataTavernRaradoved().m_Result, 0);
}

}  // namespace
