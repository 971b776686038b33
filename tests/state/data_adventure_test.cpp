/*
 * Checks the dungeon adventure records: what adding an item to a bag does to an entry already
 * there, which values the constructors leave in monsters, decorations and tasks, and what a
 * dungeon reset empties. The records are built directly and their public fields compared. New
 * records take their timestamp from the test clock, which stands at kStart.
 */
#include "state/data_adventure.h"

#include "state_fixture.h"

namespace {

class DataAdventureTest : public StateTest {};

TEST_F(DataAdventureTest, BagAmountsAreReplacedNotAdded) {
  DataAdventure run;
  EXPECT_EQ(run.m_Timestamp, kStart);
  run.AddItem(5, 3);
  // The same id again overwrites the 3 with 2; adding up would give 5.
  run.AddItem(5, 2);
  run.AddItem(6, 1);
  EXPECT_EQ(run.m_Bag, (std::map<int32_t, int32_t>{{5, 2}, {6, 1}}));
}

TEST_F(DataAdventureTest, MonstersFightWithOnesByDefault) {
  // One monster from each constructor, with none, three and five arguments, so the fighting values
  // can't depend on which one was used.
  for (const DataDungeonMonster& m : {DataDungeonMonster(), DataDungeonMonster(2, 3, 9), DataDungeonMonster(2, 3, 9, 40, 2)}) {
    EXPECT_EQ(m.m_Type, 1);
    EXPECT_EQ(m.m_Life, 1);
    for (int32_t v : {m.m_Dmg1, m.m_Dmg2, m.m_Dmg3, m.m_Arm1, m.m_Arm2, m.m_Arm3}) EXPECT_EQ(v, 1);
  }
  DataDungeonMonster loot(2, 3, 9, 40, 2);
  EXPECT_EQ(loot.m_X, 2);
  EXPECT_EQ(loot.m_Id, 9);
  EXPECT_EQ(loot.m_BaseId, 40);
  EXPECT_EQ(loot.m_Amount, 2);
  DataDungeonDecoration deco(1, 2, 3, 4);
  EXPECT_EQ(deco.m_Type, 4);
  EXPECT_EQ(deco.m_BaseId, 0);
  EXPECT_EQ(DataDungeonTask(3, 10).m_Value, 0);
}

TEST_F(DataAdventureTest, DungeonResetKeepsTheHeroSnapshot) {
  DataDungeon dungeon;
  EXPECT_FALSE(dungeon.m_Map);
  EXPECT_EQ(dungeon.m_Hero->m_SkillCooldown, 100);
  dungeon.m_Id = 4;
  dungeon.m_Size = 2;
  dungeon.m_Map = std::vector<int32_t>{1, 0, 1, 1};
  dungeon.m_MonsterList.push_back(std::make_shared<DataDungeonMonster>());
  dungeon.m_DecorationList.push_back(std::make_shared<DataDungeonDecoration>());
  dungeon.m_TaskList.push_back(std::make_shared<DataDungeonTask>(1, 5));
  dungeon.m_Hero->m_Life = 70;
  dungeon.m_Hero->m_SkillCooldown = 20;
  // A second owner of the hero record. It shows that Reset works on the same object, setting life
  // from 70 to 0 and the cooldown from 20 back to 100.
  auto hero = dungeon.m_Hero;

  dungeon.Reset();
  EXPECT_FALSE(dungeon.m_Map);
  EXPECT_EQ(dungeon.m_Id, 0);
  EXPECT_EQ(dungeon.m_Size, 0);
  EXPECT_TRUE(dungeon.m_MonsterList.empty());
  EXPECT_TRUE(dungeon.m_DecorationList.empty());
  EXPECT_TRUE(dungeon.m_TaskList.empty());
  EXPECT_EQ(dungeon.m_Hero, hero);
  EXPECT_EQ(hero->m_Life, 0);
  EXPECT_EQ(hero->m_SkillCooldown, 100);
}

}  // namespace
