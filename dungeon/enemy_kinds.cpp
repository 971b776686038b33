#include "dungeon/enemy_kinds.h"

#include "dungeon/dungeon_controller.h"
#include "platform/animator.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "platform/registry.h"

VARNHOLD_COMPONENT(EnemyBatController);
VARNHOLD_COMPONENT(EnemyCentaurController);
VARNHOLD_COMPONENT(EnemyCreatureController);
VARNHOLD_COMPONENT(EnemyDemonController);
VARNHOLD_COMPONENT(EnemySkeletonController);
VARNHOLD_COMPONENT(EnemySpiderController);

namespace {

constexpr platform::Vec3 kTurn{0, 90, 270};
constexpr double kSpecialGap = 20;

double Now() { return platform::clock::Time(); }
int Key(const char* name) { return platform::Animator::StringToHash(name); }
// From 1 to 99.
int Draw() { return platform::random::Range(1, 100); }

}  // namespace

// ---- bat ----

void EnemyBatController::Prepare() {
  m_AnimatorHashAttack = Key("Attack");
  m_AnimatorHashHit = Key("Hit");
  m_AnimatorHashDie = Key("Die");
  m_TemplateAttack = "dungeon/prefab/AttackBat";
}

void EnemyBatController::SetMoving(bool) {}

platform::Task EnemyBatController::ExecuteHit() {
  co_await platform::Seconds(0.15);
  SetFlag(m_AnimatorHashHit, true);
}

platform::Task EnemyBatController::ExecuteDie() {
  co_await platform::Seconds(0.15);
  SetFlag(m_AnimatorHashHit, true);
  SetFlag(m_AnimatorHashDie, true);
  co_await platform::Seconds(0.5);
  platform::Destroy(Object());
}

platform::Task EnemyBatController::ExecuteAttack() {
  CreateAttackEffect(m_TemplateAttack, kTurn);
  PlayAttackSound();
  co_await AttackFlag(m_AnimatorHashAttack);
}

// ---- centaur ----

void EnemyCentaurController::Prepare() {
  m_AnimatorHashAttack = Key("Attack");
  m_AnimatorHashHit = Key("Hit");
  m_AnimatorHashDie = Key("Die");
  m_AnimatorHashMove = Key("Move");
  m_TemplateAttack = "dungeon/prefab/AttackCentaur";
}

void EnemyCentaurController::SetMoving(bool isMoving) { SetFlag(m_AnimatorHashMove, isMoving); }

platform::Task EnemyCentaurController::ExecuteHit() {
  co_await platform::Seconds(0.1);
  SetFlag(m_AnimatorHashHit, true);
}

platform::Task EnemyCentaurController::ExecuteDie() {
  SetFlag(m_AnimatorHashDie, true);
  co_await platform::Seconds(1.5);
  platform::Destroy(Object());
}

platform::Task EnemyCentaurController::ExecuteAttack() {
  CreateAttackEffect(m_TemplateAttack, {-10, 175, 315});
  PlayAttackSound();
  if (DungeonController* controller = DungeonController::Instance.Get())
    controller->SetPlayerBuff(Stats::DebuffPoison, 1, 2.2f);
  co_await AttackFlag(m_AnimatorHashAttack);
}

// ---- creature ----

void EnemyCreatureController::Prepare() {
  m_AnimatorHashAttack = Key("Attack");
  m_AnimatorHashHit = Key("Hit");
  m_AnimatorHashDie = Key("Die");
  m_AnimatorHashMove = Key("Move");
}

void EnemyCreatureController::SetMoving(bool isMoving) { SetFlag(m_AnimatorHashMove, isMoving); }

platform::Task EnemyCreatureController::ExecuteHit() {
  co_await platform::Seconds(0.15);
  SetFlag(m_AnimatorHashHit, true);
}

platform::Task EnemyCreatureController::ExecuteDie() {
  co_await platform::Seconds(0.15);
  SetFlag(m_AnimatorHashHit, true);
  SetFlag(m_AnimatorHashDie, true);
  co_await platform::Seconds(0.5);
  platform::Destroy(Object());
}

platform::Task EnemyCreatureController::ExecuteAttack() {
  PlayAttackSound();
  co_await AttackFlag(m_AnimatorHashAttack);
}

// ---- demon ----

void EnemyDemonController::Prepare() {
  m_AnimatorHashAttack = Key("Attack");
  m_AnimatorHashHit = Key("Hit");
  m_AnimatorHashDie = Key("Die");
  m_AnimatorHashMove = Key("Move");
  m_TemplateAttackDispel = "dungeon/prefab/AttackDemonDispel";
}

void EnemyDemonController::SetMoving(bool isMoving) { SetFlag(m_AnimatorHashMove, isMoving); }

platform::Task EnemyDemonController::ExecuteHit() {
  co_await platform::Seconds(0.15);
  SetFlag(m_AnimatorHashHit, true);
}

platform::Task EnemyDemonController::ExecuteDie() {
  co_await platform::Seconds(0.15);
  SetFlag(m_AnimatorHashHit, true);
  SetFlag(m_AnimatorHashDie, true);
  co_await platform::Seconds(0.5);
  platform::Destroy(Object());
}

platform::Task EnemyDemonController::ExecuteAttack() {
  const double now = Now();
  if (now > m_TimeAttackSpecial && Draw() > 74) {
    if (DungeonController* controller = DungeonController::Instance.Get()) controller->Dispel();
    m_TimeAttackSpecial = now + kSpecialGap;
    CreateAttackEffect(m_TemplateAttackDispel, kTurn);
  } else {
    PlayAttackSound();
  }
  co_await AttackFlag(m_AnimatorHashAttack);
}

// ---- skeleton ----

void EnemySkeletonController::Prepare() {
  m_AnimatorHashAttack = Key("Attack");
  m_AnimatorHashHit = Key("Hit");
  m_AnimatorHashDie = Key("Die");
  m_AnimatorHashMove = Key("Move");
  m_TemplateAttack = "dungeon/prefab/AttackSkeleton";
  m_TemplateAttack2 = "dungeon/prefab/AttackSkeleton2";
}

void EnemySkeletonController::SetMoving(bool isMoving) { SetFlag(m_AnimatorHashMove, isMoving); }

platform::Task EnemySkeletonController::ExecuteHit() {
  co_await platform::Seconds(0.15);
  SetFlag(m_AnimatorHashHit, true);
}

platform::Task EnemySkeletonController::ExecuteDie() {
  SetFlag(m_AnimatorHashDie, true);
  co_await platform::Seconds(1.5);
  platform::Destroy(Object());
}

platform::Task EnemySkeletonController::ExecuteAttack() {
  const double now = Now();
  if (now > m_TimeAttackSpecial && Draw() >= 50) {
    if (DungeonController* controller = DungeonController::Instance.Get())
      controller->SetPlayerBuff(Stats::DebuffSlow, 60, 5);
    m_TimeAttackSpecial = now + kSpecialGap;
    CreateAttackEffect(m_TemplateAttack2, kTurn);
  } else {
    CreateAttackEffect(m_TemplateAttack, kTurn);
    PlayAttackSound();
  }
  co_await AttackFlag(m_AnimatorHashAttack);
}

// ---- spider ----

void EnemySpiderController::Prepare() {
  m_AnimatorHashAttack = Key("Attack");
  m_AnimatorHashHit = Key("Hit");
  m_AnimatorHashDie = Key("Die");
  m_AnimatorHashMove = Key("Move");
  m_TemplateAttack = "dungeon/prefab/AttackSpider";
}

void EnemySpiderController::SetMoving(bool isMoving) { SetFlag(m_AnimatorHashMove, isMoving); }

platform::Task EnemySpiderController::ExecuteHit() {
  co_await platform::Seconds(0.15);
  SetFlag(m_AnimatorHashHit, true);
}

platform::Task EnemySpiderController::ExecuteDie() {
  SetFlag(m_AnimatorHashHit, true);
  SetFlag(m_AnimatorHashDie, true);
  co_await platform::Seconds(0.5);
  platform::Destroy(Object());
}

platform::Task EnemySpiderController::ExecuteAttack() {
  CreateAttackEffect(m_TemplateAttack, kTurn);
  PlayAttackSound();
  co_await AttackFlag(m_AnimatorHashAttack);
}
