#include <string>

#include "dungeon/skill_effects.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "shell/effects.h"
#include "tests/dungeon/combat_fixture.h"
#include "tests/support/server_logging.h"

namespace {

constexpr const char* kAttack = "Canvas/ControllerLandscape/Attack/Button";
constexpr const char* kSkill1 = "Canvas/ControllerLandscape/Skill1/Button";
constexpr const char* kSkill2 = "Canvas/ControllerLandscape/Skill2/Button";
constexpr const char* kPotion = "Canvas/ControllerLandscape/Skill3/Button";

}  // namespace

TEST_F(CombatTest, TheWeaponButtonWaitsForItsCooldownAndATargetWithinReach) {
  Weapon(111);
  EnterDungeon();
  platform::CanvasGroup* attack = Slot("Attack");
  // No target: half visible and not tappable.
  EXPECT_EQ(attack->alpha, 0.5f);
  EXPECT_FALSE(attack->interactable);
  EXPECT_GT(Scene()->m_HeroAttackFiller[0]->FillAmount(), 0.9f);

  EnemyController* enemy = EnemyAhead(3);
  driver_.Step();
  EXPECT_EQ(attack->alpha, 1);  // exactly the required distance
  EXPECT_TRUE(attack->interactable);

  // Still cooling down from the load: the button bumps, nothing else happens.
  const double next = HeroStats().m_Attack[0].m_Next;
  EXPECT_TRUE(driver_.Tap(kAttack));
  EXPECT_TRUE(platform::FindObject("Canvas/ControllerLandscape/Attack")->GetComponent<EffectScaleBump>());
  EXPECT_EQ(HeroStats().m_Attack[0].m_Next, next);
  EXPECT_EQ(Played("dungeon/audio/attackMelee"), 0u);

  // Ready: at exactly 3 the swing plays but does not reach.
  driver_.RunFor(2);
  EXPECT_EQ(Scene()->m_HeroAttackFiller[0]->FillAmount(), 0);
  platform::random::Script({-1e9});
  EXPECT_TRUE(driver_.Tap(kAttack));
  EXPECT_EQ(Played("dungeon/audio/attackMelee"), 1u);
  EXPECT_EQ(enemy->m_Stats->m_Life, 40);
  EXPECT_GT(HeroStats().m_Attack[0].ButtonFillAmount(), 0.9f);

  // At 2.9 it hits, and the damage number shows.
  enemy->Object()->SetPosition({7, 0, 7.9f});
  driver_.RunFor(2);
  platform::random::Script({-1e9});
  EXPECT_TRUE(driver_.Tap(kAttack));
  EXPECT_EQ(enemy->m_Stats->m_Life, 36);
  EXPECT_EQ(driver_.TextOf("Canvas/TargetDamage"), "-4");
}

TEST_F(CombatTest, RangedAndMagicWeaponsHitAtOnceAndOnlyARangedShotEndsStealth) {
  Skill(1322, 1, 8, 0);  // in the second slot it lasts its value, 8 s
  Data::m_Dungeon->m_Hero->m_SkillId2 = 1322;
  for (const int32_t itemType : {114, 113}) {
    SCOPED_TRACE(itemType);
    Weapon(itemType);
    Data::m_Dungeon->m_StartY = 0;  // at (7, 0, -1), the level ahead
    EnterDungeon();
    EnemyController* enemy = EnemyAhead(14);
    EnemyController* other = EnemyAt({2, 0, 2});
    other->m_ChasePlayer = true;
    driver_.RunFor(2);
    ASSERT_TRUE(driver_.Tap(kSkill2));
    EXPECT_EQ(HeroStats().GetActiveBuff(1322), 8);
    EXPECT_FALSE(other->m_ChasePlayer);  // stealth stops every chase
    ASSERT_EQ(Badges().size(), 1u);
    EXPECT_EQ(Badges()[0]->m_SkillId, 1322);

    const size_t shots = Played(itemType == 114 ? "dungeon/audio/attackRanged" : "dungeon/audio/attackMagic");
    platform::random::Script({-1e9});
    ASSERT_TRUE(driver_.Tap(kAttack));
    // The damage lands in the tap's frame; the projectile only follows.
    EXPECT_EQ(enemy->m_Stats->m_Life, 36);
    EXPECT_EQ(Played(itemType == 114 ? "dungeon/audio/attackRanged" : "dungeon/audio/attackMagic"), shots + 1);
    platform::GameObject* camera = platform::Camera::Main()->Object();
    platform::GameObject* projectile = camera->TryFind(itemType == 114 ? "AttackRanged" : "AttackMagic");
    ASSERT_TRUE(projectile);
    const platform::Vec3 aim = projectile->GetComponent<AttackRanged>()->m_Target;
    EXPECT_NEAR(aim.y, 1, 1e-6);
    EXPECT_NEAR(aim.z, 13, 1e-3);
    EXPECT_EQ(HeroStats().GetActiveBuff(1322) != 0, itemType == 113);
    EXPECT_EQ(Badges().size(), itemType == 113 ? 1u : 0u);
    // It flies 10 units a second from the camera to the target point and goes there.
    platform::ObjectRef flying = projectile;
    const float way = platform::Distance(projectile->Position(), aim);
    driver_.RunFor(0.5);
    ASSERT_TRUE(flying);
    EXPECT_NEAR(platform::Distance(projectile->Position(), aim), way - 5, 0.05);
    driver_.RunFor((way - 5) / 10 + 0.1);
    EXPECT_FALSE(flying);
  }
}

TEST_F(CombatTest, AWeaponShotWithoutATargetPlaysItsSoundAndSendsNothing) {
  Weapon(114);
  EnterDungeon();
  driver_.RunFor(2);
  // Straight from the code: the button stays locked without a target.
  Scene()->AttackPrimary(nullptr);
  EXPECT_EQ(Played("dungeon/audio/attackRanged"), 1u);
  EXPECT_FALSE(platform::Camera::Main()->Object()->TryFind("AttackRanged"));
}

TEST_F(CombatTest, EmptySkillSlotsStayHiddenAndThePotionHealsOnce) {
  Skill(1111, 4, 30, 5);
  Data::m_Dungeon->m_Hero->m_SkillId1 = 1111;
  for (const int32_t mode : {1, 2, 3}) {
    SCOPED_TRACE(mode);
    Config::m_AdventureScreenMode = mode;
    EnterDungeon();
    EXPECT_EQ(Scene()->m_HeroAttack[1]->GetComponent<platform::CanvasGroup>()->alpha, 1);
    auto* second = Scene()->m_HeroAttack[2]->GetComponent<platform::CanvasGroup>();
    EXPECT_EQ(second->alpha, 0);
    EXPECT_FALSE(second->interactable);
  }
  Config::m_AdventureScreenMode = 1;
  EnterDungeon();
  platform::CanvasGroup* potion = Slot("Skill3");
  EXPECT_EQ(potion->alpha, 1);
  ASSERT_TRUE(driver_.Tap(kPotion));
  EXPECT_EQ(HeroStats().m_Life, 56);  // 40 + 20 % of 80
  EXPECT_EQ(driver_.TextOf("Canvas/Hero/Life/Value"), "56/80");
  EXPECT_FLOAT_EQ(Scene()->m_HeroLife->Find<platform::Image>("Filler")->FillAmount(), 0.7f);
  // Still there, dimmed, until the controls are redrawn.
  EXPECT_EQ(potion->alpha, 0.3f);
  EXPECT_FALSE(potion->interactable);
  EXPECT_FALSE(driver_.Tap(kPotion));
  Scene()->OnClickPotion();  // a second press does nothing
  EXPECT_EQ(HeroStats().m_Life, 56);
  Scene()->RefreshHeroControls();
  EXPECT_EQ(potion->alpha, 0);
}

TEST_F(CombatTest, BuffSkillsSetTheirBuffAndABadgeEachTime) {
  Skill(1211, 1, 25, 6);
  Data::m_Dungeon->m_Hero->m_SkillId1 = 1211;
  EnterDungeon();
  driver_.RunFor(1);
  ASSERT_TRUE(driver_.Tap(kSkill1));
  EXPECT_EQ(Played("dungeon/audio/buff"), 1u);
  driver_.RunFor(2);
  ASSERT_TRUE(driver_.Tap(kSkill1));
  ASSERT_EQ(HeroStats().m_Buff.size(), 1u);
  EXPECT_EQ(HeroStats().GetActiveBuff(1211), 25);
  EXPECT_EQ(Badges().size(), 2u);
  // Renewed: it lasts six seconds from the second cast.
  driver_.RunFor(5);
  EXPECT_EQ(HeroStats().GetActiveBuff(1211), 25);
  // It cuts what the hero takes: a draw of 5 becomes 3.75, rounded 4.
  Stats enemy;
  enemy.m_DamageVsMelee = 100;
  HeroStats().m_DamageVsMelee = 100;
  platform::random::Script({1e9});
  EXPECT_EQ(DungeonHelper::GetAttackDamage(enemy, HeroStats()), 4);

  // Dispel clears the buffs and every badge.
  Scene()->SetPlayerBuff(Stats::DebuffSlow, 60, 5);
  Scene()->Dispel();
  driver_.Step();
  EXPECT_TRUE(HeroStats().m_Buff.empty());
  EXPECT_TRUE(Badges().empty());
}

TEST_F(CombatTest, TargetSkillsScaleTheHitAndDoNothingWithoutATarget) {
  ServerLogging logging;
  EnterDungeon();
  EnemyController* enemy = EnemyAhead(2, 0, 40);
  enemy->SetActive(false, false);  // its own strikes are not what this is about
  driver_.Step();
  HeroStats().m_Life = 80;  // full life
  const auto cast = [&](int32_t id, float value, float duration, EnemyController* target) {
    StatsAttack attack;
    attack.m_Id = id;
    attack.m_Value = value;
    attack.m_Duration = duration;
    platform::random::Script({1e9});  // the spread's top: 5
    Scene()->AttackSkill(target, attack);
  };
  platform::LogCapture log;
  // Healing strike: the full hit, then a heal that cannot pass the maximum.
  cast(1312, 50, 0, enemy);
  EXPECT_EQ(enemy->m_Stats->m_Life, 35);
  EXPECT_EQ(HeroStats().m_Life, 80);
  EXPECT_TRUE(platform::Camera::Main()->Object()->TryFind("AttackMeleeHeal"));
  HeroStats().m_Life = 10;
  cast(1312, 50, 0, enemy);  // 5 × 50 % = 2.5, rounded to 2
  EXPECT_EQ(HeroStats().m_Life, 12);

  // Ice bolt: 150 % of 5 is 7.5, rounded to 8; the enemy's next attack waits.
  cast(1332, 150, 3, enemy);
  EXPECT_EQ(enemy->m_Stats->m_Life, 22);
  EXPECT_NEAR(enemy->m_AttackNext, platform::clock::Time() + 3, 1e-6);
  ASSERT_TRUE(enemy->GetComponent<SkillEffectCold>());
  EXPECT_EQ(enemy->GetComponent<SkillEffectCold>()->m_Duration, 3);
  EXPECT_TRUE(platform::Camera::Main()->Object()->TryFind("AttackIceBolt"));
  EXPECT_EQ(Played("dungeon/audio/attackMagic"), 1u);

  cast(1321, 50, 4, enemy);  // poisoned arrow: 2.5 over time, rounded to 2, a tick of 1 at once
  ASSERT_TRUE(enemy->GetComponent<SkillEffectPoison>());
  EXPECT_EQ(enemy->GetComponent<SkillEffectPoison>()->m_Dps, 1);
  EXPECT_EQ(enemy->m_Stats->m_Life, 21);
  cast(1311, 70, 0, enemy);  // ambush: 3.5, rounded to 4
  ASSERT_TRUE(Hero()->Object()->GetComponent<SkillEffectAmbush>());
  EXPECT_EQ(Hero()->Object()->GetComponent<SkillEffectAmbush>()->m_Damage, 4);

  // Without a target they do nothing at all.
  log.Clear();
  const size_t sounds = platform::audio::History().size();
  for (const int32_t id : {1311, 1312, 1321, 1332}) cast(id, 50, 2, nullptr);
  EXPECT_EQ(platform::audio::History().size(), sounds);
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_EQ(HeroStats().m_Life, 12);

  // An id without a definition is logged and ignored.
  cast(1999, 50, 2, enemy);
  EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "no such skill: 1999"));
  EXPECT_EQ(enemy->m_Stats->m_Life, 21);
  EXPECT_TRUE(HeroStats().m_Buff.empty());
}

TEST_F(CombatTest, ASkillSlotThatNeedsATargetOpensWithinItsOwnDistance) {
  Weapon(113);
  Skill(1332, 3, 100, 2, true, 10);
  Data::m_Dungeon->m_Hero->m_SkillId1 = 1332;
  Data::m_Dungeon->m_StartY = 0;  // at (7, 0, -1), the level ahead
  EnterDungeon();
  // Both slots show their pictures (the question mark while the pictures are not there).
  for (const char* slot : {"Attack", "Skill1"})
    EXPECT_TRUE(platform::FindObject(std::string("Canvas/ControllerLandscape/") + slot + "/Button/Icon")
                    ->GetComponent<platform::Image>()
                    ->sprite)
        << slot;
  EnemyController* enemy = EnemyAhead(12);
  driver_.Step();
  EXPECT_EQ(Slot("Attack")->alpha, 1);  // magic reaches 20
  EXPECT_EQ(Slot("Skill1")->alpha, 0.5f);
  EXPECT_FALSE(Slot("Skill1")->interactable);
  enemy->Object()->SetPosition({7, 0, 9});  // exactly 10
  driver_.Step();
  EXPECT_EQ(Slot("Skill1")->alpha, 1);
  EXPECT_TRUE(Slot("Skill1")->interactable);
  // The potion slot needs no target and is left alone.
  EXPECT_EQ(Slot("Skill3")->alpha, 1);
}
