/*
 * Merges JSON answers and checks the result records they leave in Data's static members. The chest
 * result is a list rebuilt from the rows sent, while the mission, task, present and raid results
 * are single objects that stay alive, are reset to defaults and then refilled. Within a test a
 * sparser or malformed record follows an earlier one, so a value left over from the first merge,
 * or one wrongly wiped, shows up as a failure.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "state/data.h"
#include "tests/net/parse_fixture.h"

namespace {

using ResultTest = ParseTest;

// The cases run on the same state in turn: two rows, then none, then one. The check after the loop
// relies on the last case having left exactly one row, with base id 31.
TEST_F(ResultTest, ChestResultsHoldTheRowsOfTheLastList) {
  struct Case {
    const char* value;
    std::vector<std::array<int32_t, 3>> rows;  // base id, amount, mailbox
  };
  const Case cases[] = {
      {R"([{"base_id":21,"amount":2,"mailbox":1},{"base_id":1,"amount":500}])", {{21, 2, 1}, {1, 500, 0}}},
      // Nothing won: no row at all, so the result screens close rather than show an empty one.
      {"[]", {}},
      // One row sent as the object itself.
      {R"({"base_id":31,"amount":4})", {{31, 4, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    Merge(std::string(R"({"ResultListChest":)") + c.value + "}");
    // ASSERT and not EXPECT, because the loop below indexes m_ResultChest up to the expected count
    // and would read past its end if rows were missing.
    ASSERT_EQ(Data::m_ResultChest.size(), c.rows.size());
    for (size_t i = 0; i < c.rows.size(); ++i) {
      const DataResultChest& row = *Data::m_ResultChest[i];
      EXPECT_EQ((std::array<int32_t, 3>{row.m_BaseId, row.m_Amount, row.m_Mailbox}), c.rows[i]);
    }
  }

  // A value that is neither keeps the last result.
  Merge(R"({"ResultListChest":"none"})");
  ASSERT_EQ(Data::m_ResultChest.size(), 1u);
  EXPECT_EQ(Data::m_ResultChest[0]->m_BaseId, 31);
  EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, "\"ResultListChest\" is no list"));
}

TEST_F(ResultTest, AMissionResultIsResetAndRefilledInPlace) {
  Merge(R"({"ResultMission":{"base_id":7,"victory":1,"log":"1,2,3;4","enemy_id":9,
      "aHero":[{"id":10,"gain_lvl":1,"gain_exp":300,"hp_diff":-20},{"id":-1}],
      "aReward":[{"base_id":1,"amount":250},{"base_id":31,"amount":1}]}})");
  // Holding the pointer lets the second merge be checked for identity, not just for equal
  // contents.
  const std::shared_ptr<DataResultMission> shown = Data::m_ResultMission;
  EXPECT_EQ(shown->m_BaseId, 7);
  EXPECT_TRUE(shown->m_Victory);
  EXPECT_EQ(shown->m_Log, "1,2,3;4");
  EXPECT_EQ(shown->m_EnemyId, 9);
  ASSERT_EQ(shown->m_Hero.size(), 2u);
  EXPECT_EQ(shown->m_Hero[0]->m_GainExp, 300);
  EXPECT_EQ(shown->m_Hero[0]->m_LifeDiff, -20);
  // A hero row with id -1 stays in the list with its sign; it is not dropped as empty.
  EXPECT_EQ(shown->m_Hero[1]->m_Id, -1);
  ASSERT_EQ(shown->m_Reward.size(), 2u);
  EXPECT_EQ(shown->m_Reward[1]->m_BaseId, 31);

  // The same record, so a report holding it reads the new mission; no reward list means none.
  Merge(R"({"ResultMission":{"base_id":8,"victory":2,"aHero":[{"id":11}]}})");
  ASSERT_EQ(Data::m_ResultMission, shown);
  EXPECT_EQ(shown->m_BaseId, 8);
  // The second record sends "victory":2, so the flag is set by 1 and not by just any non-zero
  // number.
  EXPECT_FALSE(shown->m_Victory);
  EXPECT_EQ(shown->m_Log, "");
  EXPECT_EQ(shown->m_EnemyId, 0);
  ASSERT_EQ(shown->m_Hero.size(), 1u);
  EXPECT_EQ(shown->m_Hero[0]->m_Id, 11);
  EXPECT_TRUE(shown->m_Reward.empty());
}

TEST_F(ResultTest, TaskPresentAndRaidResultsAreResetAndRefilled) {
  Merge(R"({"ResultTask":{"id":3,"mailbox":1,"gain_exp":40,"gain_lvl":1,
              "item":{"base_id":101,"amount":2,"quality":55,"mp":1,"attr_id3":13,"attr_value3":6}},
            "ResultPresent":{"present_id":12,"mailbox":1,"item":{"base_id":21,"amount":3}},
            "ResultRaid":{"hero_id1":10,"hero_id2":11,"hero_id3":-1,"log":"x","dmg_att1":100,"dmg_att2":200,
                          "dmg_att3":300,"dmg_sum":600}})");
  const std::shared_ptr<DataResultTask> task = Data::m_ResultTask;
  const std::shared_ptr<DataResultPresent> present = Data::m_ResultPresent;
  const std::shared_ptr<DataResultRaid> raidShown = Data::m_ResultRaid;
  const std::shared_ptr<DataItem> crafted = Data::m_ResultTask->m_Item;
  EXPECT_EQ(Data::m_ResultTask->m_Id, 3);
  EXPECT_EQ(Data::m_ResultTask->m_GainLevel, 1);
  EXPECT_EQ(crafted->m_Quality, 55);
  // Attribute keys count from 1 and the arrays from 0, so "attr_id3" lands at index 2.
  EXPECT_EQ(crafted->m_AttributeId[2], 13);
  EXPECT_EQ(crafted->m_AttributeValue[2], 6);
  EXPECT_EQ(Data::m_ResultPresent->m_PresentId, 12);
  EXPECT_EQ(Data::m_ResultPresent->m_Item->m_Amount, 3);
  EXPECT_EQ(Data::m_ResultRaid->m_HeroId, (std::array<int64_t, 3>{10, 11, -1}));
  EXPECT_EQ(Data::m_ResultRaid->m_DamageSum, 600);

  // An empty object is still a valid record: "ResultPresent":{} resets the present to its defaults
  // rather than leaving it alone.
  Merge(R"({"ResultTask":{"id":4},"ResultPresent":{},"ResultRaid":{"hero_id1":10,"dmg_att1":100}})");
  EXPECT_EQ(Data::m_ResultTask, task);
  EXPECT_EQ(Data::m_ResultPresent, present);
  EXPECT_EQ(Data::m_ResultRaid, raidShown);
  // The crafted item is a new object: a screen that kept the old one keeps showing it.
  EXPECT_EQ(Data::m_ResultTask->m_Mailbox, 0);
  EXPECT_EQ(Data::m_ResultTask->m_Item->m_BaseId, 0);
  EXPECT_NE(Data::m_ResultTask->m_Item, crafted);
  EXPECT_EQ(crafted->m_BaseId, 101);
  EXPECT_EQ(Data::m_ResultPresent->m_PresentId, 0);
  EXPECT_EQ(Data::m_ResultPresent->m_Item->m_BaseId, 0);
  const DataResultRaid& raid = *Data::m_ResultRaid;
  EXPECT_EQ(raid.m_HeroId, (std::array<int64_t, 3>{10, 0, 0}));
  EXPECT_EQ(raid.m_DamageAttack1, 100);
  // The sum is read from "dmg_sum" and not added up by the parser: with only "dmg_att1":100 sent
  // it stays 0.
  EXPECT_EQ(raid.m_DamageAttack2 + raid.m_DamageAttack3 + raid.m_DamageSum, 0);
  EXPECT_EQ(raid.m_Log, "");
}

TEST_F(ResultTest, AResultThatIsNoObjectKeepsTheLastOne) {
  Merge(R"({"ResultTask":{"id":3},"ResultMission":{"base_id":7}})");
  // The empty array is refused here, although the same value is a valid, empty result for
  // "ResultListChest".
  Merge(R"({"ResultTask":[],"ResultMission":5})");
  EXPECT_EQ(Data::m_ResultTask->m_Id, 3);
  EXPECT_EQ(Data::m_ResultMission->m_BaseId, 7);
  EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, "\"ResultMission\" is no object"));
}

}  // namespace
