#pragma once
#include <cstdint>

#include "platform/engine/object.h"

class EnemyController;
class PlayerController;
namespace platform {
class NavAgent;
}

// The ambush: the hero dashes to its target over the navigation grid and strikes once within
// 2.75 of it. Lives on the hero's object.
class SkillEffectAmbush : public platform::Component {
 public:
  platform::Ref<EnemyController> m_Enemy;
  int32_t m_Damage = 0;
  platform::Ref<PlayerController> m_Player;
  platform::Ref<platform::NavAgent> m_Agent;

  void Initialize(EnemyController& enemy, int32_t damage);
  void Clear();

 protected:
  void Start() override;
  void Update() override;
};

// Freezes an enemy in place for a while. Lives on the enemy's object, one per enemy.
class SkillEffectCold : public platform::Component {
 public:
  platform::Ref<EnemyController> m_Enemy;
  double m_StartTime = 0;
  float m_Duration = 0;
  float m_Speed = 0, m_AngularSpeed = 0;

  void Initialize(EnemyController& enemy, float duration);
  // A second cold on the same enemy: the freeze lasts `duration` from now.
  void Renew(float duration);
  void Clear();

 protected:
  void Start() override;
  void Update() override;

 private:
  bool cleared_ = false;
};

// Damages an enemy once a second: a tick at once, then one each second until the duration has
// passed. Lives on the enemy's object.
class SkillEffectPoison : public platform::Component {
 public:
  platform::Ref<EnemyController> m_Enemy;
  double m_StartTime = 0;
  double m_NextTime = 0;
  float m_Duration = 0;
  int32_t m_Dps = 0;

  void Initialize(EnemyController& enemy, int32_t damage, float duration);
  void Clear();

 protected:
  void Start() override;
  void Update() override;
};

// Where the hero's skills start them, in the frame of the skill's use.
namespace skill_effects {
void AddAmbush(PlayerController& hero, EnemyController& target, int32_t damage);
void AddPoison(EnemyController& target, int32_t damage, float duration);
void AddCold(EnemyController& target, float duration);
}  // namespace skill_effects
