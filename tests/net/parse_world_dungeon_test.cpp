/*
 * Checks how a "Dungeon" record becomes the level in Data::m_Dungeon. Its "data" string expands to
 * one integer per cell, four per character, laid out in rows of m_Size. Each record object resets
 * the level in place before filling it, which is why a test may keep a reference to the level
 * across merges. A bad size or start position refuses the whole level and leaves it empty, while a
 * bad monster position costs only that monster.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "state/data.h"
#include "tests/net/parse_world_fixture.h"

namespace {

using platform::LogLevel;
using Cells = std::vector<int32_t>;

class ParseDungeonTest : public test_support::ParseWorldTest {
 protected:
  // The data is pasted into the JSON text unescaped, so it must not contain quotes or backslashes.
  void MergeLevel(int size, const std::string& data) {
    Merge(R"({"Dungeon":{"size":)" + std::to_string(size) + R"(,"data":")" + data + R"("}})");
  }
  // value() throws when the level has no map, so a missing map fails the test rather than being
  // read as an empty one. The reference points into the current level and must not be used across
  // a merge.
  static const Cells& Map() { return Data::m_Dungeon->m_Map.value(); }
};

TEST_F(ParseDungeonTest, CellMapIsReadRowByRowHighestBitFirst) {
  MergeLevel(4, "0e30");
  ASSERT_TRUE(Data::m_Dungeon->m_Map.has_value());
  // Row 1 is e (1110), row 2 is 3 (0011); lowest bit first would give 0111 and 1100.
  const Cells expected = {0, 0, 0, 0,  //
                          1, 1, 1, 0,  //
                          0, 0, 1, 1,  //
                          0, 0, 0, 0};
  EXPECT_EQ(Map(), expected);
  const DataDungeon& level = *Data::m_Dungeon;
  // A cell's index is y * m_Size + x: (3,2) is 2 * 4 + 3 = 11, the last bit of the digit 3, hence
  // open. The mirrored cell (0,2) is index 8 and closed, so a reversed bit order would fail both
  // checks.
  auto open = [&](int x, int y) { return Map()[static_cast<size_t>(y * level.m_Size + x)] == 1; };
  EXPECT_TRUE(open(0, 1));
  EXPECT_FALSE(open(3, 1));
  EXPECT_FALSE(open(0, 2));
  EXPECT_TRUE(open(3, 2));
}

TEST_F(ParseDungeonTest, EachCharacterGivesFourCells) {
  struct Case {
    const char* data;
    Cells cells;
  };
  // A character outside 0-9 and a-f still takes up four closed cells, so the digits after it keep
  // their places: in "9Z5" the 5 fills cells 8 to 11.
  const Case cases[] = {
      {"8", {1, 0, 0, 0}},
      {"1", {0, 0, 0, 1}},
      {"7", {0, 1, 1, 1}},
      {"e", {1, 1, 1, 0}},
      {"F", {0, 0, 0, 0}},  // upper case carries no cells
      {"A", {0, 0, 0, 0}},
      {"g", {0, 0, 0, 0}},
      {"af", {1, 0, 1, 0, 1, 1, 1, 1}},
      {"f0a", {1, 1, 1, 1, 0, 0, 0, 0, 1, 0, 1, 0}},
      {"9Z5", {1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 1}},  // decoding goes on after a bad character
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data);
    // Size 0 needs no cells, so nothing is padded and the map length is exactly four times the
    // number of characters.
    MergeLevel(0, c.data);
    ASSERT_TRUE(Data::m_Dungeon->m_Map.has_value());
    EXPECT_EQ(Map(), c.cells);
  }
}

TEST_F(ParseDungeonTest, ShortMapsArePaddedWithClosedCells) {
  struct Case {
    int size;
    std::string data;
    size_t cells;
    bool warned;
  };
  // The length needed is size * size cells, rounded up to whole digits of four. Size 3 needs 9
  // cells, so 3 digits and 12 cells; size 10 needs 100 cells, so 25 digits. Twenty digits give
  // only 80 cells, and the other 20 are added closed with a warning. A longer string is kept
  // whole.
  const Case cases[] = {
      {3, "fff", 12, false},                     // cells 9 to 11 are not part of the level
      {10, std::string(25, 'f'), 100, false},
      {10, std::string(26, 'f'), 104, false},     // the last four are ignored
      {10, std::string(20, 'f'), 100, true},
      {3, "f", 12, true},                        // padded to whole digits
      {2, "", 4, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    SCOPED_TRACE(c.data);
    // Without this, a warning from an earlier case would satisfy the check of a later one.
    log.Clear();
    MergeLevel(c.size, c.data);
    ASSERT_EQ(Map().size(), c.cells);
    // The data consists of "f" only, so every cell that was sent is open and any closed cell must
    // come from padding.
    const size_t sent = c.data.size() * 4;
    for (size_t i = 0; i < c.cells; ++i) EXPECT_EQ(Map()[i], i < sent ? 1 : 0) << i;
    EXPECT_EQ(log.Contains(LogLevel::Warning, "the missing cells are closed"), c.warned);
  }
}

TEST_F(ParseDungeonTest, MapPresenceFollowsTheDataKey) {
  // With no size the level needs no cells, so a missing "data" key leaves the map absent. An empty
  // string instead gives a map that is present but has no cells, and callers can tell the two
  // apart.
  Merge(R"({"Dungeon":{"id":2}})");
  EXPECT_FALSE(Data::m_Dungeon->m_Map.has_value());
  Merge(R"({"Dungeon":{"data":""}})");
  ASSERT_TRUE(Data::m_Dungeon->m_Map.has_value());
  EXPECT_TRUE(Map().empty());
  // A level that needs cells but has no map gets a closed one rather than none.
  Merge(R"({"Dungeon":{"size":3}})");
  EXPECT_EQ(Map(), Cells(12, 0));
}

TEST_F(ParseDungeonTest, ASizeOutsideZeroToHundredIsRefusedAndLeavesNoLevelToPlay) {
  for (const char* size : {"-1", "101", "100000"}) {
    SCOPED_TRACE(size);
    // A valid level is merged first, so that the refusal has something to wipe: four open cells, a
    // start position, a task and a hero.
    Merge(R"({"Dungeon":{"id":8,"size":2,"data":"f","start_x":1,"aTask":[{"id":1,"amount":2}],
                         "hero":{"life":40}}})");
    log.Clear();
    // The size comes last in the object, behind the id, data and hero, and still none of those
    // values may stick.
    Merge(std::string(R"({"Dungeon":{"id":9,"data":"0","hero":{"life":50},"size":)") + size + "}}");
    EXPECT_TRUE(log.Contains(LogLevel::Error, std::string("size ") + size));
    // Nothing of the previous run's level is left to be played instead.
    const DataDungeon& level = *Data::m_Dungeon;
    EXPECT_EQ(level.m_Id, 0);
    EXPECT_EQ(level.m_Size, 0);
    EXPECT_FALSE(level.m_Map.has_value());
    EXPECT_EQ(level.m_StartX, 0);
    EXPECT_TRUE(level.m_TaskList.empty());
    // The hero object survives a refusal and is only reset, so it can still be dereferenced.
    EXPECT_EQ(level.m_Hero->m_Life, 0);
  }
  // The upper bound is included: 100 * 100 cells are 10000, which takes 2500 digits.
  MergeLevel(100, std::string(2500, 'f'));
  EXPECT_EQ(Data::m_Dungeon->m_Size, 100);
  EXPECT_EQ(Map().size(), 10000u);
}

TEST_F(ParseDungeonTest, PositionsOutsideTheMapRefuseTheLevelOrSkipTheMonster) {
  // For size 4 the valid coordinates are 0 to 3, so 4 and -1 are the nearest misses on either
  // side. The smallest 32-bit integer is included because multiplying it by the size to get a cell
  // index would overflow; a range check has to come first.
  for (const char* start : {R"("start_x":4,"start_y":0)", R"("start_x":0,"start_y":4)", R"("start_x":-1,"start_y":2)",
                            R"("start_x":2,"start_y":-2147483648)"}) {
    SCOPED_TRACE(start);
    log.Clear();
    Merge(std::string(R"({"Dungeon":{"id":5,"size":4,"data":"ffff","aTask":[{"id":1}],)") + start + "}}");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "lies outside the level of size 4; the level is refused"));
    EXPECT_EQ(Data::m_Dungeon->m_Id, 0);
    EXPECT_EQ(Data::m_Dungeon->m_Size, 0);
    EXPECT_FALSE(Data::m_Dungeon->m_Map.has_value());
    EXPECT_TRUE(Data::m_Dungeon->m_TaskList.empty());
  }

  log.Clear();
  // The start at 3,3 is the last valid corner. Monsters 2, 3 and 5 each break one bound and are
  // dropped with a warning apiece, while 1 and 4 stay in the order sent.
  Merge(R"({"Dungeon":{"id":5,"size":4,"data":"ffff","start_x":3,"start_y":3,
                       "aMonster":[{"id":1,"x":0,"y":0},{"id":2,"x":4,"y":0},{"id":3,"x":0,"y":-1},
                                   {"id":4,"x":3,"y":3},{"id":5,"x":2147483647,"y":1}]}})");
  std::vector<int32_t> kept;
  for (const auto& monster : Data::m_Dungeon->m_MonsterList) kept.push_back(monster->m_Id);
  EXPECT_EQ(kept, (std::vector<int32_t>{1, 4}));
  EXPECT_EQ(Data::m_Dungeon->m_Id, 5);
  EXPECT_EQ(log.Count(LogLevel::Warning), 3u);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "skipped the monster 2 at 4,0, outside the level of size 4"));
}

TEST_F(ParseDungeonTest, PlacementsHeroAndTasksReplaceTheEarlierLevel) {
  Merge(R"({"Dungeon":{"id":5,"size":4,"data":"ffff","start_x":2,"start_y":3,
                       "aMonster":[{"id":3,"x":1,"y":2},
                                   {"id":4,"type":3,"life":40,"dmg1":5,"dmg2":6,"dmg3":7,"arm1":2,"arm2":3,"arm3":4,
                                    "base_id":70,"amount":2}],
                       "aDeco":[{"id":11,"x":0,"y":1,"type":2,"base_id":71,"amount":1},{"id":12}],
                       "hero":{"id":6,"base_id":2,"level":9,"life":80,"life_max":90,"weapon":300,"potion":2,
                               "dmg_melee":10,"dmg_ranged":11,"dmg_magic":12,"arm_melee":3,"arm_ranged":4,
                               "arm_magic":5,"skill_id1":7,"skill_level1":2,"skill_id2":8,"skill_level2":1},
                       "aTask":[{"id":1,"amount":5},{"id":2}]}})");
  const DataDungeon& level = *Data::m_Dungeon;
  EXPECT_EQ(level.m_Id, 5);
  EXPECT_EQ(level.m_StartX, 2);
  EXPECT_EQ(level.m_StartY, 3);

  ASSERT_EQ(level.m_MonsterList.size(), 2u);
  const DataDungeonMonster& plain = *level.m_MonsterList[0];
  EXPECT_EQ(plain.m_X, 1);
  EXPECT_EQ(plain.m_Y, 2);
  // Type, life, damage and armour default to 1 for a monster that does not send them, while its
  // base id defaults to 0. Decorations differ: their type defaults to 0.
  for (int32_t v : {plain.m_Type, plain.m_Life, plain.m_Dmg1, plain.m_Dmg2, plain.m_Dmg3, plain.m_Arm1, plain.m_Arm2,
                    plain.m_Arm3})
    EXPECT_EQ(v, 1);
  EXPECT_EQ(plain.m_BaseId, 0);
  const DataDungeonMonster& mage = *level.m_MonsterList[1];
  EXPECT_EQ(mage.m_Type, 3);
  EXPECT_EQ(mage.m_Life, 40);
  EXPECT_EQ(mage.m_Dmg3, 7);
  EXPECT_EQ(mage.m_Arm3, 4);
  EXPECT_EQ(mage.m_Amount, 2);

  ASSERT_EQ(level.m_DecorationList.size(), 2u);
  EXPECT_EQ(level.m_DecorationList[0]->m_Type, 2);
  EXPECT_EQ(level.m_DecorationList[0]->m_BaseId, 71);
  EXPECT_EQ(level.m_DecorationList[1]->m_Type, 0);

  const std::shared_ptr<DataDungeonHero> hero = level.m_Hero;
  EXPECT_EQ(hero->m_WeaponBaseId, 300);
  EXPECT_EQ(hero->m_DamageMagic, 12);
  EXPECT_EQ(hero->m_ArmorRanged, 4);
  EXPECT_EQ(hero->m_SkillLevel2, 1);
  EXPECT_EQ(hero->m_SkillCooldown, 100);  // no "skill_cd"

  ASSERT_EQ(level.m_TaskList.size(), 2u);
  EXPECT_EQ(level.m_TaskList[0]->m_Amount, 5);
  EXPECT_EQ(level.m_TaskList[0]->m_Value, 0);
  level.m_TaskList[0]->m_Value = 3;  // progress of the run

  // This record has neither size nor data, so the map must become absent again rather than keep
  // the sixteen cells of level 5.
  Merge(R"({"Dungeon":{"id":6,"hero":{"life":5,"skill_cd":60}}})");
  EXPECT_EQ(level.m_Id, 6);
  EXPECT_EQ(level.m_Size, 0);
  EXPECT_EQ(level.m_StartX, 0);
  EXPECT_FALSE(level.m_Map.has_value());
  EXPECT_TRUE(level.m_MonsterList.empty());
  EXPECT_TRUE(level.m_DecorationList.empty());
  EXPECT_TRUE(level.m_TaskList.empty());
  EXPECT_EQ(level.m_Hero, hero);  // the same snapshot, reset then filled
  EXPECT_EQ(hero->m_Life, 5);
  EXPECT_EQ(hero->m_SkillCooldown, 60);
  EXPECT_EQ(hero->m_WeaponBaseId, 0);

  // A numeric string is not taken as a level id: only an object counts, and level 6 stays as it
  // was.
  Merge(R"({"Dungeon":"5"})");
  EXPECT_EQ(level.m_Id, 6);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "\"Dungeon\" is no object"));
}

}  // namespace
