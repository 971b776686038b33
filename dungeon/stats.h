#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <string>

// One action slot of a fighter: the weapon, a skill or the potion.
class StatsAttack {
 public:
  float m_Cooldown = 0;  // 0 in slots 0 to 2: an empty slot, its button hidden
  double m_Next = 0;     // time since start of the earliest next use
  int32_t m_Id = 0;      // skill id; 0 for weapon and potion
  int32_t m_Level = 0;
  float m_Value = 0;
  float m_Duration = 0;
  bool m_RequireTarget = false;
  float m_RequireDistance = 0;

  // The part of the cooldown still to run: 1 right after a use, 0 when ready.
  float ButtonFillAmount() const;
};

// The combat record of every fighter of a dungeon run, the hero and each enemy.
class Stats {
 public:
  static constexpr int32_t DebuffSlow = 5001;
  static constexpr int32_t DebuffFire = 5002;
  static constexpr int32_t DebuffPoison = 5003;

  class StatsBuff {
   public:
    double m_Time = 0;  // time since start at which it ends (still on at exactly that time)
    float m_Value = 0;
  };

  std::string m_Name = "Name";
  int32_t m_Life = 100;
  int32_t m_LifeMax = 100;
  int32_t m_Type = 1;  // 1 melee, 2 ranged, 3 magic
  int32_t m_DamageVsMelee = 100, m_DamageVsRanged = 100, m_DamageVsMagic = 100;
  int32_t m_ArmorVsMelee = 100, m_ArmorVsRanged = 100, m_ArmorVsMagic = 100;
  std::array<StatsAttack, 4> m_Attack;  // weapon, first skill, second skill, potion
  std::map<int32_t, StatsBuff> m_Buff;

  void Initialize();
  void ReceiveDamage(int32_t damage);
  // The buff's value while it lasts; an expired one is dropped here and gives 0.
  float GetActiveBuff(int32_t skillId);
  float GetActiveBuff(int32_t skillId1, int32_t skillId2);
  // Restarts the duration and replaces the value of a running buff.
  void SetBuff(int32_t skillId, float value, float duration);
  void RemoveBuff(int32_t skillId);
  void HealPercentage(int32_t percentage);
  void HealAmount(int32_t amount);

  // The damage value against a defender of this attack type; 0 for an unknown type.
  int32_t DamageVs(int32_t type) const;
};

class DungeonHelper {
 public:
  static int32_t GetTypeByWeaponBaseId(int32_t baseId);
  // One hit of `attacker` on `defender`, with the evade roll and the spread drawn from the
  // game's random numbers. Expired buffs of both are dropped on the way.
  static int32_t GetAttackDamage(Stats& attacker, Stats& defender);
  // To the nearest whole number, a half to the even neighbour.
  static int32_t Round(double value);
};
