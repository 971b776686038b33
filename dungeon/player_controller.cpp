/*
 * Drives the hero in the first person: walking and turning by stick, taps on the level, the choice
 * of a target and the look and sound of attacks. Awake creates the stats, Start finds the sticks
 * and the target panel, and LoadDungeonHero then copies the saved hero into the stats. Each Update
 * moves the hero, handles a tap, picks the enemy in front and shows it. DungeonController shares
 * the stats and reads `m_Enemy` for its buttons and attacks, while the attack methods here deal no
 * damage.
 */
#include "dungeon/player_controller.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "dungeon/dungeon_controller.h"
#include "dungeon/dungeon_effects.h"
#include "dungeon/dungeon_pieces.h"
#include "net/server.h"
#include "platform/engine/clock.h"
#include "platform/engine/properties.h"
#include "platform/engine/registry.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene.h"
#include "platform/engine/transform3d.h"
#include "platform/space/audio_source.h"
#include "platform/space/camera.h"
#include "platform/space/mover.h"
#include "platform/space/physics.h"
#include "platform/ui/input.h"
#include "platform/ui/joystick.h"
#include "state/base.h"
#include "state/data.h"
#include "state/language.h"

VARNHOLD_COMPONENT(PlayerController);

namespace {

constexpr float kDeadZone = 0.1f;
// Limits both the tap's ray from the camera and the search for a target from the hero.
constexpr float kRayLength = 20;
constexpr float kReach = 3;  // a decoration nearer than this opens; at it or beyond, "too far"
constexpr double kFootstepGap = 0.5;
// Both the straight ray and the sweep start at this height above the hero's feet, where the
// enemies' bodies are; from the feet the rays would run along the floor under them.
constexpr float kEyeHeight = 1;

// An empty path means the stick isn't configured and gives an empty reference without a log; a
// path that leads to no such stick is logged. Users of the reference have to cope with it being
// empty.
template <class T>
platform::Ref<T> StickAt(const std::string& path) {
  if (path.empty()) return {};
  platform::GameObject* node = platform::FindObject(path);
  T* stick = node ? node->GetComponent<T>() : nullptr;
  if (!stick) Server::LogError("PlayerController: no stick at " + path);
  return stick;
}

platform::GameObject* MainCamera() {
  platform::Camera* camera = platform::Camera::Main();
  return camera ? camera->Object() : nullptr;
}

// Looks only at the one hit the ray reports. If that is something other than an enemy, the result
// is null, even with an enemy further along the line.
EnemyController* EnemyHit(platform::Vec3 origin, platform::Vec3 direction) {
  platform::RaycastHit hit;
  if (!platform::Physics::Raycast(origin, direction, kRayLength, &hit) || !hit.object) return nullptr;
  return hit.object->GetComponent<EnemyController>();
}

}  // namespace

// Keeps the sticks' paths as text, for Start to look up. A speed missing from the properties keeps
// its present value.
void PlayerController::Configure(const platform::Properties& p) {
  movePath_ = p.String("moveController");
  viewPath_ = p.String("viewController");
  casualPath_ = p.String("casualMoveController");
  m_MoveSpeed = static_cast<float>(p.Number("moveSpeed", m_MoveSpeed));
  m_RotationSpeed = static_cast<float>(p.Number("rotationSpeed", m_RotationSpeed));
}

void PlayerController::Awake() {
  instance = this;
  m_Enemy = {};
  // Created this early because LoadDungeonHero, Update and ReceiveDamage use the stats without a
  // null check.
  m_Stats = std::make_shared<Stats>();
  m_Controller = GetComponent<platform::CharacterMover>();
}

// The scene's canvas and sticks are there once every root of the scene is; the level set-up
// (the controller's own start, after this one) then finds the hero ready.
void PlayerController::Start() {
  if (platform::GameObject* canvas = platform::FindObject("Canvas")) {
    if (platform::GameObject* info = canvas->TryFind("TargetInfo")) {
      m_TargetInfo = info->GetComponent<platform::CanvasGroup>();
      if (platform::GameObject* name = info->TryFind("Name")) m_TargetName = name->GetComponent<platform::Text>();
      if (platform::GameObject* life = info->TryFind("Life")) m_TargetFiller = life->GetComponent<platform::Image>();
    }
  }
  // Logged but not fatal: ShowTarget checks each part before it uses it.
  if (!m_TargetInfo || !m_TargetName || !m_TargetFiller)
    Server::LogError("PlayerController: the target panel Canvas/TargetInfo with Name and Life is incomplete");
  m_MoveController = StickAt<platform::FloatingJoystick>(movePath_);
  m_ViewController = StickAt<platform::FixedJoystick>(viewPath_);
  m_CasualMoveController = StickAt<platform::FloatingJoystick>(casualPath_);
  for (auto* stick : {m_MoveController.Get(), m_CasualMoveController.Get()}) {
    if (!stick) continue;
    stick->SetAlwaysVisible(true);
    stick->m_SnapToRest = true;
  }
}

void PlayerController::OnDestroy() {
  // Clears the shared reference only if it still points here, so the end of an old hero can't wipe
  // out a newer one.
  if (instance.Get() == this) instance = {};
}

// A map cell is 2 units wide, and the map's y becomes the world's z: cell (3, 2) puts the hero at
// x 7, z 3.
void PlayerController::SetMapPosition(int32_t x, int32_t y) {
  Object()->SetPosition({2.0f * static_cast<float>(x) + 1, 0, 2.0f * static_cast<float>(y) - 1});
}

// Needs `Data::m_Dungeon` and its hero to be loaded, as neither is checked. It can be called
// again, since every slot is reset before it is filled.
void PlayerController::LoadDungeonHero() {
  const DataDungeonHero& hero = *Data::m_Dungeon->m_Hero;
  Stats& stats = *m_Stats;
  stats.m_Type = DungeonHelper::GetTypeByWeaponBaseId(hero.m_WeaponBaseId);
  stats.m_Life = hero.m_Life;
  stats.m_LifeMax = hero.m_LifeMax;
  m_Potion = hero.m_Potion;
  stats.m_DamageVsMelee = hero.m_DamageMelee;
  stats.m_DamageVsRanged = hero.m_DamageRanged;
  stats.m_DamageVsMagic = hero.m_DamageMagic;
  stats.m_ArmorVsMelee = hero.m_ArmorMelee;
  stats.m_ArmorVsRanged = hero.m_ArmorRanged;
  stats.m_ArmorVsMagic = hero.m_ArmorMagic;
  stats.m_Attack = {};
  StatsAttack& weapon = stats.m_Attack[0];
  weapon.m_Cooldown = 2;
  weapon.m_RequireTarget = true;
  // Type 1 has to come within 3 units; other types reach 20, the length of the targeting ray.
  weapon.m_RequireDistance = stats.m_Type == 1 ? 3 : 20;
  // The hero's skill cooldown is a percentage: 80 makes the factor 0.8, and a skill of 10 s is
  // then ready after 8 s.
  const float factor = static_cast<float>(hero.m_SkillCooldown) * 0.01f;
  const auto fill = [&](StatsAttack& slot, int32_t id, int32_t level) {
    // Id 0 means that no skill is chosen, which is no error, so the slot stays empty without a
    // log.
    if (id == 0) return;
    auto skill = Base::m_Skill.Find(id);
    if (!skill) {
      // The slot stays empty, its button hidden.
      Server::LogError("PlayerController.LoadDungeonHero() no skill definition for id " + std::to_string(id));
      return;
    }
    slot.m_Id = skill->m_Id;
    slot.m_Level = level;
    slot.m_Cooldown = factor * skill->m_Cooldown;
    slot.m_Value = skill->GetValue(level);
    slot.m_Duration = skill->m_Duration;
    slot.m_RequireTarget = skill->m_RequireTarget;
    slot.m_RequireDistance = skill->m_RequireDistance;
  };
  fill(stats.m_Attack[1], hero.m_SkillId1, hero.m_SkillLevel1);
  fill(stats.m_Attack[2], hero.m_SkillId2, hero.m_SkillLevel2);
  // For this skill the value that grows with the level is the duration. It has to follow the fill,
  // which would overwrite it with the skill's fixed duration.
  if (stats.m_Attack[2].m_Id == 1322) stats.m_Attack[2].m_Duration = stats.m_Attack[2].m_Value;
  stats.Initialize();
}

void PlayerController::RefreshPosition() {
  if (platform::CharacterMover* mover = m_Controller.Get()) mover->Move(Object()->Right() * 0.001f);
}

float PlayerController::Volume() const {
  const DungeonController* controller = DungeonController::Instance.Get();
  return controller ? controller->m_Volume : 0;
}

void PlayerController::Update() {
  // At life 0 the whole frame is skipped: no walking, no taps and no change of target.
  if (m_Stats->m_Life == 0) return;
  float speed = m_MoveSpeed;
  // The slow is a percentage: 60 multiplies the speed by 0.4. The clamp stops a slow above 100
  // from turning the walk backwards, and a negative one from speeding it up.
  if (const float slow = m_Stats->GetActiveBuff(Stats::DebuffSlow); slow != 0)
    speed *= std::clamp((100 - slow) * 0.01f, 0.0f, 1.0f);
  const DungeonController* controller = DungeonController::Instance.Get();
  if (controller && controller->m_ScreenMode == DungeonController::SCREEN_MODE_LANDSCAPE)
    LandscapeMovement(speed);
  else
    PortraitMovement(speed);
  HandleTap();
  // Comes after the movement so that the rays start from this frame's position and heading, and
  // before ShowTarget so that the panel shows the new choice.
  SelectTarget();
  ShowTarget();
}

// Two sticks: one walks and sidesteps, the other turns. Passing the dead zone on one axis lets
// both axes through, so a slight drift to the side stays part of the walk.
void PlayerController::LandscapeMovement(float speed) {
  if (const platform::Joystick* move = m_MoveController.Get()) {
    const float h = move->Horizontal(), v = move->Vertical();
    if (std::fabs(h) > kDeadZone || std::fabs(v) > kDeadZone) Walk({h, 0, v}, speed);
  }
  if (const platform::Joystick* view = m_ViewController.Get()) {
    const float t = view->Horizontal();
    if (std::fabs(t) > kDeadZone) Turn(t);
  }
}

// One stick does both: up and down walk, left and right turn. Each axis has its own dead zone, and
// there is no sidestep. The step is taken along the old heading, before the turn.
void PlayerController::PortraitMovement(float speed) {
  const platform::Joystick* stick = m_CasualMoveController.Get();
  if (!stick) return;
  const float h = stick->Horizontal(), v = stick->Vertical();
  if (std::fabs(v) > kDeadZone) Walk({0, 0, v}, speed);
  if (std::fabs(h) > kDeadZone) Turn(h);
}

void PlayerController::Walk(platform::Vec3 local, float speed) {
  platform::Vec3 direction = Object()->Rotation() * local;
  // Without the cap a diagonal push of (1, 1), length 1.41, would be faster than a straight one.
  // Shorter vectors keep their length, so a half push walks at half speed.
  if (platform::Length(direction) > 1) direction = platform::Normalized(direction);
  m_MoveDirection = direction * speed;
  if (platform::CharacterMover* mover = m_Controller.Get()) mover->Move(m_MoveDirection);
  Footstep();
}

void PlayerController::Turn(float amount) {
  m_RotateDirection = {0, amount * m_RotationSpeed, 0};
  // Multiplied from the left, the turn goes round the world's vertical axis, so the hero stays
  // upright.
  Object()->SetRotation(platform::AngleAxis(m_RotateDirection.y, {0, 1, 0}) * Object()->Rotation());
}

void PlayerController::Footstep() {
  const double now = platform::clock::Time();
  // Walk calls this on every step, so the time gate sets the rhythm: after a sound at 10.0 the
  // next one comes later than 10.5.
  if (now <= m_FootstepsNext) return;
  platform::PlayClipAtPoint(m_AudioFootsteps, Object()->Position(), Volume() * 0.05f);
  m_FootstepsNext = now + kFootstepGap;
}

// Reads the tap twice: as a plain press, which gets a ripple wherever it lands, and as a press on
// the scene, which can open a decoration.
void PlayerController::HandleTap() {
  const std::optional<platform::Vec2> down = platform::input::PrimaryDown();
  if (!down) return;
  DungeonController* controller = DungeonController::Instance.Get();
  const platform::Camera* camera = platform::Camera::Main();
  // A tap that a button or panel of the screen took is not also a tap on the level behind it.
  if (const std::optional<platform::Vec2> level = platform::input::PrimaryDownInScene(); camera && level) {
    platform::Vec2 screen{1080, 1920};
    if (controller)
      if (const auto* canvas = controller->GetComponent<platform::Canvas>()) screen = canvas->ReferenceResolution();
    const platform::Ray ray = camera->ScreenPointToRay(*level, screen);
    platform::RaycastHit hit;
    if (platform::Physics::Raycast(ray.origin, ray.direction, kRayLength, &hit) && hit.object) {
      if (Decoration* decoration = hit.object->GetComponent<Decoration>()) {
        // The reach is measured from the hero, while the ray starts at the camera, so a decoration
        // can be hit and still be too far off.
        if (platform::Distance(Object()->Position(), hit.object->Position()) < kReach)
          decoration->OnClick();
        else if (controller)
          controller->ShowMessage(Language::Get("Dungeon.TooFarAway"));
      }
    }
  }
  if (controller) controller->Touch(*down);
}

// Tries straight ahead first, then fans out in steps of half a degree to 5 on either side, 21 rays
// at most. The enemy nearest the centre line wins; at k = 3 the ray at -1.5 goes before the one at
// +1.5.
void PlayerController::SelectTarget() {
  const platform::Vec3 feet = Object()->Position();
  const platform::Vec3 origin{feet.x, feet.y + kEyeHeight, feet.z};
  const platform::Vec3 forward = Object()->Forward();
  EnemyController* candidate = EnemyHit(origin, forward);
  for (int k = 1; k <= 10 && !candidate; ++k) {
    for (const float side : {-1.0f, 1.0f}) {
      candidate = EnemyHit(origin, platform::AngleAxis(side * 0.5f * static_cast<float>(k), {0, 1, 0}) * forward);
      if (candidate) break;
    }
  }
  EnemyController* selected = m_Enemy.Get();
  if (candidate) {
    // SetSelected is called only when the choice changes. The old enemy is released before the new
    // one is marked, so this code leaves no more than one selected.
    if (selected && selected != candidate) {
      selected->SetSelected(false);
      m_Enemy = {};
      selected = nullptr;
    }
    if (!selected) {
      m_Enemy = candidate;
      candidate->SetSelected(true);
    }
  } else if (selected) {
    selected->SetSelected(false);
    m_Enemy = {};
  }
}

void PlayerController::ShowTarget() {
  platform::CanvasGroup* info = m_TargetInfo.Get();
  if (!info) return;
  const EnemyController* enemy = m_Enemy.Get();
  if (!enemy) {
    info->alpha = 0;
    return;
  }
  const DungeonController* controller = DungeonController::Instance.Get();
  const bool landscape = controller && controller->m_ScreenMode == DungeonController::SCREEN_MODE_LANDSCAPE;
  // 70 (landscape) or 150 (portrait) below the top edge, in the middle: the screen's y grows
  // downwards here.
  platform::GameObject* panel = info->Object();
  // Read before the anchors are changed, as the rectangle can depend on them. With both anchors at
  // one point, `sizeDelta` is the full size, so the panel keeps its measurements.
  const platform::Vec2 size{panel->LocalRect().w, panel->LocalRect().h};
  panel->anchorMin = panel->anchorMax = {0.5f, 0};
  panel->pivot = {0.5f, 0};
  panel->sizeDelta = size;
  panel->anchoredPosition = {0, landscape ? 70.0f : 150.0f};
  info->alpha = 1;
  const Stats& stats = *enemy->m_Stats;
  if (platform::Text* name = m_TargetName.Get()) name->SetText(stats.m_Name);
  if (platform::Image* life = m_TargetFiller.Get())
    life->SetFillAmount(stats.m_LifeMax != 0 ? static_cast<float>(static_cast<double>(stats.m_Life) / stats.m_LifeMax) : 0);
}

// Only the sound and the swing; DungeonController::AttackPrimary decides whether it hits. Without
// a camera the sound plays at the hero and no swing is shown.
void PlayerController::AttackMelee() {
  platform::GameObject* camera = MainCamera();
  platform::PlayClipAtPoint(m_AudioAttackMelee, camera ? camera->Position() : Object()->Position(), Volume() * 0.25f);
  if (camera) platform::Instantiate(m_TemplateAttackMelee, camera);
}

void PlayerController::Projectile(const std::string& path) {
  platform::GameObject* camera = MainCamera();
  EnemyController* enemy = m_Enemy.Get();
  // With no target there is nothing to fly to. The callers have played their sound by then, so a
  // shot at nothing is still heard.
  if (!camera || !enemy) return;
  platform::GameObject* copy = platform::Instantiate(path, camera, camera->Position(),
                                                     Object()->Rotation() * platform::Euler(0, 90, 270));
  if (!copy) return;
  // The leading `::` is needed: inside this class, plain `AttackRanged` names the method and not
  // the component.
  if (auto* flight = copy->GetComponent<::AttackRanged>()) flight->SetTarget(enemy->GetPositionAttackTarget());
}

void PlayerController::AttackRanged() {
  platform::GameObject* camera = MainCamera();
  platform::PlayClipAtPoint(m_AudioAttackRanged, camera ? camera->Position() : Object()->Position(), Volume() * 0.25f);
  Projectile(m_TemplateAttackRanged);
}

void PlayerController::AttackMagic() {
  platform::GameObject* camera = MainCamera();
  platform::PlayClipAtPoint(m_AudioAttackMagic, camera ? camera->Position() : Object()->Position(), Volume() * 0.25f);
  Projectile(m_TemplateAttackMagic);
}

// The damage goes first, so that the life display and the test for death see the new life. The
// border pulses with the incoming damage, not with the life lost.
void PlayerController::ReceiveDamage(EnemyController*, int32_t damage) {
  m_Stats->ReceiveDamage(damage);
  if (BloodyBorders* border = BloodyBorders::instance.Get()) border->Pulse(damage);
  DungeonController* controller = DungeonController::Instance.Get();
  if (!controller) return;
  controller->UpdatePlayerLife();
  if (m_Stats->m_Life == 0) controller->PlayerDie();
}

void PlayerController::UsePotion() {
  // `m_Potion` works as a flag: one use heals by 20 percent and sets it to 0, whatever it held,
  // and RefreshHeroControls then hides the button.
  if (m_Potion == 0) return;
  m_Stats->HealPercentage(20);
  m_Potion = 0;
}
