/*
 * Empties a dungeon in place, hero included; m_Hero must not be null.
 */
#include "state/data_adventure.h"

void DataDungeon::Reset() {
  m_Id = m_StartX = m_StartY = m_Size = 0;
  m_Map.reset();
  m_DecorationList.clear();
  m_MonsterList.clear();
  m_TaskList.clear();
  m_Hero->Reset();
}
