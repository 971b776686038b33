/*
 * Drives a monster from waiting through chase and attack to death. Each frame Update looks for the
 * hero, steers the navigation agent toward him, reports changes between standing and moving, and
 * strikes when reach and timing allow. Damage taken arrives through ReceiveDamage, which either
 * provokes a chase or ends the monster and hands its kill and loot to the DungeonController. How
 * hits, attacks and deaths look is left to virtual tasks. The components must be found in Awake
 * before stats are set, and the attack radius must be known before Start.
 */
#include "dungeon/enemy_controller.h"

#include <string>

#include "dungeon/attack_effects.h"
#include "dungeon/dungeon_controller.h"
#include "dungeon/dungeon_effects.h"
#include "dungeon/dungeon_screen.h"
#include "dungeon/player_controller.h"
#include "net/server.h"
#include "platform/engine/clock.h"
#include "platform/engine/registry.h"
#include "platform/engine/resources.h"
#include "platform/engine/transform3d.h"
#include "platform/space/animator.h"
#include "platform/space/audio_source.h"
#include "platform/space/camera.h"
#include "platform/space/nav.h"
#include "platform/space/physics.h"
#include "platform/space/renderer.h"
#include "state/base_records.h"
#include "state/language.h"

VARNHOLD_COMPONENT(EnemyCanvas);

namespace {

constexpr int32_t kStealth = 1322;
constexpr int32_t kTaskKills = 2;
// Below this speed the agent counts as standing, so tiny drifts do not switch the moving state.
constexpr float kMovingSpeed = 0.05f;
constexpr float kTurnRate = 7.5f;

double Now() { return platform::clock::Time(); }

// Height is dropped, so a difference in ground level or pivot does not change who is in reach.
float PlaneDistance(platform::Vec3 a, platform::Vec3 b) {
  a.y = b.y = 0;
  return platform::Distance(a, b);
}

}  // namespace

void EnemyController::Awake() {
  // Replaces the stats object, so values written before Awake would be lost.
  m_Stats = std::make_shared<Stats>();
  m_Agent = GetComponent<platform::NavAgent>();
  m_Collider = GetComponent<platform::Collider>();
  m_Animator = Object()->GetComponentInChildren<platform::Animator>();
  m_Renderer = Object()->GetComponentInChildren<platform::Renderer>();
  Prepare();
}

void EnemyController::Start() {
  // Stopping at nine tenths of the reach keeps a halted monster inside it: a radius of 2.1 gives
  // 1.89.
  if (platform::NavAgent* agent = m_Agent.Get()) agent->stoppingDistance = 0.9f * m_AttackRadius;
  m_Player = PlayerController::instance;
}

void EnemyController::SetStats(int32_t type, int32_t life, int32_t dmg1, int32_t dmg2, int32_t dmg3, int32_t arm1,
                               int32_t arm2, int32_t arm3) {
  Stats& stats = *m_Stats;
  stats.m_Type = type;
  // A new monster starts at full life, so the maximum is set together with the current value.
  stats.m_Life = stats.m_LifeMax = life;
  stats.m_DamageVsMelee = dmg1;
  stats.m_DamageVsRanged = dmg2;
  stats.m_DamageVsMagic = dmg3;
  stats.m_ArmorVsMelee = arm1;
  stats.m_ArmorVsRanged = arm2;
  stats.m_ArmorVsMagic = arm3;
}

void EnemyController::SetBaseStats(const BaseDungeonEnemy& enemy) {
  m_EnemyId = enemy.m_Id;
  m_AttackRadius = enemy.m_AttackRadius;
  m_AttackDelay = enemy.m_AttackDelay;
  m_AttackHeight = enemy.m_AttackHeight;
  if (platform::NavAgent* agent = m_Agent.Get()) {
    agent->speed = enemy.m_AgentSpeed;
    agent->angularSpeed = enemy.m_AgentAngularSpeed;
    agent->acceleration = enemy.m_AgentAcceleration;
  }
  m_Stats->m_Name = Language::Get("DungeonMonster:" + std::to_string(enemy.m_Id));
}

void EnemyController::SetLoot(int32_t baseId, int32_t amount) {
  m_BaseId = baseId;
  m_Amount = amount;
}

void EnemyController::Update() {
  if (!m_Active) return;
  PlayerController* player = m_Player.Get();
  if (!player) return;
  const platform::Vec3 at = Object()->Position();
  const platform::Vec3 target = player->Object()->Position();
  const float d = PlaneDistance(target, at);
  if (!m_ChasePlayer) {
    // The radius matters only for noticing the hero; once the chase is on, this block is skipped
    // and distance no longer ends it.
    if (d > m_ChaseRadius) return;
    platform::Collider* own = m_Collider.Get();
    // The line starts at the monster itself, so its own collider is off during the cast and could
    // not be taken for an obstacle. It is switched back on before any return below.
    if (own) own->SetEnabled(false);
    platform::RaycastHit hit;
    const bool crossed = platform::Physics::Linecast(at, {target.x, 1, target.z}, &hit);
    if (own) own->SetEnabled(true);
    if (crossed) {
      // Whatever the line meets first decides: a wall or another monster hides the hero. An active
      // stealth buff prevents noticing too, but does not stop a chase already under way.
      if (!hit.object || hit.object->Name() != player->Object()->Name() ||
          player->m_Stats->GetActiveBuff(kStealth) != 0)
        return;
      Server::Log(Object()->Name() + " chasing player");
      m_ChasePlayer = true;
    }
  }
  platform::NavAgent* agent = m_Agent.Get();
  const float speed = agent ? platform::Length(agent->Velocity()) : 0;
  // SetMoving is called only when the state flips, not every frame.
  if (speed < kMovingSpeed && m_IsMoving) {
    m_IsMoving = false;
    SetMoving(false);
  } else if (speed >= kMovingSpeed && !m_IsMoving) {
    m_IsMoving = true;
    SetMoving(true);
  }
  if (agent) agent->SetDestination({target.x, at.y, target.z});
  const float stopping = agent ? agent->stoppingDistance : 0.9f * m_AttackRadius;
  if (d <= stopping) FaceTarget();
  // Reach is wider than the stopping distance, so a monster can strike while still closing in.
  if (d <= m_AttackRadius && Now() >= m_AttackNext) {
    const int32_t damage = DungeonHelper::GetAttackDamage(*m_Stats, *player->m_Stats);
    // A strike worth less than 1 does not touch the hero, yet it still plays and starts the delay.
    if (damage >= 1) player->ReceiveDamage(this, damage);
    // The delay counts from the start of the strike: one at 20 with a delay of 5 allows the next
    // at 25.
    m_AttackNext = Now() + m_AttackDelay;
    StartTask(ExecuteAttack());
  }
}

void EnemyController::FaceTarget() {
  const PlayerController* player = m_Player.Get();
  if (!player) return;
  platform::Vec3 direction = platform::Normalized(player->Object()->Position() - Object()->Position());
  direction.y = 0;
  const platform::Quaternion goal = platform::LookRotation(direction);
  // Covers a share of the remaining angle each frame, so the turn is quick at first and eases out.
  // At 60 frames per second the share is 7.5 / 60, or one eighth.
  Object()->SetRotation(
      platform::Slerp(Object()->Rotation(), goal, static_cast<float>(platform::clock::DeltaTime()) * kTurnRate));
}

void EnemyController::ReceiveDamage(int32_t damage) {
  // Blows that land while the dying plays are ignored; otherwise the kill and the loot would be
  // counted again.
  if (dead_) return;
  m_Stats->ReceiveDamage(damage);
  if (m_Stats->m_Life > 0) {
    StartTask(ExecuteHit());
    // Being hurt starts the chase even from beyond the chase radius or out of sight.
    m_ChasePlayer = true;
    if (TargetDamage* display = TargetDamage::instance.Get()) display->Pulse(damage);
    return;
  }
  dead_ = true;
  m_ChasePlayer = false;
  // Stops Update, so a dying monster neither walks on nor strikes.
  m_Active = false;
  SetSelected(false);
  if (platform::Collider* own = m_Collider.Get()) own->SetEnabled(false);
  StartTask(ExecuteDie());
  DungeonController* run = DungeonController::Instance.Get();
  if (run) run->ExecuteDungeonTask(kTaskKills, 1);
  // A base id of 0 means the monster carries no loot.
  if (m_BaseId != 0) {
    dungeon_screen::ShowLoot(m_BaseId, m_Amount);
    if (run) run->Looting(m_BaseId, m_Amount);
  }
}

void EnemyController::PreventAttack(float duration) {
  const double until = Now() + duration;
  // At time 10 a duration of 2 moves a pending attack from 11 to 12, but leaves one at 15 alone.
  if (m_AttackNext < until) m_AttackNext = until;
}

void EnemyController::SetChasePlayer(bool chase) {
  Server::Log(std::string("SetChasePlayer(") + (chase ? "True" : "False") + ")");
  m_ChasePlayer = chase;
}

void EnemyController::SetActive(bool active, bool resetChase) {
  m_Active = active;
  if (resetChase) m_ChasePlayer = false;
}

void EnemyController::SetSelected(bool selected) {
  m_Selected = selected;
  SetColor({1, 1, 1, 1});
}

void EnemyController::SetColor(platform::Color color) {
  if (platform::Renderer* renderer = m_Renderer.Get()) renderer->GetMaterial().color = color;
}

platform::Vec3 EnemyController::GetPositionAttackTarget() const {
  const platform::Vec3 at = Object()->Position();
  return {at.x, m_AttackHeight, at.z};
}

void EnemyController::SetFlag(int key, bool value) {
  if (platform::Animator* animator = m_Animator.Get()) animator->SetBool(key, value);
}

void EnemyController::CreateAttackEffect(const std::string& path, platform::Vec3 euler) {
  platform::GameObject* copy = platform::Instantiate(path, Object(), GetPositionAttackTarget(),
                                                     Object()->Rotation() * platform::Euler(euler));
  if (!copy) return;
  const platform::Camera* camera = platform::Camera::Main();
  // The target is the camera's position at launch, so the projectile does not follow later
  // movement. Effects without an AttackRanged component get no target.
  if (auto* flight = copy->GetComponent<AttackRanged>(); flight && camera)
    flight->SetTarget(camera->Object()->Position());
}

void EnemyController::PlayAttackSound() {
  auto* source = GetComponent<platform::AudioSource>();
  if (!source) return;
  const DungeonController* controller = DungeonController::Instance.Get();
  // Without a controller the sound is started at volume 0.
  source->Source().SetVolume(controller ? controller->m_Volume : 0);
  source->Play();
}

platform::Task EnemyController::AttackFlag(int key) {
  SetFlag(key, true);
  co_await platform::Seconds(0.5);
  SetFlag(key, false);
}

// The main camera is looked up once; Update does nothing if there was none.
void EnemyCanvas::Start() { m_Camera = platform::Camera::Main(); }

void EnemyCanvas::Update() {
  const platform::Camera* camera = m_Camera.Get();
  if (!camera) return;
  const platform::Quaternion turn = camera->Object()->Rotation();
  // Uses the camera's rotation, not its position, so canvases stay parallel to the view plane
  // wherever the monster stands. Forward is the camera's backward and up is its down, which
  // together make a half turn about the camera's own x axis.
  Object()->SetRotation(platform::LookRotation(turn * platform::Vec3{0, 0, -1}, turn * platform::Vec3{0, -1, 0}));
}
