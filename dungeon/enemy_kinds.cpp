/*
 * Monster kinds differ mostly in data: each constructor passes a `Look` to the shared class, whose
 * tasks read it for delays, flags and effects. Prepare has to run before those tasks, since the
 * flag keys are 0 and the effect paths empty until then. ExecuteAttack calls the virtual Strike
 * first and then awaits the attack flag. Centaur, demon and skeleton override Strike, to add
 * poison or to swap in a timed special, and reach the hero through DungeonController.
 */
#include "dungeon/enemy_kinds.h"

#include "dungeon/dungeon_controller.h"
#include "platform/engine/clock.h"
#include "platform/engine/random.h"
#include "platform/engine/registry.h"
#include "platform/space/animator.h"

VARNHOLD_COMPONENT(EnemyBatController);
VARNHOLD_COMPONENT(EnemyCentaurController);
VARNHOLD_COMPONENT(EnemyCreatureController);
VARNHOLD_COMPONENT(EnemyDemonController);
VARNHOLD_COMPONENT(EnemySkeletonController);
VARNHOLD_COMPONENT(EnemySpiderController);

namespace {

// The specials pass this rotation themselves, because `m_Look` is private to the shared class.
constexpr platform::Vec3 kTurn{0, 90, 270};
constexpr double kSpecialGap = 20;

int Key(const char* name) { return platform::Animator::StringToHash(name); }

}  // namespace

// ---- what the kinds share ----

void EnemyKindController::Prepare() {
  m_AnimatorHashAttack = Key("Attack");
  m_AnimatorHashHit = Key("Hit");
  m_AnimatorHashDie = Key("Die");
  if (m_Look.moves) m_AnimatorHashMove = Key("Move");
  // Assigning a null pointer to a std::string is undefined, so a kind without an effect leaves the
  // path empty.
  if (m_Look.attack) m_TemplateAttack = m_Look.attack;
}

void EnemyKindController::SetMoving(bool isMoving) {
  if (m_Look.moves) SetFlag(m_AnimatorHashMove, isMoving);
}

platform::Task EnemyKindController::ExecuteHit() {
  co_await platform::Seconds(m_Look.hitDelay);
  SetFlag(m_AnimatorHashHit, true);
}

platform::Task EnemyKindController::ExecuteDie() {
  // With the default look the flags come at 0.15 s and the object goes at 0.65 s; a centaur sets
  // "Die" without a wait and goes at 1.5 s.
  if (m_Look.dieLead > 0) co_await platform::Seconds(m_Look.dieLead);
  if (m_Look.dieHit) SetFlag(m_AnimatorHashHit, true);
  SetFlag(m_AnimatorHashDie, true);
  co_await platform::Seconds(m_Look.dieHold);
  platform::Destroy(Object());
}

platform::Task EnemyKindController::ExecuteAttack() {
  Strike();
  co_await AttackFlag(m_AnimatorHashAttack);
}

void EnemyKindController::Strike() {
  if (m_Look.attack) CreateAttackEffect(m_TemplateAttack, m_Look.turn);
  PlayAttackSound();
}

bool EnemyKindController::SpecialDue(double& nextTime, int lowestDraw) {
  const double now = platform::clock::Time();
  // A time equal to `nextTime` is still too early. A `lowestDraw` of 75 passes 25 of the 99 draws,
  // 50 passes 50. A failed draw leaves `nextTime` alone, so the next attack draws again.
  if (now <= nextTime || platform::random::Range(1, 100) < lowestDraw) return false;
  nextTime = now + kSpecialGap;
  return true;
}

// ---- the kinds ----

EnemyBatController::EnemyBatController()
    : EnemyKindController({.moves = false, .attack = "dungeon/prefab/AttackBat"}) {}

EnemyCentaurController::EnemyCentaurController()
    : EnemyKindController({.attack = "dungeon/prefab/AttackCentaur",
                           .turn = {-10, 175, 315},
                           .hitDelay = 0.1,
                           .dieLead = 0,
                           .dieHit = false,
                           .dieHold = 1.5}) {}

void EnemyCentaurController::Strike() {
  EnemyKindController::Strike();
  if (DungeonController* controller = DungeonController::Instance.Get())
    controller->SetPlayerBuff(Stats::DebuffPoison, 1, 2.2f);
}

EnemyCreatureController::EnemyCreatureController() : EnemyKindController({}) {}

EnemyDemonController::EnemyDemonController() : EnemyKindController({}) {}

void EnemyDemonController::Prepare() {
  EnemyKindController::Prepare();
  m_TemplateAttackDispel = "dungeon/prefab/AttackDemonDispel";
}

// The special plays no sound.
void EnemyDemonController::Strike() {
  if (!SpecialDue(m_TimeAttackSpecial, 75)) return EnemyKindController::Strike();
  if (DungeonController* controller = DungeonController::Instance.Get()) controller->Dispel();
  CreateAttackEffect(m_TemplateAttackDispel, kTurn);
}

EnemySkeletonController::EnemySkeletonController()
    : EnemyKindController({.attack = "dungeon/prefab/AttackSkeleton", .dieLead = 0, .dieHit = false, .dieHold = 1.5}) {}

void EnemySkeletonController::Prepare() {
  EnemyKindController::Prepare();
  m_TemplateAttack2 = "dungeon/prefab/AttackSkeleton2";
}

// The special plays no sound.
void EnemySkeletonController::Strike() {
  if (!SpecialDue(m_TimeAttackSpecial, 50)) return EnemyKindController::Strike();
  // A value of 60 leaves the hero 40% of the walking speed for 5 s; PlayerController::Update does
  // that sum.
  if (DungeonController* controller = DungeonController::Instance.Get())
    controller->SetPlayerBuff(Stats::DebuffSlow, 60, 5);
  CreateAttackEffect(m_TemplateAttack2, kTurn);
}

EnemySpiderController::EnemySpiderController()
    : EnemyKindController({.attack = "dungeon/prefab/AttackSpider", .dieLead = 0}) {}
