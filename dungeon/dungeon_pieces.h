#pragma once
#include <cstdint>
#include <memory>

#include "dungeon/stats.h"
#include "platform/object.h"
#include "platform/types.h"

class BaseDungeonEnemy;

// An enemy of the level: its loot, its combat record and the definition it was made from, and
// what the hero's targeting and attacks ask of it. Its own behaviour (seeing, chasing, striking,
// dying) builds on these.
class EnemyController : public platform::Component {
 public:
  std::shared_ptr<Stats> m_Stats = std::make_shared<Stats>();
  int32_t m_LootBaseId = 0;
  int32_t m_LootAmount = 0;
  int32_t m_EnemyId = 0;  // the definition, looked up when needed
  float m_AttackHeight = 1;
  double m_AttackNext = 0;  // earliest time of its next attack
  bool m_Selected = false;
  bool m_ChasePlayer = false;

  void SetLoot(int32_t baseId, int32_t amount);
  void SetStats(int32_t type, int32_t life, int32_t dmg1, int32_t dmg2, int32_t dmg3, int32_t arm1, int32_t arm2,
                int32_t arm3);
  void SetBaseStats(const BaseDungeonEnemy& definition);

  // A hit: the life goes down, not below 0; a survivor shows the damage on the target display.
  void ReceiveDamage(int32_t damage);
  void SetSelected(bool selected);
  void SetChasePlayer(bool chase);
  // No attack before now + duration; a later pending time stays.
  void PreventAttack(float duration);
  // Where projectiles aimed at it end: its x and z at its attack height.
  platform::Vec3 GetPositionAttackTarget() const;
};

// A decoration that reacts to a tap within the hero's reach.
class Decoration : public platform::Component {
 public:
  virtual void OnClick() = 0;
};

// What a decoration gives when looted and the dungeon task it advances.
class DecorationLoot : public Decoration {
 public:
  int32_t m_TaskId = 0;
  int32_t m_BaseId = 0;
  int32_t m_Amount = 0;

  void SetLoot(int32_t baseId, int32_t amount);
  void OnClick() override;
};

// Carries a projectile in a straight line to a fixed world point and removes it there. Template
// property: "speed" (units per second, default 10).
class AttackRanged : public platform::Component {
 public:
  platform::Vec3 m_Target;
  float m_Speed = 10;
  void SetTarget(platform::Vec3 target) { m_Target = target; }

 protected:
  void Configure(const platform::Properties& p) override;
  void Update() override;
};
