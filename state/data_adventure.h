#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "state/data_record.h"

// One finished dungeon run.
class DataAdventure {
 public:
  int64_t m_Id = 0;
  platform::WallTime m_Timestamp = platform::clock::Now();  // when it was played
  int32_t m_Level = 0;
  int64_t m_PresentId = 0;    // 0 while the server still calculates the box
  int32_t m_PresentOpen = 0;  // 0 closed, otherwise opened; 2 also leaves the lobby's list
  std::map<int32_t, int32_t> m_Bag;  // item definition -> amount looted
  int32_t m_BagOpen = 0;

  // Sets (not adds) the bag's amount of an item.
  void AddItem(int32_t baseId, int32_t amount) { m_Bag[baseId] = amount; }
};

class DataAdventureDrop {
 public:
  DataAdventureDrop() = default;
  DataAdventureDrop(int32_t type, int32_t baseId) : m_Type(type), m_BaseId(baseId) {}

  int32_t m_Type = 0;  // 1: the drop screen's first list
  int32_t m_BaseId = 0;
};

// The hero who plays the next run.
class DataDungeonHero {
 public:
  int32_t m_Id = 0;
  int32_t m_BaseId = 0;
  int32_t m_Level = 0;
  int32_t m_Life = 0;
  int32_t m_LifeMax = 0;
  int32_t m_WeaponBaseId = 0;  // its item type gives the combat type
  int32_t m_Potion = 0;
  int32_t m_DamageMelee = 0, m_DamageRanged = 0, m_DamageMagic = 0;
  int32_t m_ArmorMelee = 0, m_ArmorRanged = 0, m_ArmorMagic = 0;
  int32_t m_SkillId1 = 0, m_SkillLevel1 = 0;
  int32_t m_SkillId2 = 0, m_SkillLevel2 = 0;
  int32_t m_SkillCooldown = 100;

  void Reset() { *this = DataDungeonHero(); }
};

class DataDungeonDecoration {
 public:
  DataDungeonDecoration() = default;
  DataDungeonDecoration(int32_t x, int32_t y, int32_t id, int32_t type, int32_t baseId = 0, int32_t amount = 0)
      : m_X(x), m_Y(y), m_Id(id), m_Type(type), m_BaseId(baseId), m_Amount(amount) {}

  int32_t m_X = 0, m_Y = 0;
  int32_t m_Id = 0;    // decoration definition
  int32_t m_Type = 0;  // placement variant
  int32_t m_BaseId = 0;  // loot, 0 for none
  int32_t m_Amount = 0;
};

class DataDungeonMonster {
 public:
  DataDungeonMonster() = default;
  DataDungeonMonster(int32_t x, int32_t y, int32_t id, int32_t baseId = 0, int32_t amount = 0)
      : m_X(x), m_Y(y), m_Id(id), m_BaseId(baseId), m_Amount(amount) {}

  int32_t m_X = 0, m_Y = 0;
  int32_t m_Id = 0;    // dungeon enemy definition
  int32_t m_Type = 1;  // 1 melee, 2 ranged, 3 magic
  int32_t m_Life = 1;
  int32_t m_Dmg1 = 1, m_Dmg2 = 1, m_Dmg3 = 1;  // against melee, ranged, magic
  int32_t m_Arm1 = 1, m_Arm2 = 1, m_Arm3 = 1;
  int32_t m_BaseId = 0;  // loot, 0 for none
  int32_t m_Amount = 0;
};

class DataDungeonTask {
 public:
  DataDungeonTask() = default;
  DataDungeonTask(int32_t id, int32_t amount) : m_Id(id), m_Amount(amount) {}

  int32_t m_Id = 0;
  int32_t m_Amount = 0;
  int32_t m_Value = 0;  // progress of the current run, at most m_Amount
};

// The level of the run about to be played.
class DataDungeon {
 public:
  int32_t m_Id = 0;
  int32_t m_StartX = 0, m_StartY = 0;
  int32_t m_Size = 0;
  // Cells row by row, 1 open and 0 closed; four per hexadecimal digit, so possibly longer
  // than m_Size * m_Size.
  std::optional<std::vector<int32_t>> m_Map;
  RecordList<DataDungeonDecoration> m_DecorationList;
  RecordList<DataDungeonMonster> m_MonsterList;
  RecordList<DataDungeonTask> m_TaskList;
  std::shared_ptr<DataDungeonHero> m_Hero = std::make_shared<DataDungeonHero>();  // kept across resets

  void Reset();
};
