/*
 * Gives enemies their stats and loot and takes their damage, moves ranged attacks to their targets
 * and records what a decoration holds. An enemy's combat numbers sit in its Stats object, while
 * loot, selection, chase state and the next attack time are kept on the enemy itself.
 */
#include "dungeon/dungeon_pieces.h"

#include <string>

#include "dungeon/dungeon_effects.h"
#include "net/server.h"
#include "platform/clock.h"
#include "platform/properties.h"
#include "platform/transform3d.h"
#include "platform/registry.h"
#include "state/base_records.h"
#include "state/language.h"

VARNHOLD_COMPONENT(EnemyController);
VARNHOLD_COMPONENT(DecorationLoot);
VARNHOLD_COMPONENT(AttackRanged);

void EnemyController::SetLoot(int32_t baseId, int32_t amount) {
  m_LootBaseId = baseId;
  m_LootAmount = amount;
}

// m_Stats is used unchecked here and must already exist. The life given also becomes the maximum,
// so the enemy starts at full life.
void EnemyController::SetStats(int32_t type, int32_t life, int32_t dmg1, int32_t dmg2, int32_t dmg3, int32_t arm1,
                               int32_t arm2, int32_t arm3) {
  Stats& stats = *m_Stats;
  stats.m_Type = type;
  stats.m_Life = stats.m_LifeMax = life;
  stats.m_DamageVsMelee = dmg1;
  stats.m_DamageVsRanged = dmg2;
  stats.m_DamageVsMagic = dmg3;
  stats.m_ArmorVsMelee = arm1;
  stats.m_ArmorVsRanged = arm2;
  stats.m_ArmorVsMagic = arm3;
}

void EnemyController::SetBaseStats(const BaseDungeonEnemy& definition) {
  m_EnemyId = definition.m_Id;
  m_Stats->m_Name = Language::Get("DungeonMonster:" + std::to_string(definition.m_Id));
}

// The number flashes only for an enemy that survives the hit. It shows the damage passed in, not
// the life actually lost.
void EnemyController::ReceiveDamage(int32_t damage) {
  m_Stats->ReceiveDamage(damage);
  if (m_Stats->m_Life > 0) {
    if (TargetDamage* display = TargetDamage::instance.Get()) display->Pulse(damage);
  }
}

void EnemyController::SetSelected(bool selected) { m_Selected = selected; }

void EnemyController::SetChasePlayer(bool chase) {
  Server::Log(std::string("SetChasePlayer(") + (chase ? "True" : "False") + ")");
  m_ChasePlayer = chase;
}

// Only ever moves the next attack later. With an attack due in 3 s, a duration of 1 changes
// nothing and a duration of 5 puts it off to 5 s from now.
void EnemyController::PreventAttack(float duration) {
  const double until = platform::clock::Time() + duration;
  if (m_AttackNext < until) m_AttackNext = until;
}

platform::Vec3 EnemyController::GetPositionAttackTarget() const {
  const platform::Vec3 at = Object()->Position();
  return {at.x, m_AttackHeight, at.z};
}

void AttackRanged::Configure(const platform::Properties& p) {
  m_Speed = static_cast<float>(p.Number("speed", m_Speed));
}

void AttackRanged::Update() {
  platform::GameObject* self = Object();
  self->SetPosition(platform::MoveTowards(self->Position(), m_Target,
                                          static_cast<float>(platform::clock::DeltaTime()) * m_Speed));
  // Arrival is judged within 0.1 units, after this frame's step, and the attack then removes
  // itself.
  if (platform::Distance(self->Position(), m_Target) < 0.1f) platform::Destroy(self);
}

void DecorationLoot::SetLoot(int32_t baseId, int32_t amount) {
  m_BaseId = baseId;
  m_Amount = amount;
}

void DecorationLoot::OnClick() { Server::Log("DecorationLoot.OnClick()"); }
