/*
 * Checks that the result records shown after raids, chests, missions, tasks and presents can be
 * reset and used again. Plain values go back to zero or empty. Lists are emptied in place, while
 * an item record is exchanged for a new one, so an item still on show keeps its contents.
 */
#include "state/data_result.h"

#include "state_fixture.h"

namespace {

class DataResultTest : public StateTest {};

TEST_F(DataResultTest, ResetsGiveTheNewState) {
  DataResultRaid raid;
  raid.m_HeroId = {4, 5, 6};
  raid.m_DamageAttack2 = 30;
  raid.m_DamageSum = 30;
  raid.m_Log = "1,2;3";
  raid.Reset();
  EXPECT_EQ(raid.m_HeroId, (std::array<int64_t, 3>{0, 0, 0}));
  EXPECT_EQ(raid.m_DamageAttack2, 0);
  EXPECT_EQ(raid.m_DamageSum, 0);
  EXPECT_EQ(raid.m_Log, "");

  DataResultChest chest;
  chest.m_BaseId = 21;
  chest.m_Mailbox = 1;
  chest.Reset();
  EXPECT_EQ(chest.m_BaseId, 0);
  EXPECT_EQ(chest.m_Mailbox, 0);
}

TEST_F(DataResultTest, MissionResetEmptiesTheListsAScreenHolds) {
  DataResultMission result;
  result.m_Victory = true;
  result.m_EnemyId = 3;
  result.m_Hero.push_back(std::make_shared<DataResultMissionHero>());
  result.m_Reward.push_back(std::make_shared<DataResultMissionReward>());
  // References to the record's own lists, as a screen would hold them; they must read as empty
  // after the reset.
  const auto& shownHeroes = result.m_Hero;
  const auto& shownRewards = result.m_Reward;
  result.Reset();
  EXPECT_TRUE(shownHeroes.empty());
  EXPECT_TRUE(shownRewards.empty());
  EXPECT_FALSE(result.m_Victory);
  EXPECT_EQ(result.m_EnemyId, 0);
}

TEST_F(DataResultTest, ItemResetsGiveANewItemAndTheOldOneStaysShown) {
  DataResultTask task;
  task.m_Item->m_BaseId = 300;
  task.m_GainExp = 5;
  std::shared_ptr<DataItem> shown = task.m_Item;
  task.Reset();
  EXPECT_EQ(shown->m_BaseId, 300);
  // The old item is still owned by shown, so its address can't be given to the new one and
  // comparing pointers is reliable.
  EXPECT_NE(task.m_Item, shown);
  EXPECT_EQ(task.m_Item->m_BaseId, 0);
  EXPECT_EQ(task.m_GainExp, 0);

  DataResultPresent present;
  present.m_PresentId = 8;
  shown = present.m_Item;
  present.Reset();
  EXPECT_EQ(present.m_PresentId, 0);
  EXPECT_NE(present.m_Item, shown);
}

}  // namespace
