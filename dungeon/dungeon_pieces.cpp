#include "dungeon/dungeon_pieces.h"

#include <string>

#include "net/server.h"
#include "platform/registry.h"
#include "state/base_records.h"

VARNHOLD_COMPONENT(PlayerController);
VARNHOLD_COMPONENT(EnemyController);
VARNHOLD_COMPONENT(DecorationLoot);

void PlayerController::Awake() { instance = this; }

void PlayerController::OnDestroy() {
  if (instance.Get() == this) instance = {};
}

void PlayerController::SetMapPosition(int32_t x, int32_t y) {
  Object()->SetPosition({2.0f * static_cast<float>(x) + 1, 0, 2.0f * static_cast<float>(y) - 1});
}

void PlayerController::LoadDungeonHero() { Server::Log("PlayerController.LoadDungeonHero()"); }

void PlayerController::RefreshPosition() { Server::Log("PlayerController.RefreshPosition()"); }

void EnemyController::SetLoot(int32_t baseId, int32_t amount) {
  m_LootBaseId = baseId;
  m_LootAmount = amount;
}

void EnemyController::SetStats(int32_t type, int32_t life, int32_t dmg1, int32_t dmg2, int32_t dmg3, int32_t arm1,
                               int32_t arm2, int32_t arm3) {
  Stats& stats = *m_Stats;
  stats.m_Type = type;
  stats.m_Life = stats.m_LifeMax = life;
  stats.m_Damage[0] = dmg1;
  stats.m_Damage[1] = dmg2;
  stats.m_Damage[2] = dmg3;
  stats.m_Armor[0] = arm1;
  stats.m_Armor[1] = arm2;
  stats.m_Armor[2] = arm3;
}

void EnemyController::SetBaseStats(const BaseDungeonEnemy& definition) { m_EnemyId = definition.m_Id; }

void DecorationLoot::SetLoot(int32_t baseId, int32_t amount) {
  m_BaseId = baseId;
  m_Amount = amount;
}
