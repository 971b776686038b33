/*
 * Pins down how a hit's damage is drawn and scaled, how timed buffs, healing and slot cooldowns
 * behave, and which attack type a weapon gives. Script queues the values the next random draws
 * take, and driver_.Step moves the clock on which buffs and cooldowns run. A script must hold its
 * values in the order the damage code draws them: with an evade buff, the evade roll comes before
 * the spread.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "dungeon/stats.h"
#include "platform/engine/random.h"
#include "platform/ui/driver.h"
#include "state/base.h"
#include "tests/support/fresh_process.h"

namespace {

class StatsTest : public test_support::FreshProcess {
 protected:
  // Attacker and defender both melee: the attacker's value against melee is A, the defender's
  // value against a melee attacker is D.
  static void Duel(Stats& attacker, Stats& defender, int32_t a, int32_t d) {
    attacker.m_Type = defender.m_Type = 1;
    attacker.m_DamageVsMelee = a;
    defender.m_DamageVsMelee = d;
  }
  platform::HeadlessDriver driver_;
};

}  // namespace

TEST_F(StatsTest, OneHitDrawsFromTheSpreadAroundTheBaseAndNeverDividesByZero) {
  struct Case {
    int32_t a, d;
    int32_t low, high;  // the smallest and largest result
  };
  // A defence of 0 and one of -100 give the same 8 to 11, so a rating that is not positive does
  // not enter the formula as it stands.
  const Case cases[] = {
      {100, 100, 4, 5}, {400, 100, 16, 23}, {100, 400, 2, 2}, {0, 100, 0, 0}, {100, 0, 8, 11}, {0, 0, 0, 0},
      // Values the server should not send: no attack does nothing.
      {-100, 100, 0, 0}, {100, -100, 8, 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.a) + " vs " + std::to_string(c.d));
    Stats attacker, defender;
    Duel(attacker, defender, c.a, c.d);
    // The ends of the draw, then many free draws.
    platform::random::Script({-1e9, 1e9});
    EXPECT_EQ(DungeonHelper::GetAttackDamage(attacker, defender), c.low);
    EXPECT_EQ(DungeonHelper::GetAttackDamage(attacker, defender), c.high);
    // The fixed seed makes the draws repeatable. The set is sorted, so its two ends are the
    // smallest and largest results, and both must turn up.
    platform::random::Seed(7);
    std::set<int32_t> seen;
    for (int i = 0; i < 400; ++i) seen.insert(DungeonHelper::GetAttackDamage(attacker, defender));
    EXPECT_EQ(*seen.begin(), c.low);
    EXPECT_EQ(*seen.rbegin(), c.high);
  }
}

TEST_F(StatsTest, TheDefendersRatingIsItsValueAgainstTheAttackersType) {
  Stats attacker, defender;
  attacker.m_Type = 2;  // ranged
  defender.m_Type = 3;  // magic
  attacker.m_DamageVsMagic = 400;
  defender.m_DamageVsRanged = 100;
  // A lookup that read the melee fields would work with 1 against 1 and miss the 16 to 23 of 400
  // against 100.
  attacker.m_DamageVsMelee = defender.m_DamageVsMelee = 1;
  platform::random::Script({-1e9, 1e9});
  EXPECT_EQ(DungeonHelper::GetAttackDamage(attacker, defender), 16);
  EXPECT_EQ(DungeonHelper::GetAttackDamage(attacker, defender), 23);
  defender.m_Type = 4;  // no such type: no attack value
  EXPECT_EQ(DungeonHelper::GetAttackDamage(attacker, defender), 0);
}

TEST_F(StatsTest, RaiseAndCutScaleTheDrawAndRoundAHalfToEven) {
  struct Case {
    int32_t raise, cut;
    double draw;
    int32_t damage;
  };
  // A = D = 196: base 7, draws from 5 to 7.
  const Case cases[] = {{20, 0, 5, 6}, {0, 50, 5, 2}, {0, 50, 7, 4}, {0, 0, 6, 6}, {20, 50, 5, 3}};
  // The factors multiply: 5 × 1.2 × 0.5 = 3, where adding the percentages would give 3.5 and round
  // to 4. The cut alone turns 5 into 2.5, rounded to 2, and 7 into 3.5, rounded to 4.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.raise) + "/" + std::to_string(c.cut) + " on " + std::to_string(c.draw));
    Stats attacker, defender;
    Duel(attacker, defender, 196, 196);
    if (c.raise) attacker.SetBuff(1121, static_cast<float>(c.raise), 10);
    if (c.cut) defender.SetBuff(1111, static_cast<float>(c.cut), 10);
    platform::random::Script({c.draw});
    EXPECT_EQ(DungeonHelper::GetAttackDamage(attacker, defender), c.damage);
  }
  for (const auto& [value, rounded] : std::vector<std::pair<double, int32_t>>{
           {2.5, 2}, {3.5, 4}, {-2.5, -2}, {2.49, 2}, {2.51, 3}, {0.5, 0}, {1.5, 2}})
    EXPECT_EQ(DungeonHelper::Round(value), rounded) << value;
}

TEST_F(StatsTest, TheNewerBuffOfAPairCountsWhileItLastsAndAnEvadeChanceOfExactlyTheRollHits) {
  Stats attacker, defender;
  Duel(attacker, defender, 100, 100);
  // 1231 is the smaller buff and is set first, yet it counts over 1131 until it ends.
  defender.SetBuff(1231, 30, 1);
  defender.SetBuff(1131, 80, 5);
  // The evade roll comes first, then the spread.
  platform::random::Script({29.9, 30, -1e9});
  // 29.9 is below 30, so this hit is evaded and draws no spread. The next call rolls 30, which
  // hits, and takes -1e9 for the lowest spread, 4.
  EXPECT_EQ(DungeonHelper::GetAttackDamage(attacker, defender), 0);
  EXPECT_EQ(DungeonHelper::GetAttackDamage(attacker, defender), 4);
  driver_.Step(1);  // exactly its end: still on
  EXPECT_EQ(defender.GetActiveBuff(1231, 1131), 30);
  driver_.Step(0.01);
  EXPECT_EQ(defender.GetActiveBuff(1231, 1131), 80);
  EXPECT_EQ(defender.m_Buff.count(1231), 0u);  // the lookup dropped it
  platform::random::Script({79.9, 80, -1e9});
  EXPECT_EQ(DungeonHelper::GetAttackDamage(attacker, defender), 0);
  EXPECT_EQ(DungeonHelper::GetAttackDamage(attacker, defender), 4);
}

TEST_F(StatsTest, SetBuffRestartsTheDurationAndReplacesTheValue) {
  Stats stats;
  stats.SetBuff(1211, 40, 10);
  driver_.Step(2);
  stats.SetBuff(1211, 15, 3);  // shorter and weaker: both replaced
  ASSERT_EQ(stats.m_Buff.size(), 1u);
  EXPECT_EQ(stats.GetActiveBuff(1211), 15);
  // The clock is now at 5.5 s, past the new end at 5 s but before the first one at 10 s.
  driver_.Step(3.5);
  // This lookup must precede the check for an empty map, as it drops the expired entry.
  EXPECT_EQ(stats.GetActiveBuff(1211), 0);
  EXPECT_TRUE(stats.m_Buff.empty());
  stats.SetBuff(5001, 60, 5);
  stats.RemoveBuff(5001);
  stats.RemoveBuff(5001);
  EXPECT_EQ(stats.GetActiveBuff(5001), 0);
}

TEST_F(StatsTest, HealsStopAtTheMaximumAndDamageAtZero) {
  struct Case {
    int32_t life, max, percentage, healed;
  };
  // 20 % of 100 is 20, not the 21 that 20 × 0.01 × 100 gives in floats.
  const Case cases[] = {{10, 33, 20, 17}, {30, 33, 20, 33}, {50, 100, 20, 70}, {0, 7, 20, 2}, {5, 5, 20, 5}};
  // The healed share rounds up before the cap: 20 % of 7 is 1.4 and heals 2, and 20 % of 33 is 6.6
  // and heals 7, so 30 stops at 33.
  for (const Case& c : cases) {
    Stats stats;
    stats.m_Life = c.life;
    stats.m_LifeMax = c.max;
    stats.HealPercentage(c.percentage);
    EXPECT_EQ(stats.m_Life, c.healed) << c.life << "/" << c.max;
  }
  // No maximum is set, so the stop at 100 comes from the default m_LifeMax.
  Stats stats;
  stats.m_Life = 20;
  stats.HealAmount(50);
  EXPECT_EQ(stats.m_Life, 70);
  stats.HealAmount(50);
  EXPECT_EQ(stats.m_Life, 100);
  stats.m_Life = 20;
  stats.ReceiveDamage(50);
  EXPECT_EQ(stats.m_Life, 0);
  stats.ReceiveDamage(5);
  EXPECT_EQ(stats.m_Life, 0);
}

TEST_F(StatsTest, SlotsCoolDownFromInitialize) {
  Stats stats;
  stats.m_Attack[0].m_Cooldown = 2;
  // The cooldown must be set first, because Initialize starts the wait with it. The fill is the
  // share still to wait: (2 - 0.5) / 2 = 0.75.
  stats.Initialize();
  EXPECT_FLOAT_EQ(stats.m_Attack[0].ButtonFillAmount(), 1);
  EXPECT_EQ(stats.m_Attack[3].ButtonFillAmount(), 0);  // no cooldown: ready at once
  driver_.Step(0.5);
  EXPECT_FLOAT_EQ(stats.m_Attack[0].ButtonFillAmount(), 0.75f);
  driver_.Step(1.5);
  EXPECT_EQ(stats.m_Attack[0].ButtonFillAmount(), 0);
}

TEST_F(StatsTest, TheWeaponsItemTypeGivesTheAttackType) {
  const std::pair<int32_t, int32_t> types[] = {{111, 1}, {112, 1}, {113, 3}, {114, 2}, {121, 1}};
  int32_t id = 500;
  for (const auto& [itemType, attackType] : types) {
    auto item = std::make_shared<BaseItem>();
    item->m_Id = ++id;
    item->m_Type = itemType;
    Base::m_Item.Set(id, item);
    EXPECT_EQ(DungeonHelper::GetTypeByWeaponBaseId(id), attackType) << itemType;
  }
  EXPECT_EQ(DungeonHelper::GetTypeByWeaponBaseId(999), 1);  // no definition
}
