#pragma once
#include <cstdint>
#include <memory>

#include "platform/object.h"

class BaseDungeonEnemy;

// A fighter's combat record in the dungeon: attack type, life and the three damage and armour
// values (against melee, ranged, magic).
class Stats {
 public:
  int32_t m_Type = 1;  // 1 melee, 2 ranged, 3 magic
  int32_t m_Life = 1;
  int32_t m_LifeMax = 1;
  int32_t m_Damage[3] = {1, 1, 1};
  int32_t m_Armor[3] = {1, 1, 1};
};

// The dungeon hero. The level places it and hands it the run's hero; moving, targeting and
// fighting belong to the hero's own controls.
class PlayerController : public platform::Component {
 public:
  static inline platform::Ref<PlayerController> instance;
  std::shared_ptr<Stats> m_Stats = std::make_shared<Stats>();

  // Stands the hero at the centre of map cell (x, y): world (2x + 1, 0, 2y - 1).
  void SetMapPosition(int32_t x, int32_t y);
  void LoadDungeonHero();
  void RefreshPosition();

 protected:
  void Awake() override;
  void OnDestroy() override;
};

// An enemy of the level: its loot, its combat record and the definition it was made from.
class EnemyController : public platform::Component {
 public:
  std::shared_ptr<Stats> m_Stats = std::make_shared<Stats>();
  int32_t m_LootBaseId = 0;
  int32_t m_LootAmount = 0;
  int32_t m_EnemyId = 0;  // the definition, looked up when needed

  void SetLoot(int32_t baseId, int32_t amount);
  void SetStats(int32_t type, int32_t life, int32_t dmg1, int32_t dmg2, int32_t dmg3, int32_t arm1, int32_t arm2,
                int32_t arm3);
  void SetBaseStats(const BaseDungeonEnemy& definition);
};

// What a decoration gives when looted and the dungeon task it advances.
class DecorationLoot : public platform::Component {
 public:
  int32_t m_TaskId = 0;
  int32_t m_BaseId = 0;
  int32_t m_Amount = 0;

  void SetLoot(int32_t baseId, int32_t amount);
};
