/*
 * Searches the price rows, drops icon images and resets the static definition tables, which all
 * callers share.
 */
#include "state/base.h"

std::shared_ptr<BaseCosts> Base::GetBaseCosts(int32_t entityId, int32_t value) {
  // The table is keyed by row number, not by entity and value, so the rows have to be scanned.
  for (const auto& [row, costs] : m_Costs) {
    if (costs->m_EntityId == entityId && costs->m_Value == value) return costs;
  }
  return nullptr;
}

void Base::UnloadIcons() {
  // The records are shared pointers, so holders of an icon record lose its image too.
  for (const auto& [id, icon] : m_Icon) icon->m_Sprite.reset();
}

BaseTable<int32_t, BaseHeroIcon> Base::MakeHeroIcons() {
  static constexpr int32_t kRows[][4] = {
      {1, 1, 1, 20},  {2, 2, 1, 20},  {3, 3, 2, 20},   {11, 1, 2, 50},  {12, 2, 2, 50},
      {13, 3, 1, 50}, {31, 1, 1, 150}, {32, 2, 2, 150}, {33, 3, 2, 150},
  };
  BaseTable<int32_t, BaseHeroIcon> table;
  for (const auto& r : kRows) table.Set(r[0], std::make_shared<BaseHeroIcon>(r[0], r[1], r[2], r[3]));
  return table;
}

void Base::Reset() {
  m_Item.Clear();
  m_Set.Clear();
  m_Hero.Clear();
  m_Loot.Clear();
  m_Duel.Clear();
  m_Recipe.Clear();
  m_Mission.Clear();
  m_Chest.Clear();
  m_Costs.Clear();
  m_Level.Clear();
  m_Raid.Clear();
  m_Exchange.Clear();
  m_Calendar.Clear();
  m_Skill.Clear();
  m_Icon.Clear();
  m_DungeonEnemy.Clear();
  m_DungeonDecoration.Clear();
  // Rebuilt rather than cleared, because no definitions reader fills this table.
  m_HeroIcon = MakeHeroIcons();
}
