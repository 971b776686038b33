#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "dungeon/stats.h"
#include "platform/engine/object.h"
#include "platform/engine/task.h"
#include "platform/engine/types.h"

class BaseDungeonEnemy;
class PlayerController;
namespace platform {
class Animator;
class Camera;
class Collider;
class NavAgent;
class Renderer;
}  // namespace platform

// What every monster of a run shares: it waits until the hero is near and in sight, then chases
// it over the navigation grid for good, turns to it when close and strikes at its rhythm while in
// reach. Hits, deaths and attacks are shown by the kind (the six subclasses); the damage of a
// strike is dealt here, when the strike starts.
class EnemyController : public platform::Component {
 public:
  float m_ChaseRadius = 5;
  bool m_ChasePlayer = false;
  platform::Ref<PlayerController> m_Player;
  platform::Ref<platform::NavAgent> m_Agent;
  platform::Ref<platform::Animator> m_Animator;
  platform::Ref<platform::Collider> m_Collider;
  float m_AttackRadius = 2.1f;
  float m_AttackDelay = 5;
  double m_AttackNext = 0;
  float m_AttackHeight = 1;
  bool m_IsMoving = false;
  bool m_Active = true;
  std::shared_ptr<Stats> m_Stats = std::make_shared<Stats>();
  platform::Ref<platform::Renderer> m_Renderer;
  int32_t m_BaseId = 0;
  int32_t m_Amount = 0;
  int32_t m_EnemyId = 0;    // the catalogue row it was made from
  bool m_Selected = false;  // the hero's current target

  void SetStats(int32_t type, int32_t life, int32_t dmg1, int32_t dmg2, int32_t dmg3, int32_t arm1, int32_t arm2,
                int32_t arm3);
  void SetBaseStats(const BaseDungeonEnemy& enemy);
  void SetLoot(int32_t baseId, int32_t amount);

  void ReceiveDamage(int32_t damage);
  // No attack before now + duration; a later pending time stays.
  void PreventAttack(float duration);
  void SetChasePlayer(bool chase);
  bool IsChasing() const { return m_ChasePlayer; }
  void SetActive(bool active, bool resetChase);
  void SetSelected(bool selected);
  // Where projectiles aimed at it end and its own attack effects start: its x and z at its
  // attack height.
  platform::Vec3 GetPositionAttackTarget() const;
  void FaceTarget();
  // Dead from its killing blow on; its object goes when the kind's dying has played.
  bool IsDead() const { return dead_; }
  // The tint of its material; white normally.
  void SetColor(platform::Color color);

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

  virtual void Prepare() = 0;
  virtual void SetMoving(bool isMoving) = 0;
  virtual platform::Task ExecuteHit() = 0;
  virtual platform::Task ExecuteDie() = 0;
  virtual platform::Task ExecuteAttack() = 0;

  // For the kinds: one of the animation flags.
  void SetFlag(int key, bool value);
  // A copy of the attack effect at the hit point, turned by `euler` in the enemy's own frame,
  // flying from there to where the main camera is now.
  void CreateAttackEffect(const std::string& path, platform::Vec3 euler);
  // The enemy's own attack sound at the dungeon's volume.
  void PlayAttackSound();
  // "Attack" on for half a second.
  platform::Task AttackFlag(int key);

 private:
  bool dead_ = false;
};

// Keeps the canvas that an enemy carries turned toward the camera.
class EnemyCanvas : public platform::Component {
 public:
  platform::Ref<platform::Camera> m_Camera;

 protected:
  void Start() override;
  void Update() override;
};
