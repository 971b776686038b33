/*
 * Keeps a fighter's life, buffs and cooldowns, and works out the damage of a hit. Cooldowns and
 * buffs are stored as points on the engine clock and compared with the present time when asked
 * for, so nothing here has to be ticked. GetAttackDamage combines the values and buffs of both
 * fighters into a number but leaves the defender's life alone; ReceiveDamage is the step that
 * lowers it. The two heals also refresh the life display.
 */
#include "dungeon/stats.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "dungeon/dungeon_controller.h"
#include "platform/engine/clock.h"
#include "platform/engine/random.h"
#include "state/base.h"

namespace {

double Now() { return platform::clock::Time(); }

// The life display belongs to the scene's controller; heals outside a scene change only the record.
void RefreshLifeDisplay() {
  if (DungeonController* controller = DungeonController::Instance.Get()) controller->UpdatePlayerLife();
}

}  // namespace

float StatsAttack::ButtonFillAmount() const {
  const double left = m_Next - Now();
  // A slot without a cooldown counts as ready, which also keeps the division below from zero. With
  // 2 of 8 seconds left the result is 0.25.
  if (left <= 0 || m_Cooldown <= 0) return 0;
  return static_cast<float>(left / m_Cooldown);
}

void Stats::Initialize() {
  const double now = Now();
  // Every slot begins by waiting out its full cooldown; one with a cooldown of 0 can be used at
  // once.
  for (StatsAttack& slot : m_Attack) slot.m_Next = now + slot.m_Cooldown;
}

void Stats::ReceiveDamage(int32_t damage) {
  // The subtraction runs in 64 bits so that it cannot overflow before the floor applies: 30 life
  // less 50 damage leaves 0.
  m_Life = static_cast<int32_t>(std::max<int64_t>(0, static_cast<int64_t>(m_Life) - damage));
}

float Stats::GetActiveBuff(int32_t skillId) {
  const auto found = m_Buff.find(skillId);
  if (found == m_Buff.end()) return 0;
  if (Now() > found->second.m_Time) {
    m_Buff.erase(found);
    return 0;
  }
  return found->second.m_Value;
}

float Stats::GetActiveBuff(int32_t skillId1, int32_t skillId2) {
  const float first = GetActiveBuff(skillId1);
  // The first id wins while its value is not 0; a running buff with value 0 counts as absent here.
  return first != 0 ? first : GetActiveBuff(skillId2);
}

void Stats::SetBuff(int32_t skillId, float value, float duration) {
  StatsBuff& buff = m_Buff[skillId];
  buff.m_Time = Now() + duration;
  buff.m_Value = value;
}

void Stats::RemoveBuff(int32_t skillId) { m_Buff.erase(skillId); }

void Stats::HealPercentage(int32_t percentage) {
  // Whole-number arithmetic: 20 % of 100 is 20, where 20 × 0.01 × 100 in floats rounds up to 21.
  const int64_t part = static_cast<int64_t>(percentage) * m_LifeMax;
  // A heal rounds up and a negative percentage rounds towards zero: 15 % of 33 is 4.95 and heals
  // 5, while -15 % takes 4.
  const int64_t heal = part >= 0 ? (part + 99) / 100 : -((-part) / 100);
  // The inner max keeps the upper bound from falling below the lower one, which clamp does not
  // allow.
  m_Life = static_cast<int32_t>(std::clamp<int64_t>(m_Life + heal, 0, std::max(m_LifeMax, 0)));
  RefreshLifeDisplay();
}

void Stats::HealAmount(int32_t amount) {
  m_Life = static_cast<int32_t>(std::min<int64_t>(m_LifeMax, static_cast<int64_t>(m_Life) + amount));
  RefreshLifeDisplay();
}

int32_t Stats::DamageVs(int32_t type) const {
  switch (type) {
    case 1: return m_DamageVsMelee;
    case 2: return m_DamageVsRanged;
    case 3: return m_DamageVsMagic;
    default: return 0;
  }
}

int32_t DungeonHelper::GetTypeByWeaponBaseId(int32_t baseId) {
  const auto weapon = Base::m_Item.Find(baseId);
  // An unknown weapon counts as type 1, as does an item type not listed below.
  if (!weapon) return 1;
  switch (weapon->m_Type) {
    case 114: return 2;
    case 113: return 3;
    default: return 1;
  }
}

int32_t DungeonHelper::Round(double value) {
  // Not nearbyint: that follows the process's rounding mode.
  const double even = std::fabs(value - std::trunc(value)) == 0.5 ? 2 * std::round(value / 2) : std::round(value);
  return static_cast<int32_t>(std::clamp(even, static_cast<double>(std::numeric_limits<int32_t>::min()),
                                         static_cast<double>(std::numeric_limits<int32_t>::max())));
}

int32_t DungeonHelper::GetAttackDamage(Stats& attacker, Stats& defender) {
  const float evade = defender.GetActiveBuff(1231, 1131);
  const float raise = attacker.GetActiveBuff(1221, 1121);
  const float cut = defender.GetActiveBuff(1211, 1111);
  if (evade != 0 && platform::random::Range(0.0f, 100.0f) < evade) return 0;
  // The defender's rating is its damage value against the attacker's type, as the game has it.
  const float a = static_cast<float>(defender.m_Type >= 1 && defender.m_Type <= 3 ? attacker.DamageVs(defender.m_Type) : 0);
  const float d = static_cast<float>(defender.DamageVs(attacker.m_Type));
  // No attack, or a negative one from the server, does nothing; it also keeps 0 / 0 out.
  if (!(a > 0)) return 0;
  // Equal ratings of 100 give ratio 1, base 5 and bounds 4 and 6. With 400 against 100 the ratio
  // is 2, base 20 and the bounds 16 and 24. A defender rating of 0 or less takes the top ratio.
  const float ratio = d > 0 ? std::clamp(std::sqrt(a / d), 0.5f, 2.0f) : 2.0f;
  const float base = std::sqrt(a) * ratio * 0.5f;
  const int low = static_cast<int>(0.8f * base);
  const int high = static_cast<int>(1.2f * base);
  float value = static_cast<float>(platform::random::Range(low, high));
  // Both buffs are percentages applied one after the other: 10 raised by 20 and cut by 50 becomes
  // 10 * 1.2 * 0.5 = 6.
  if (raise != 0) value *= 1 + raise * 0.01f;
  if (cut != 0) value *= 1 - cut * 0.01f;
  return Round(value);
}
