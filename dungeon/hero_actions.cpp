// The dungeon controller's side of the hero: life display, the four action slots, the weapon
// attack, the skills and the hero's buffs with their badges.
#include <cmath>
#include <string>

#include "dungeon/dungeon_controller.h"
#include "dungeon/dungeon_effects.h"
#include "dungeon/dungeon_pieces.h"
#include "dungeon/player_controller.h"
#include "dungeon/skill_effects.h"
#include "net/server.h"
#include "platform/engine/clock.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene.h"
#include "platform/engine/transform3d.h"
#include "platform/space/audio_source.h"
#include "platform/space/camera.h"
#include "shell/effects.h"
#include "shell/ui.h"
#include "state/data.h"
#include "state/helper.h"

namespace {

double Now() { return platform::clock::Time(); }

// Null when the scene has no main camera, so callers check before they use it.
platform::GameObject* MainCamera() {
  platform::Camera* camera = platform::Camera::Main();
  return camera ? camera->Object() : nullptr;
}

}  // namespace

void DungeonController::Update() { UpdatePlayerButtons(); }

// Hides or dims a slot through its canvas group and leaves the object itself in place. A slot
// without an object or a group is skipped.
void DungeonController::SetSlot(const platform::ObjectRef& slot, bool interactable, float alpha) {
  platform::GameObject* node = slot.Get();
  auto* group = node ? node->GetComponent<platform::CanvasGroup>() : nullptr;
  if (!group) return;
  group->interactable = interactable;
  group->alpha = alpha;
}

void DungeonController::UpdatePlayerLife() {
  platform::GameObject* life = m_HeroLife.Get();
  const Stats* stats = m_PlayerStats.get();
  if (!life || !stats) return;
  if (platform::GameObject* value = life->TryFind("Value"))
    if (auto* text = value->GetComponent<platform::Text>())
      text->SetText(std::to_string(stats->m_Life) + "/" + std::to_string(stats->m_LifeMax));
  // The division is done in double, as two integers would give only 0 or 1 for a life within its
  // maximum: 45 of 60 fills 0.75. A maximum of 0 shows an empty bar.
  if (platform::GameObject* filler = life->TryFind("Filler"))
    if (auto* image = filler->GetComponent<platform::Image>())
      image->SetFillAmount(stats->m_LifeMax != 0 ? static_cast<float>(static_cast<double>(stats->m_Life) / stats->m_LifeMax)
                                                 : 0);
}

// Sets which buttons exist at all, from the stats that PlayerController::LoadDungeonHero filled
// in. A cooldown of 0 marks an empty slot. Call it again after the weapon, skills or potion
// change, since the per-frame update doesn't touch the icons.
void DungeonController::RefreshHeroControls() {
  const Stats* stats = m_PlayerStats.get();
  if (!stats) return;
  for (size_t k = 0; k < 3; ++k) {
    const StatsAttack& slot = stats->m_Attack[k];
    const bool shown = slot.m_Cooldown != 0;
    SetSlot(m_HeroAttack[k], shown, shown ? 1.0f : 0.0f);
    platform::GameObject* node = m_HeroAttack[k].Get();
    platform::GameObject* icon = node ? node->TryFind("Button/Icon") : nullptr;
    if (!shown || !icon) continue;
    // Bare hands have no item picture: their kind of attack stands in for it.
    const int32_t weapon = Data::m_Dungeon->m_Hero->m_WeaponBaseId;
    // Slot 0 is the weapon and takes the item's picture; slots 1 and 2 are skills and take theirs
    // by skill id.
    const Image picture = k != 0 ? Helper::GetSkillIcon(slot.m_Id)
                          : weapon != 0 ? Helper::GetItemIcon(weapon) : Helper::GetAttackIcon(stats->m_Type);
    ui::SetImage(icon->GetComponent<platform::Image>(), picture);
  }
  // The potion is no StatsAttack with a cooldown: its button, the fourth, depends on the hero's
  // `m_Potion` alone.
  const PlayerController* player = m_Player.Get();
  const bool potion = player && player->m_Potion != 0;
  SetSlot(m_HeroAttack[3], potion, potion ? 1.0f : 0.0f);
}

// Runs each frame to draw the cooldowns and to dim the buttons whose target is missing or too far
// off. Slots that need no target keep the state RefreshHeroControls gave them.
void DungeonController::UpdatePlayerButtons() {
  Stats* stats = m_PlayerStats.get();
  const PlayerController* player = m_Player.Get();
  if (!stats) return;
  const EnemyController* target = player ? player->m_Enemy.Get() : nullptr;
  // The 0 for a missing target never counts as "in range", because `ready` tests the target first.
  const float distance =
      target ? platform::Distance(player->Object()->Position(), target->Object()->Position()) : 0;
  for (size_t k = 0; k < 4; ++k) {
    const StatsAttack& slot = stats->m_Attack[k];
    if (platform::Image* filler = m_HeroAttackFiller[k].Get()) filler->SetFillAmount(slot.ButtonFillAmount());
    if (!slot.m_RequireTarget) continue;
    // The limit itself is in range: with a melee weapon's 3, a target at 3.0 lights the button and
    // one at 3.1 leaves it at half alpha.
    const bool ready = target && distance <= slot.m_RequireDistance;
    SetSlot(m_HeroAttack[k], ready, ready ? 1.0f : 0.5f);
  }
}

// Takes ids 0 to 2, the weapon and the two skills; the potion has its own handler. The button
// bumps even while the slot cools down, so the click is seen to register.
void DungeonController::OnClickButtonAttack(int32_t id) {
  if (id < 0 || id > 2 || !m_PlayerStats) return;
  if (platform::GameObject* node = m_HeroAttack[static_cast<size_t>(id)].Get()) {
    auto* bump = node->AddComponent<EffectScaleBump>();
    bump->SetPulseDuration(0.3f);
  }
  StatsAttack& slot = m_PlayerStats->m_Attack[static_cast<size_t>(id)];
  if (Now() < slot.m_Next) return;
  // The cooldown starts before the attack runs and whether or not there is a target. With a
  // cooldown of 2, a click at 10.0 sets `m_Next` to 12.0: one at 11.9 is ignored, one at 12.0 goes
  // through.
  slot.m_Next = Now() + slot.m_Cooldown;
  EnemyController* target = m_Player ? m_Player->m_Enemy.Get() : nullptr;
  if (id == 0)
    AttackPrimary(target);
  else
    AttackSkill(target, slot);
}

void DungeonController::OnClickPotion() {
  // The button is switched off at once; a click that still gets through does no harm, as UsePotion
  // returns when no potion is left.
  SetSlot(m_HeroAttack[3], false, 0.3f);
  if (PlayerController* player = m_Player.Get()) player->UsePotion();
}

// Plays the attack's look and sound through the player even without a target, then deals the
// damage itself. That damage lands in the same call and doesn't wait for the projectile to arrive.
void DungeonController::AttackPrimary(EnemyController* enemy) {
  PlayerController* player = m_Player.Get();
  if (!player || !m_PlayerStats) return;
  Stats& hero = *m_PlayerStats;
  switch (hero.m_Type) {
    case 2:
      player->AttackRanged();
      if (enemy) enemy->ReceiveDamage(DungeonHelper::GetAttackDamage(hero, *enemy->m_Stats));
      // A ranged shot ends buff 1322, target or not. The buff in the stats and its badge on the
      // screen are separate, so both have to be removed.
      if (hero.GetActiveBuff(1322) != 0) {
        hero.RemoveBuff(1322);
        for (DungeonBuffElement* badge : platform::FindObjectsOfType<DungeonBuffElement>())
          if (badge->m_SkillId == 1322) platform::Destroy(badge->Object());
      }
      break;
    case 3:
      player->AttackMagic();
      if (enemy) enemy->ReceiveDamage(DungeonHelper::GetAttackDamage(hero, *enemy->m_Stats));
      break;
    default:
      player->AttackMelee();
      // The swing is shown at any distance, but it hurts only an enemy strictly nearer than the
      // melee range.
      if (enemy && platform::Distance(player->Object()->Position(), enemy->Object()->Position()) < HERO_RANGE_MELEE)
        enemy->ReceiveDamage(DungeonHelper::GetAttackDamage(hero, *enemy->m_Stats));
      break;
  }
}

void DungeonController::PlaySkillSound(const char* clip) const {
  platform::GameObject* camera = MainCamera();
  // Played at the camera so that distance doesn't fade it, at a quarter of the set volume: 0.8
  // gives 0.2.
  platform::PlayClipAtPoint(clip, camera ? camera->Position() : platform::Vec3{}, m_Volume * 0.25f);
}

// Shows the flight only; AttackSkill applies the skill's damage and effects on its own, so a
// missing camera or prefab costs the picture and not the hit.
void DungeonController::SkillProjectile(const char* path, EnemyController& enemy) const {
  platform::GameObject* camera = MainCamera();
  const PlayerController* player = m_Player.Get();
  if (!camera || !player) return;
  platform::GameObject* copy = platform::Instantiate(path, camera, camera->Position(), player->Object()->Rotation());
  if (auto* flight = copy ? copy->GetComponent<AttackRanged>() : nullptr)
    flight->SetTarget(enemy.GetPositionAttackTarget());
}

// Works in two passes. The first handles the buffs, which need no target, and turns away unknown
// ids; the second handles the skills that act on the enemy.
void DungeonController::AttackSkill(EnemyController* enemy, const StatsAttack& attack) {
  PlayerController* player = m_Player.Get();
  if (!player || !m_PlayerStats) return;
  const float v = attack.m_Value, t = attack.m_Duration;
  // The skill's value is a percentage of the damage: 150 on a damage of 40 gives 60.
  const auto share = [v](int32_t damage) { return DungeonHelper::Round(static_cast<double>(v) * damage * 0.01); };
  switch (attack.m_Id) {
    case 1111:
    case 1121:
    case 1131:
    case 1211:
    case 1221:
    case 1231:
    case 1331:
      SetPlayerBuff(attack);
      PlaySkillSound("dungeon/audio/buff");
      return;
    case 1322:
      SetPlayerBuff(attack);
      // Besides the buff, this skill calls off the chase for the enemies under the parent object.
      // Children without an EnemyController are passed over.
      if (platform::GameObject* enemies = m_ParentEnemy.Get())
        for (size_t i = 0; i < enemies->ChildCount(); ++i)
          if (auto* other = enemies->Child(i)->GetComponent<EnemyController>()) other->SetChasePlayer(false);
      PlaySkillSound("dungeon/audio/buff");
      return;
    // Listed here so that they get past the default, which would report them as unknown.
    case 1311:
    case 1312:
    case 1321:
    case 1332:
      break;
    default:
      Server::LogError("DungeonController.AttackSkill() no such skill: " + std::to_string(attack.m_Id));
      return;
  }
  // The rest act on the target; without one they do nothing.
  if (!enemy) return;
  // Worked out once, before the skill changes anything, so the shares below all start from the
  // same number.
  const int32_t damage = DungeonHelper::GetAttackDamage(*m_PlayerStats, *enemy->m_Stats);
  switch (attack.m_Id) {
    case 1311:
      skill_effects::AddAmbush(*player, *enemy, share(damage));
      break;
    case 1312:
      enemy->ReceiveDamage(damage);
      // The heal is a share of the computed damage, not of the life the enemy really lost: a value
      // of 50 on 30 heals 15.
      m_PlayerStats->HealAmount(share(damage));
      if (platform::GameObject* camera = MainCamera()) platform::Instantiate("dungeon/prefab/AttackMeleeHeal", camera);
      PlaySkillSound("dungeon/audio/attackMelee");
      break;
    case 1321:
      skill_effects::AddPoison(*enemy, share(damage), t);
      SkillProjectile("dungeon/prefab/AttackPoisonedArrow", *enemy);
      PlaySkillSound("dungeon/audio/attackRanged");
      break;
    case 1332:
      // Deals only the skill's share of the damage. The attack ban and the cold get the same
      // duration, so they are set to run equally long.
      enemy->ReceiveDamage(share(damage));
      enemy->PreventAttack(t);
      skill_effects::AddCold(*enemy, t);
      SkillProjectile("dungeon/prefab/AttackIceBolt", *enemy);
      PlaySkillSound("dungeon/audio/attackMagic");
      break;
    default:
      break;
  }
}

void DungeonController::SetPlayerBuff(const StatsAttack& attack) {
  SetPlayerBuff(attack.m_Id, attack.m_Value, attack.m_Duration);
}

// Also the way in for monsters, whose poison and slow arrive here. The stats come first: without a
// badge list or prefab the buff still works, only unseen.
void DungeonController::SetPlayerBuff(int32_t id, float value, float duration) {
  if (!m_PlayerStats) return;
  m_PlayerStats->SetBuff(id, value, duration);
  platform::GameObject* list = m_BuffList.Get();
  platform::GameObject* copy = list ? platform::Instantiate("dungeon/prefab/DungeonBuffElement", list) : nullptr;
  if (auto* badge = copy ? copy->GetComponent<DungeonBuffElement>() : nullptr) badge->Set(id, duration);
}

void DungeonController::Dispel() {
  // Clearing the stats ends the effects, good and bad alike; the badges are objects of their own
  // and would stay on the screen without the loop below.
  if (m_PlayerStats) m_PlayerStats->m_Buff.clear();
  for (DungeonBuffElement* badge : platform::FindObjectsOfType<DungeonBuffElement>()) platform::Destroy(badge->Object());
}

void DungeonController::ShowMessage(const std::string& text) {
  platform::GameObject* self = Object();
  for (size_t i = 0; i < self->ChildCount(); ++i) {
    platform::GameObject* child = self->Child(i);
    // A message replaced earlier in this frame is already on its way out.
    if (child->Name() == "DungeonMessage" && !child->IsDestroyed()) platform::Destroy(child);
  }
  platform::GameObject* message = platform::Instantiate("dungeon/prefab/DungeonMessage", self);
  if (!message) return;
  // The name is what lets the next call find this message and replace it.
  message->SetName("DungeonMessage");
  if (auto* line = message->GetComponent<platform::Text>()) line->SetText(text);
}

void DungeonController::Touch(platform::Vec2 position) {
  platform::GameObject* ripple = platform::Instantiate("dungeon/prefab/DungeonTouch", Object());
  if (!ripple) return;
  // Centred on the tap.
  const platform::Rect parent = Object()->WorldRect();
  const platform::Rect own = ripple->LocalRect();
  // The position is relative to the parent, so its origin is taken off first: a tap at x 300, a
  // parent at 100 and a ripple 40 wide give 180.
  ripple->SetRect({position.x - parent.x - own.w / 2, position.y - parent.y - own.h / 2, own.w, own.h});
}

// True as soon as one enemy is chasing; false when there is no enemy parent or it has no children.
bool DungeonController::EnemiesChasing() const {
  const platform::GameObject* enemies = m_ParentEnemy.Get();
  if (!enemies) return false;
  for (size_t i = 0; i < enemies->ChildCount(); ++i)
    if (const auto* enemy = enemies->Child(i)->GetComponent<EnemyController>(); enemy && enemy->IsChasing()) return true;
  return false;
}
