#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "state/base_records.h"
#include "state/base_table.h"

// The game definitions. The definitions reader fills every table after each login; Base builds
// only the hero portraits itself. A logout or Data::Clear leaves the tables as they are.
class Base {
  static BaseTable<int32_t, BaseHeroIcon> MakeHeroIcons();

 public:
  static inline BaseTable<int32_t, BaseItem> m_Item;
  static inline BaseTable<int32_t, BaseSet> m_Set;
  static inline BaseTable<int32_t, BaseHero> m_Hero;
  static inline BaseTable<int32_t, BaseLoot> m_Loot;  // by row number from 1
  static inline BaseTable<int32_t, BaseDuel> m_Duel;  // by row number from 1
  static inline BaseTable<int32_t, BaseRecipe> m_Recipe;  // by base id of the crafted item
  static inline BaseTable<int32_t, BaseMission> m_Mission;
  static inline BaseTable<int32_t, BaseChest> m_Chest;  // by row number from 1
  static inline BaseTable<int32_t, BaseCosts> m_Costs;  // by row number from 1
  static inline BaseTable<int32_t, BaseLevel> m_Level;  // by level
  static inline BaseTable<int32_t, BaseRaid> m_Raid;
  static inline BaseTable<int32_t, BaseExchange> m_Exchange;  // by item base id
  static inline BaseTable<int32_t, BaseCalendar> m_Calendar;
  static inline BaseTable<int32_t, BaseSkill> m_Skill;
  static inline BaseTable<std::string, BaseIcon> m_Icon;  // by part id ("user_eyes_03")
  static inline BaseTable<int32_t, BaseDungeonEnemy> m_DungeonEnemy;
  static inline BaseTable<int32_t, BaseDungeonDecoration> m_DungeonDecoration;
  static inline BaseTable<int32_t, BaseHeroIcon> m_HeroIcon = MakeHeroIcons();

  // The first price row, in table order, of that entity kind and value; none when no row matches.
  static std::shared_ptr<BaseCosts> GetBaseCosts(int32_t entityId, int32_t value);
  // Drops the image of every icon part; the parts stay.
  static void UnloadIcons();
  // Back to the state of a fresh process (the shared test fixture calls it).
  static void Reset();
};
