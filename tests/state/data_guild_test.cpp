/*
 * Checks the guild records: the values they start with, the comparison and copying of raid plans,
 * and the resets of guild info, raid and weekly tasks. Raid plans are cloned, changed in one field
 * and compared with the source. The reset tests fill a record, reset it and expect empty lists,
 * zero values and, where there is a timestamp, the current time of the test clock.
 */
#include "state/data_guild.h"

#include "state_fixture.h"

namespace {

class DataGuildTest : public StateTest {};

TEST_F(DataGuildTest, NewGuildStartsWithExperienceOneAndTimesNow) {
  DataGuild guild;
  EXPECT_EQ(guild.m_Exp, 1);
  EXPECT_EQ(guild.m_SummonTimestamp, kStart);
  EXPECT_EQ(guild.m_ShopTimestamp, kStart);
  // A new exchange already owns an item record, so m_Item can be followed at once.
  EXPECT_EQ(DataGuildExchange().m_Item->m_Amount, 0);
}

TEST_F(DataGuildTest, RaidPlanCloneEqualityAndReset) {
  DataGuildRaidPlan plan(3);
  EXPECT_EQ(plan.m_Entry, 3);
  EXPECT_FALSE(plan.m_Active);
  EXPECT_EQ(plan.m_BaseId, 1);
  EXPECT_EQ(plan.m_TimeStart, 1080);
  auto copy = plan.Clone();
  EXPECT_TRUE(copy->IsEqual(plan));

  // Any single change makes them differ.
  bool DataGuildRaidPlan::*days[] = {&DataGuildRaidPlan::m_Day0, &DataGuildRaidPlan::m_Day1,
                                     &DataGuildRaidPlan::m_Day2, &DataGuildRaidPlan::m_Day3,
                                     &DataGuildRaidPlan::m_Day4, &DataGuildRaidPlan::m_Day5,
                                     &DataGuildRaidPlan::m_Day6, &DataGuildRaidPlan::m_Active};
  // Each pass flips one flag on a fresh clone, so exactly one field differs and a field left out
  // of IsEqual is caught by itself.
  for (auto day : days) {
    auto edited = plan.Clone();
    (*edited).*day = !(plan.*day);
    EXPECT_FALSE(edited->IsEqual(plan));
  }
  // The number fields get the same treatment, each raised by one on its own clone.
  for (int32_t DataGuildRaidPlan::*field :
       {&DataGuildRaidPlan::m_Entry, &DataGuildRaidPlan::m_BaseId, &DataGuildRaidPlan::m_TimeStart}) {
    auto edited = plan.Clone();
    (*edited).*field += 1;
    EXPECT_FALSE(edited->IsEqual(plan));
  }

  copy->m_Active = true;
  copy->m_Day4 = false;
  copy->m_TimeStart = 60;
  copy->Reset();
  // Reset also drops the entry number, from 3 to 0, which is why the comparison below is with plan
  // 0 and not with the source plan.
  EXPECT_EQ(copy->m_Entry, 0);
  EXPECT_TRUE(copy->IsEqual(DataGuildRaidPlan(0)));
}

TEST_F(DataGuildTest, ResetsEmptyTheSameLists) {
  DataGuildInfo info;
  info.m_Name = "Wolves";
  info.m_MembersMax = 20;
  info.m_Members.push_back(std::make_shared<DataGuildMember>());
  const auto* members = &info.m_Members;
  info.Reset();
  EXPECT_EQ(&info.m_Members, members);
  EXPECT_TRUE(info.m_Members.empty());
  EXPECT_EQ(info.m_Name, "");
  EXPECT_EQ(info.m_MembersMax, 0);

  DataRaid raid;
  raid.m_Life = 5;
  raid.m_Logs.push_back(std::make_shared<DataRaidLog>());
  // Moves the clock away from the time the raid was made; otherwise a Reset that left the
  // timestamp alone would pass too.
  Advance(10);
  raid.Reset();
  EXPECT_EQ(raid.m_Life, 0);
  EXPECT_TRUE(raid.m_Logs.empty());
  EXPECT_EQ(raid.m_Timestamp, Now());

  DataGuildTask task;
  task.m_Week = 12;
  task.m_Tasks.push_back(std::make_shared<DataGuildTaskElement>());
  task.m_Rewards.push_back(std::make_shared<DataGuildTaskReward>());
  task.Reset();
  EXPECT_EQ(task.m_Week, 0);
  EXPECT_TRUE(task.m_Tasks.empty());
  EXPECT_TRUE(task.m_Rewards.empty());
  EXPECT_EQ(task.m_Timestamp, Now());
}

}  // namespace
