/*
 * Carries out three skill effects as components that attach to a fighter, act in Update and remove
 * themselves through Clear. The functions at the end attach a component and call Initialize
 * straight away, so its target and numbers are set before its first Update. The target is held as
 * a reference and looked up again at each use, because the enemy can disappear while an effect
 * runs. Ambush ends with its strike or the loss of its target, while cold and poison end by the
 * clock.
 */
#include "dungeon/skill_effects.h"

#include <cmath>

#include "dungeon/enemy_controller.h"
#include "dungeon/player_controller.h"
#include "platform/engine/clock.h"
#include "platform/engine/resources.h"
#include "platform/engine/transform3d.h"
#include "platform/space/audio_source.h"
#include "platform/space/camera.h"
#include "platform/space/nav.h"

namespace {

constexpr float kStrikeDistance = 2.75f;
constexpr platform::Color kWhite{1, 1, 1, 1};

double Now() { return platform::clock::Time(); }

}  // namespace

// ---- ambush ----

void SkillEffectAmbush::Initialize(EnemyController& enemy, int32_t damage) {
  m_Enemy = &enemy;
  m_Damage = damage;
  auto* agent = Object()->AddComponent<platform::NavAgent>();
  agent->speed = 20;
  agent->angularSpeed = 360;
  agent->acceleration = 50;
  agent->autoBraking = true;
  agent->stoppingDistance = 2.5f;
  m_Agent = agent;
}

void SkillEffectAmbush::Start() { m_Player = PlayerController::instance; }

void SkillEffectAmbush::Update() {
  EnemyController* enemy = m_Enemy.Get();
  PlayerController* player = m_Player.Get();
  // A target that died or went before the strike ends the dash.
  if (!enemy || enemy->IsDestroyed() || enemy->Object()->IsDestroyed() || enemy->IsDead() || !player) {
    Clear();
    return;
  }
  platform::GameObject* hero = Object();
  const platform::Vec3 from = hero->Position(), to = enemy->Object()->Position();
  // Distance is measured on the ground plane, so a height difference doesn't delay the strike:
  // offsets of 3 and 0 give 3 and the dash goes on, 2 and 1 give about 2.24 and it strikes.
  const float d = std::hypot(to.x - from.x, to.z - from.z);
  // The destination is set anew each frame to follow a moving enemy, and keeps the hero's own
  // height.
  if (platform::NavAgent* agent = m_Agent.Get()) agent->SetDestination({to.x, from.y, to.z});
  platform::Vec3 look = platform::Normalized(to - from);
  // Without its height part the look direction stays level, so the hero doesn't tilt towards a
  // higher or lower enemy.
  look.y = 0;
  hero->SetRotation(platform::LookRotation(look));
  player->m_Enemy = enemy;
  if (d >= kStrikeDistance) return;
  const platform::Camera* camera = platform::Camera::Main();
  platform::GameObject* view = camera ? camera->Object() : nullptr;
  // Without a main camera the sound plays at the hero's position and the strike prefab below is
  // left out.
  platform::PlayClipAtPoint("dungeon/audio/attackMelee", view ? view->Position() : from, 0.25f);
  enemy->ReceiveDamage(m_Damage);
  if (view) platform::Instantiate("dungeon/prefab/AttackMeleeAmbush", view);
  player->RefreshPosition();
  Clear();
}

void SkillEffectAmbush::Clear() {
  // The agent was added by Initialize for this dash alone, so it goes together with the effect.
  if (platform::NavAgent* agent = m_Agent.Get()) platform::Destroy(agent);
  m_Agent = {};
  platform::Destroy(this);
}

// ---- cold ----

void SkillEffectCold::Initialize(EnemyController& enemy, float duration) {
  m_Enemy = &enemy;
  m_Duration = duration;
  enemy.SetColor({0, 0, 1, 1});
  // The speeds must be saved before they are set to zero, since Clear writes the saved values
  // back.
  if (platform::NavAgent* agent = enemy.m_Agent.Get()) {
    m_Speed = agent->speed;
    m_AngularSpeed = agent->angularSpeed;
    agent->speed = 0;
    agent->angularSpeed = 0;
  }
  m_StartTime = Now();
}

void SkillEffectCold::Renew(float duration) {
  m_StartTime = Now();
  m_Duration = duration;
  if (EnemyController* enemy = m_Enemy.Get()) enemy->SetColor({0, 0, 1, 1});
}

// Sets the clock again after Initialize, so the duration counts from here.
void SkillEffectCold::Start() { m_StartTime = Now(); }

void SkillEffectCold::Update() {
  if (Now() - m_StartTime > m_Duration) Clear();
}

void SkillEffectCold::Clear() {
  // Clear is public, and a repeated call must not write the old colour and speeds over what the
  // enemy has received since.
  if (cleared_) return;
  cleared_ = true;
  if (EnemyController* enemy = m_Enemy.Get()) {
    enemy->SetColor(kWhite);
    if (platform::NavAgent* agent = enemy->m_Agent.Get()) {
      agent->speed = m_Speed;
      agent->angularSpeed = m_AngularSpeed;
    }
  }
  platform::Destroy(this);
}

// ---- poison ----

void SkillEffectPoison::Initialize(EnemyController& enemy, int32_t damage, float duration) {
  m_Enemy = &enemy;
  m_Duration = duration;
  // A duration of -1 or less would leave no whole tick to spread over; all of it comes at once.
  const double ticks = static_cast<double>(duration) + 1;
  // The extra tick is the one dealt at once below. Damage 10 over 3 seconds makes 4 ticks of 2.5,
  // rounded up to 3 each, so the total can exceed the given damage, here 12.
  m_Dps = ticks > 0 ? static_cast<int32_t>(std::ceil(damage / ticks)) : damage;
  enemy.SetColor({0, 1, 0, 1});
  enemy.ReceiveDamage(m_Dps);
}

void SkillEffectPoison::Start() {
  m_StartTime = Now();
  m_NextTime = m_StartTime + 1;
}

void SkillEffectPoison::Update() {
  EnemyController* enemy = m_Enemy.Get();
  // An enemy with no life left takes no more ticks.
  if (enemy && enemy->m_Stats->m_Life != 0 && Now() >= m_NextTime) {
    enemy->ReceiveDamage(m_Dps);
    // Stepping from the planned time, not from the current one, keeps late frames from shifting
    // the later ticks.
    m_NextTime += 1;
  }
  // Checked after the tick, so that a last tick due in this same frame still lands.
  if (Now() - m_StartTime > m_Duration) Clear();
}

void SkillEffectPoison::Clear() {
  if (EnemyController* enemy = m_Enemy.Get()) enemy->SetColor(kWhite);
  platform::Destroy(this);
}

// ---- attaching ----

namespace skill_effects {

void AddAmbush(PlayerController& hero, EnemyController& target, int32_t damage) {
  hero.Object()->AddComponent<SkillEffectAmbush>()->Initialize(target, damage);
}

void AddPoison(EnemyController& target, int32_t damage, float duration) {
  // Each call adds a component of its own, so poisons on one enemy tick side by side.
  target.Object()->AddComponent<SkillEffectPoison>()->Initialize(target, damage, duration);
}

void AddCold(EnemyController& target, float duration) {
  // A second freeze renews the running one: two that each saved and restored the speeds they
  // found would leave the enemy frozen for good.
  if (SkillEffectCold* running = target.GetComponent<SkillEffectCold>()) {
    running->Renew(duration);
    return;
  }
  target.Object()->AddComponent<SkillEffectCold>()->Initialize(target, duration);
}

}  // namespace skill_effects
