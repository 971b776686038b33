/*
 * Puts enemies, skill effects, projectiles and decorations into a loaded dungeon and checks how
 * they behave frame by frame. A test that needs other dungeon data changes it first, then calls
 * EnterDungeon, places its objects and moves time on with driver_, a thirtieth of a second per
 * step. Chance is fixed by queueing values in platform::random before the frame that draws them.
 * Results are read from the objects' own fields, animator flags, canvas texts, the count of sounds
 * played and the captured log. The hero, the clock and the buffs carry over between the cases of a
 * loop, so a loop removes its enemy and resets what the next case reads.
 */
#include <cmath>
#include <string>
#include <vector>

#include "dungeon/dungeon_screen.h"
#include "dungeon/skill_effects.h"
#include "platform/engine/clock.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/space/animator.h"
#include "platform/space/nav.h"
#include "platform/space/physics.h"
#include "platform/space/renderer.h"
#include "tests/dungeon/combat_fixture.h"
#include "tests/support/server_logging.h"

namespace {

using platform::Vec3;

// Distance on the floor: y is left out, so two objects at different heights compare by their x and
// z alone.
float Plane(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Counts whole lines that equal the text; a longer line that merely contains it does not count.
// The comparison adds 1 or 0.
size_t Count(const platform::LogCapture& log, const std::string& text) {
  size_t n = 0;
  for (const auto& line : log.Lines()) n += line.text == text;
  return n;
}

// The debug lines that begin with one of these, in order.
std::vector<std::string> LinesOf(const platform::LogCapture& log, const std::vector<std::string>& prefixes) {
  std::vector<std::string> out;
  // rfind from position 0 can match only at the start of the line. The inner loop does not stop at
  // a match, so a line that fits two prefixes would be listed twice; keep the prefixes distinct.
  for (const auto& line : log.Lines())
    for (const std::string& prefix : prefixes)
      if (line.text.rfind(prefix, 0) == 0) out.push_back(line.text);
  return out;
}

// Reads a bool of the enemy's animator. The object must have an Animator, since the pointer is
// used unchecked.
bool Flag(const EnemyController* enemy, const char* name) {
  return enemy->Object()->GetComponent<platform::Animator>()->GetBool(name);
}

}  // namespace

// Monsters made as the level builder makes them, from a template of the given kind with a
// navigation agent (catalogue row 61: attack radius 2, delay 2, height 1, agent speed 1.5).
class EnemyTest : public CombatTest {
 protected:
  // Writes a template named after the kind, instantiates it under "Enemy" and then gives it life
  // and a catalogue row. The scene must be loaded first so that the parent exists, and the kind
  // must name an EnemyController component, because the result of GetComponent is used at once.
  // The scene owns the enemy; a test that wants it gone calls Destroy on its object.
  EnemyController* Monster(const std::string& kind, Vec3 at, int32_t life = 40, float radius = 2, float delay = 2) {
    const std::string name = "Test" + kind;
    WriteResource("dungeon/prefab/" + name + ".json",
                  R"({"name": ")" + name +
                      R"(", "components": [{"type": "Collider", "shape": "capsule", "center": [0, 1, 0],)"
                      R"( "radius": 0.3, "height": 2}, {"type": "NavAgent"}, {"type": "Renderer"}, {"type": "Animator"},)"
                      R"( {"type": "AudioSource", "clip": "dungeon/audio/attack"}, {"type": ")" +
                      kind + R"("}]})");
    platform::GameObject* copy = platform::Instantiate("dungeon/prefab/" + name, platform::FindObject("Enemy"), at,
                                                       platform::Quaternion{});
    auto* enemy = copy->GetComponent<EnemyController>();
    enemy->SetStats(1, life, 100, 100, 100, 100, 100, 100);
    BaseDungeonEnemy row;
    row.m_Id = 61;
    // The agent's stopping distance follows from this radius: the default 2 gives 1.8, which the
    // strike and chase tests check.
    row.m_AttackRadius = radius;
    row.m_AttackDelay = delay;
    row.m_AttackHeight = 1;
    // The freeze test expects exactly this speed and the angular speed of 180 to return after the
    // thaw, so change them together.
    row.m_AgentSpeed = 1.5f;
    row.m_AgentAngularSpeed = 180;
    row.m_AgentAcceleration = 20;
    enemy->SetBaseStats(row);
    return enemy;
  }
};

TEST_F(EnemyTest, AnIdleEnemyChasesOnlyTheHeroItSeesWithinFiveInThePlane) {
  ServerLogging logging;
  (*Data::m_Dungeon->m_Map)[4 * 8 + 1] = 0;  // rock in cell (1, 4): x 2 to 4, z 6 to 8
  EnterDungeon();                              // the hero at (7, 0, 5)
  struct Case {
    const char* what;
    Vec3 at;
    bool chases;
  };
  // With the hero at x 7, z 5, the second case is 3 and 4 away, which makes 5; its height of 0.5
  // does not count. A distance of 5 is still inside, 5.05 is outside.
  const Case cases[] = {
      {"exactly 5 ahead, standing on the floor", {7, 0, 10}, true},
      {"exactly 5 slanted (3, 4), higher up", {10, 0.5f, 9}, true},
      {"just beyond 5", {7, 0, 10.05f}, false},
      {"within 5 behind the rock", {3, 0, 8.5f}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::LogCapture log;
    EnemyController* enemy = Monster("EnemyCreatureController", c.at);
    driver_.Step();
    EXPECT_EQ(enemy->IsChasing(), c.chases);
    // The chase has begun in the first frame. This second one shows that the log line belongs to
    // the start of the chase and is not repeated while it lasts.
    driver_.Step();
    EXPECT_EQ(Count(log, "TestEnemyCreatureController chasing player"), c.chases ? 1u : 0u);
    platform::Destroy(enemy->Object());
    // Gives the destruction a frame to finish before the next case places its enemy.
    driver_.Step();
  }

  // Stealth: even in reach an idle enemy does nothing at all; a hit makes it chase and strike.
  HeroStats().SetBuff(1322, 8, 30);
  // Two units away is exactly the attack radius, so without the stealth buff this enemy would
  // strike in its first frame.
  EnemyController* enemy = Monster("EnemyCreatureController", {7, 0, 7});
  driver_.RunFor(1);
  EXPECT_FALSE(enemy->IsChasing());
  EXPECT_EQ(HeroStats().m_Life, 40);
  EXPECT_FALSE(enemy->Object()->GetComponent<platform::NavAgent>()->HasDestination());

  platform::LogCapture log;
  // A hit of 0 is still a hit: it starts the chase, although stealth is on, and shows its number.
  // This way into the chase does not write the line that spotting the hero writes.
  enemy->ReceiveDamage(0);
  EXPECT_TRUE(enemy->IsChasing());
  EXPECT_FALSE(log.Contains("chasing player"));
  EXPECT_EQ(driver_.TextOf("Canvas/TargetDamage"), "-0");
  EXPECT_FALSE(Flag(enemy, "Hit"));  // the kind shows the hit a moment later
  // Long enough for both the delayed "Hit" flag and the first strike. That strike's draw is not
  // scripted, so the life is only checked to be below 40.
  driver_.RunFor(0.2);
  EXPECT_TRUE(Flag(enemy, "Hit"));
  EXPECT_LT(HeroStats().m_Life, 40);
}

TEST_F(EnemyTest, AnEnemyInReachStrikesAtOnceThenEveryDelayAndAnEvadedStrikeStillRestartsIt) {
  EnterDungeon();
  // Before the catalogue, and without a hero in sight, an enemy keeps its defaults.
  EnemyController* bare = EnemyAt({1, 0, 13});
  // These values hold until SetBaseStats brings a catalogue row; the reach of 2.1 and the delay of
  // 5 differ from Monster's 2 and 2. An m_AttackNext of 0 means that no wait stands before the
  // first strike.
  EXPECT_EQ(bare->m_ChaseRadius, 5);
  EXPECT_FLOAT_EQ(bare->m_AttackRadius, 2.1f);
  EXPECT_EQ(bare->m_AttackDelay, 5);
  EXPECT_EQ(bare->m_AttackHeight, 1);
  EXPECT_EQ(bare->m_AttackNext, 0);
  EXPECT_TRUE(bare->m_Active);
  EXPECT_FALSE(bare->IsChasing());
  EXPECT_EQ(bare->m_BaseId, 0);
  platform::Destroy(bare->Object());

  // Exactly at the attack radius: the first strike comes in the first frame.
  EnemyController* enemy = Monster("EnemyCreatureController", {7, 0, 7});
  // Queued before the step because the strike draws its damage inside that frame. A value far
  // above the range gives the top of the range, so the life goes from 40 to 35.
  platform::random::Script({1e9});  // the spread's top: 5
  driver_.Step();
  const double first = platform::clock::Time();
  // Nine tenths of the attack radius: 2 × 0.9 = 1.8. The enemy thus halts a little inside its own
  // reach.
  EXPECT_NEAR(enemy->m_Agent->stoppingDistance, 1.8f, 1e-6);
  EXPECT_EQ(HeroStats().m_Life, 35);
  EXPECT_EQ(driver_.TextOf("Canvas/BloodyBorders/Value"), "-5");
  EXPECT_NEAR(enemy->m_AttackNext, first + 2, 1e-9);
  EXPECT_TRUE(Flag(enemy, "Attack"));
  // The "Attack" flag has to drop again, or the next strike could not be told from this one.
  driver_.RunFor(0.55);
  EXPECT_FALSE(Flag(enemy, "Attack"));

  // The next one exactly when the delay has passed.
  double second = 0;
  // The draw is queued anew each frame because the loop does not know which frame will strike. The
  // limit of three seconds ends the wait if no strike comes, and the life check below then fails.
  while (HeroStats().m_Life == 35 && platform::clock::Time() < first + 3) {
    platform::random::Script({1e9});
    driver_.Step();
    second = platform::clock::Time();
  }
  EXPECT_EQ(HeroStats().m_Life, 30);
  // Together these two lines pin the strike to one frame: the first whose time is at or past first
  // + 2. The frame before it was still too early.
  EXPECT_GE(second, first + 2);
  EXPECT_LT(second - 1.0 / 30, first + 2);

  // Evaded: the strike still plays and restarts the delay; nothing reaches the hero.
  HeroStats().SetBuff(1131, 100, 60);
  driver_.RunFor(0.6);
  // The flag of the second strike must be down here, so that seeing it up again below proves a new
  // strike.
  ASSERT_FALSE(Flag(enemy, "Attack"));
  while (platform::clock::Time() + 1.0 / 30 < enemy->m_AttackNext) driver_.Step();
  // The loop above stops when one more frame reaches the end of the delay, so the next step is the
  // striking one. The queued 0 goes to the evaded strike.
  platform::random::Script({0});
  driver_.Step();
  EXPECT_TRUE(Flag(enemy, "Attack"));
  EXPECT_NEAR(enemy->m_AttackNext, platform::clock::Time() + 2, 1e-9);
  EXPECT_EQ(HeroStats().m_Life, 30);
  // This is the text left by the strike before. Had the evaded one shown a number of its own, the
  // text would have changed.
  EXPECT_EQ(driver_.TextOf("Canvas/BloodyBorders/Value"), "-5");

  // A pause shorter than the delay left changes nothing; a longer one pushes the strike back.
  const double next = enemy->m_AttackNext;
  // The delay restarted in the last frame, so about 2 seconds are left. A pause of 1 ends sooner
  // and the old time stays; a pause of 4 ends later and replaces it. The later of the two times
  // wins.
  enemy->PreventAttack(1);
  EXPECT_EQ(enemy->m_AttackNext, next);
  enemy->PreventAttack(4);
  EXPECT_NEAR(enemy->m_AttackNext, platform::clock::Time() + 4, 1e-6);
}

TEST_F(EnemyTest, AHitEnemyFollowsTheHeroAroundARockAndStopsAtNineTenthsOfItsReach) {
  (*Data::m_Dungeon->m_Map)[5 * 8 + 3] = 0;  // rock in cell (3, 5): x 6 to 8, z 8 to 10
  EnterDungeon();                              // the hero at (7, 0, 5)
  EnemyController* enemy = Monster("EnemyCreatureController", {7, 0, 13});
  driver_.RunFor(1);
  EXPECT_FALSE(enemy->IsChasing());  // 8 away and behind the rock
  EXPECT_EQ(enemy->Object()->Position().z, 13);

  // The hit alone starts the chase; neither distance nor sight is asked for. The enemy then has to
  // find its way around the rock.
  enemy->ReceiveDamage(1);
  bool moved = false, inRock = false;
  // Twelve seconds at a speed of 1.5 allow up to 18 units of walking, enough for the 8 units
  // between them and the detour.
  for (int frame = 0; frame < 30 * 12; ++frame) {
    driver_.Step();
    const Vec3 at = enemy->Object()->Position();
    // Both flags stay set once they were true, so a single frame inside the rock fails the test,
    // and the walk is remembered although "Move" is down at the end. Standing on the rock's edge
    // does not count as inside.
    inRock = inRock || (at.x > 6 && at.x < 8 && at.z > 8 && at.z < 10);
    moved = moved || Flag(enemy, "Move");
  }
  EXPECT_TRUE(moved);
  EXPECT_FALSE(inRock);
  EXPECT_FALSE(Flag(enemy, "Move"));  // arrived and standing
  // 1.8 is the stopping distance for a radius of 2. It is short of the reach, so the enemy can
  // strike from where it stands.
  EXPECT_NEAR(Plane(enemy->Object()->Position(), Hero()->Object()->Position()), 1.8f, 0.1f);
  EXPECT_LT(HeroStats().m_Life, 40);
  // Turned toward the hero.
  const Vec3 toHero = platform::Normalized(Hero()->Object()->Position() - enemy->Object()->Position());
  // A dot product above 0.99 means the enemy looks less than about 8 degrees past the hero.
  EXPECT_GT(platform::Dot(enemy->Object()->Forward(), {toHero.x, 0, toHero.z}), 0.99f);

  // The hero's death pauses it, chase kept; the revive wakes it idle.
  enemy->SetActive(false, false);
  const int32_t life = HeroStats().m_Life;
  // Five seconds cover more than two attack delays of 2, so an unchanged life shows that the
  // paused enemy does not strike.
  driver_.RunFor(5);
  EXPECT_EQ(HeroStats().m_Life, life);
  EXPECT_TRUE(enemy->IsChasing());
  // With true as its second argument the call also ends the chase, which the pause with false had
  // kept. The enemy has to see the hero or be hit before it chases again.
  enemy->SetActive(true, true);
  EXPECT_FALSE(enemy->IsChasing());
  EXPECT_TRUE(enemy->m_Active);
}

TEST_F(EnemyTest, DeathCountsOnceDropsLootOnlyWithABaseIdAndEachKindLeavesInItsTime) {
  ServerLogging logging;
  Data::m_Dungeon->m_StartY = 0;  // at (7, 0, -1), the level ahead
  EnterDungeon();
  EnemyController* enemy = EnemyAhead(6, 0, 30);
  enemy->SetLoot(451, 2);
  // One frame lets the hero's ray find and select the enemy; otherwise the checks that death
  // clears the selection would pass without testing anything.
  driver_.Step();
  ASSERT_EQ(Hero()->m_Enemy.Get(), enemy);
  ASSERT_TRUE(enemy->m_Selected);
  enemy->ReceiveDamage(10);
  EXPECT_EQ(driver_.TextOf("Canvas/TargetDamage"), "-10");

  platform::LogCapture log;
  const std::vector<std::string> run = {"ExecuteDungeonTask"};
  // 30 - 10 leaves 20, so a hit of 25 overshoots by 5. The life stops at 0 instead of going
  // negative.
  enemy->ReceiveDamage(25);
  EXPECT_EQ(enemy->m_Stats->m_Life, 0);
  EXPECT_EQ(LinesOf(log, run), (std::vector<std::string>{"ExecuteDungeonTask(2, 1)"}));
  // Checked in the same frame as the blow: the pop-up and the entry in m_Loot come from
  // ReceiveDamage itself, not from a later step.
  EXPECT_EQ(platform::FindObjectsOfType<LootInfo>().size(), 1u) << "the loot flies into the backpack";
  EXPECT_EQ(Scene()->m_Loot, (std::vector<std::pair<int32_t, int32_t>>{{451, 2}}));
  EXPECT_EQ(driver_.TextOf("Canvas/TargetDamage"), "-10");  // the killing blow shows no number
  EXPECT_FALSE(enemy->m_Selected);
  EXPECT_FALSE(enemy->m_Active);
  EXPECT_FALSE(enemy->IsChasing());
  EXPECT_FALSE(enemy->m_Collider->Enabled());
  // Later damage, a poison tick say, is ignored.
  enemy->ReceiveDamage(5);
  EXPECT_EQ(LinesOf(log, run).size(), 1u);
  EXPECT_EQ(platform::FindObjectsOfType<LootInfo>().size(), 1u);
  EXPECT_EQ(Scene()->m_Loot, (std::vector<std::pair<int32_t, int32_t>>{{451, 2}}));
  // The hero keeps its target until its next ray. With the collider switched off that ray passes
  // the dying enemy, and the target is dropped.
  driver_.Step();
  EXPECT_FALSE(Hero()->m_Enemy);  // no longer in the hero's rays

  // Without loot only the kill counts; life 0 from the start dies at the first hit.
  log.Clear();
  // Life 0 alone does not run the death; the hit does, and a hit of 0 is enough. No loot was set,
  // so only the task line appears.
  EnemyController* empty = EnemyAt({1, 0, 13}, 0);
  empty->ReceiveDamage(0);
  EXPECT_EQ(LinesOf(log, run), (std::vector<std::string>{"ExecuteDungeonTask(2, 1)"}));
  EXPECT_TRUE(empty->IsDead());

  struct Case {
    const char* kind;
    // Checked within about three frames: for 0.65 the object must still exist at 0.58 and be gone
    // by 0.68.
    double gone;      // seconds from the death
    bool hitAtOnce;   // "Hit" with "Die" in the dying frame
    bool dieAtOnce;
  };
  for (const Case& c : {Case{"EnemyBatController", 0.65, false, false}, Case{"EnemyCreatureController", 0.65, false, false},
                        Case{"EnemyDemonController", 0.65, false, false}, Case{"EnemySpiderController", 0.5, true, true},
                        Case{"EnemyCentaurController", 1.5, false, true},
                        Case{"EnemySkeletonController", 1.5, false, true}}) {
    SCOPED_TRACE(c.kind);
    EnemyController* dying = Monster(c.kind, {1, 0, 13}, 1);
    driver_.Step();
    platform::GameObject* object = dying->Object();
    // A reference that turns false once the object is gone. The plain pointers must not be used
    // after that point.
    const platform::ObjectRef ref = object;
    dying->ReceiveDamage(1);
    EXPECT_EQ(Flag(dying, "Hit"), c.hitAtOnce);
    EXPECT_EQ(Flag(dying, "Die"), c.dieAtOnce);
    driver_.RunFor(c.gone - 0.07);
    ASSERT_TRUE(ref);
    EXPECT_FALSE(ref->IsDestroyed());
    // By now "Die" is set for each kind, including those that did not set it in the dying frame.
    EXPECT_TRUE(Flag(dying, "Die"));
    driver_.RunFor(0.1);
    EXPECT_FALSE(ref);
  }
}

TEST_F(EnemyTest, EachKindShowsItsAttackAndOnlyTheSpecialsSkipTheSound) {
  EnterDungeon();
  struct Case {
    const char* kind;
    // -1 stands for a kind that makes no draw of its own, so nothing is queued for one.
    double draw;         // the kind's own draw from 1 to 99, when it makes one
    const char* effect;  // the child that flies to the camera, or none
    bool sound;
  };
  // The draws sit on both sides of each limit: the demon's special starts at 75 and the skeleton's
  // at 50. The value 99 is the highest draw from 1 to 99.
  const Case cases[] = {
      {"EnemyBatController", -1, "AttackBat", true},
      {"EnemyCentaurController", -1, "AttackCentaur", true},
      {"EnemyCreatureController", -1, nullptr, true},
      {"EnemyDemonController", 74, nullptr, true},
      {"EnemyDemonController", 75, "AttackDemonDispel", false},
      {"EnemyDemonController", 99, "AttackDemonDispel", false},
      {"EnemySkeletonController", 49, "AttackSkeleton", true},
      {"EnemySkeletonController", 50, "AttackSkeleton2", false},
      {"EnemySpiderController", -1, "AttackSpider", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.draw));
    // Clears what an earlier case left on the hero. It must come before the new buff, which it
    // would otherwise remove.
    Scene()->Dispel();
    Scene()->SetPlayerBuff(1111, 30, 60);  // a buff for the dispel to take
    EnemyController* enemy = Monster(c.kind, {7, 0, 7});
    const size_t sounds = Played("dungeon/audio/attack");
    // The order matters: the first value goes to the strike's damage, the second to the kind's own
    // draw.
    if (c.draw >= 0)
      platform::random::Script({1e9, c.draw});
    else
      platform::random::Script({1e9});
    driver_.Step();
    ASSERT_TRUE(Flag(enemy, "Attack"));
    EXPECT_EQ(Played("dungeon/audio/attack"), sounds + (c.sound ? 1 : 0));
    if (c.sound) {
      EXPECT_FLOAT_EQ(platform::audio::History().back().volume, Scene()->m_Volume);
    }
    platform::GameObject* effect = nullptr;
    // The effect is recognised by its AttackRanged component, not by its name, so an unexpected
    // effect is found as well and fails the case that expects none.
    for (size_t i = 0; i < enemy->Object()->ChildCount(); ++i)
      if (enemy->Object()->Child(i)->GetComponent<AttackRanged>()) effect = enemy->Object()->Child(i);
    if (c.effect) {
      ASSERT_TRUE(effect);
      EXPECT_EQ(effect->Name(), c.effect);
      EXPECT_TRUE(effect->GetComponent<AttackRanged>()->m_Target == platform::Camera::Main()->Object()->Position());
      EXPECT_NEAR(effect->Position().y, 1, 1e-5);  // starts at the enemy's hit point
    } else {
      EXPECT_FALSE(effect);
    }
    const bool dispelled = c.effect && std::string(c.effect) == "AttackDemonDispel";
    // The buff of 30 set above is gone only when the demon's special ran; each other attack must
    // leave it in place.
    EXPECT_EQ(HeroStats().GetActiveBuff(1111) == 0, dispelled);
    const bool slowed = c.effect && std::string(c.effect) == "AttackSkeleton2";
    EXPECT_EQ(HeroStats().GetActiveBuff(Stats::DebuffSlow), slowed ? 60 : 0);
    const bool poisoned = std::string(c.kind) == "EnemyCentaurController";
    EXPECT_EQ(HeroStats().GetActiveBuff(Stats::DebuffPoison), poisoned ? 1 : 0);
    platform::Destroy(enemy->Object());
    // Slow or poison left over would spoil the next case. The life is reset too: nine strikes of 5
    // make 45, more than the 40 the hero has.
    HeroStats().m_Buff.clear();
    HeroStats().m_Life = 40;
    driver_.Step();
  }
}

TEST_F(EnemyTest, TheSpecialsComeStrictlyAfterTheirTimeAndTheCentaurPoisonsEvenWhenEvaded) {
  EnterDungeon();
  // The cast is valid because Monster built exactly this kind. It is needed to reach
  // m_TimeAttackSpecial.
  auto* skeleton = static_cast<EnemySkeletonController*>(Monster("EnemySkeletonController", {7, 0, 7}));
  // The damage draw comes first; then 99, past the limit of 50, picks the special.
  platform::random::Script({1e9, 99});
  driver_.Step();
  const double special = platform::clock::Time();
  EXPECT_EQ(HeroStats().GetActiveBuff(Stats::DebuffSlow), 60);
  EXPECT_NEAR(HeroStats().m_Buff[Stats::DebuffSlow].m_Time, special + 5, 1e-6);
  // The slow lasts 5 seconds, but the next special has to wait 20.
  EXPECT_NEAR(skeleton->m_TimeAttackSpecial, special + 20, 1e-9);
  ASSERT_EQ(Badges().size(), 1u);
  EXPECT_EQ(Badges()[0]->m_SkillId, Stats::DebuffSlow);

  // At exactly the special's time no draw is made: a winning draw left waiting goes unused.
  while (platform::clock::Time() + 2 * (1.0 / 30) < skeleton->m_TimeAttackSpecial) {
    // Pushed far ahead in each frame so that no strike happens, and no draw is used, while the 20
    // seconds pass.
    skeleton->m_AttackNext = 1e9;
    driver_.Step();
  }
  // Makes the next frame strike, while the line below sets the special's time to that same frame's
  // time. The special needs a time later than this, so equality has to give an ordinary strike.
  skeleton->m_AttackNext = 0;
  skeleton->m_TimeAttackSpecial = platform::clock::Time() + 1.0 / 30;
  HeroStats().m_Buff.clear();
  platform::random::Script({1e9, 99});
  driver_.Step();
  // An exact comparison on purpose: if the two times differed even slightly, the checks below
  // would not test the boundary.
  ASSERT_EQ(platform::clock::Time(), skeleton->m_TimeAttackSpecial);
  EXPECT_TRUE(Flag(skeleton, "Attack"));
  EXPECT_EQ(HeroStats().GetActiveBuff(Stats::DebuffSlow), 0);
  // Getting 99 back proves that the strike did not use it. The call also takes it out of the
  // queue, so it cannot leak into the centaur's strikes.
  EXPECT_EQ(platform::random::Range(1, 100), 99);  // still waiting
  platform::Destroy(skeleton->Object());
  driver_.Step();

  // Every centaur strike renews the poison, an evaded one too.
  EnemyController* centaur = Monster("EnemyCentaurController", {7, 0, 7});
  HeroStats().SetBuff(1131, 100, 60);
  const int32_t life = HeroStats().m_Life;
  for (int strike = 0; strike < 2; ++strike) {
    const double next = centaur->m_AttackNext;
    // A changed m_AttackNext is the sign that a strike took place, since an evaded one leaves no
    // mark on the hero's life. The 0 is queued in each frame because the striking frame is not
    // known beforehand.
    while (centaur->m_AttackNext == next) {
      platform::random::Script({0});
      driver_.Step();
    }
    if (strike == 0) {
      EXPECT_EQ(HeroStats().m_Life, life);  // later the poison itself costs life
    }
    EXPECT_EQ(HeroStats().GetActiveBuff(Stats::DebuffPoison), 1);
    // 2.2 seconds outlast the attack delay of 2, so the next strike renews the poison before it
    // has run out.
    EXPECT_NEAR(HeroStats().m_Buff[Stats::DebuffPoison].m_Time, platform::clock::Time() + 2.2, 1e-6);
  }
}

TEST_F(EnemyTest, TheBatNeverSetsAMoveFlagWhereOtherKindsDo) {
  EnterDungeon();
  for (const char* kind : {"EnemyBatController", "EnemySpiderController"}) {
    SCOPED_TRACE(kind);
    EnemyController* enemy = Monster(kind, {7, 0, 13});
    // Eight units away is too far to notice the hero, so a hit starts the chase.
    enemy->ReceiveDamage(1);
    bool moved = false;
    // In one second at a speed of 1.5 the enemy cannot cover the way to its stopping distance, so
    // it is still walking when the velocity is read. This shows that the bat moves although its
    // flag stays down.
    for (int frame = 0; frame < 30; ++frame) {
      driver_.Step();
      moved = moved || Flag(enemy, "Move");
    }
    EXPECT_GT(platform::Length(enemy->m_Agent->Velocity()), 0.05f);
    EXPECT_EQ(moved, std::string(kind) != "EnemyBatController");
    platform::Destroy(enemy->Object());
    driver_.Step();
  }
}

TEST_F(EnemyTest, PoisonTicksOncePerSecondAndStopsOnADeadEnemy) {
  ServerLogging logging;
  EnterDungeon();
  struct Case {
    int32_t damage;
    float duration;
    int32_t tick;
    int32_t ticks;
  };
  // 10 over 4 seconds ticks 2 five times, at 0, 1, 2, 3 and 4 seconds, 10 in all. 7 over 2 seconds
  // ticks 3 three times, which makes 9, more than the damage given. The tick at the start makes
  // the count one higher than the duration.
  for (const Case& c : {Case{10, 4, 2, 5}, Case{7, 2, 3, 3}}) {
    SCOPED_TRACE(c.damage);
    // A life of 1000 keeps the enemy alive through all its ticks, so only the duration can end the
    // poison.
    EnemyController* enemy = EnemyAt({1, 0, 13}, 1000);
    driver_.Step();
    const double start = platform::clock::Time();
    skill_effects::AddPoison(*enemy, c.damage, c.duration);
    EXPECT_EQ(enemy->m_Stats->m_Life, 1000 - c.tick);  // the first at once
    EXPECT_EQ(enemy->m_Renderer->GetMaterial().color, (platform::Color{0, 1, 0, 1}));
    // Starts with 0 for the tick that AddPoison dealt before any frame ran; the loop records only
    // the later ones.
    std::vector<double> ticks{0};
    int32_t life = enemy->m_Stats->m_Life;
    // Runs one second past the duration so that a tick too many would be caught.
    while (platform::clock::Time() < start + c.duration + 1) {
      driver_.Step();
      if (enemy->m_Stats->m_Life != life) {
        EXPECT_EQ(life - enemy->m_Stats->m_Life, c.tick);
        ticks.push_back(platform::clock::Time() - start);
        life = enemy->m_Stats->m_Life;
      }
    }
    ASSERT_EQ(ticks.size(), static_cast<size_t>(c.ticks));
    // Ticks fall on frames, not on exact seconds, hence the tolerance of two and a half frames.
    for (size_t k = 1; k < ticks.size(); ++k) EXPECT_NEAR(ticks[k], static_cast<double>(k), 2.5 / 30) << k;
    EXPECT_EQ(enemy->m_Renderer->GetMaterial().color, (platform::Color{1, 1, 1, 1}));
    EXPECT_FALSE(enemy->GetComponent<SkillEffectPoison>());
    platform::Destroy(enemy->Object());
    driver_.Step();
  }

  // Killed by its second tick: no further tick, and the effect goes with the dying enemy.
  platform::LogCapture log;
  // The first tick of 2 leaves 1 of the 3 life; the second, a second later, kills.
  EnemyController* enemy = EnemyAt({1, 0, 13}, 3);
  driver_.Step();
  const platform::ObjectRef ref = enemy->Object();
  skill_effects::AddPoison(*enemy, 10, 4);
  EXPECT_EQ(enemy->m_Stats->m_Life, 1);
  driver_.RunFor(1.05);
  EXPECT_EQ(enemy->m_Stats->m_Life, 0);
  // Longer than the rest of the poison and the dying together. A tick on the dead enemy could show
  // as a second task line in the count below.
  driver_.RunFor(4);
  EXPECT_FALSE(ref);
  EXPECT_EQ(Count(log, "ExecuteDungeonTask(2, 1)"), 1u);
}

TEST_F(EnemyTest, ASecondColdRenewsTheFreezeAndTheCatalogueSpeedsComeBack) {
  EnterDungeon();
  EnemyController* enemy = Monster("EnemyCreatureController", {7, 0, 13});
  enemy->ReceiveDamage(1);  // chasing
  platform::NavAgent* agent = enemy->m_Agent.Get();
  const double start = platform::clock::Time();
  // The freeze works by setting the agent's speeds to 0 at once, before any frame, and colours the
  // enemy blue.
  skill_effects::AddCold(*enemy, 3);
  EXPECT_EQ(agent->speed, 0);
  EXPECT_EQ(agent->angularSpeed, 0);
  EXPECT_EQ(enemy->m_Renderer->GetMaterial().color, (platform::Color{0, 0, 1, 1}));
  const Vec3 at = enemy->Object()->Position();
  driver_.RunFor(2);
  // Renewed at 2 seconds, the freeze ends at 5 instead of 3. The loop below therefore checks a
  // speed of 0 up to 4.9, well past the first end. The one existing effect is extended; no second
  // one is added, so the speeds to restore are not read from a frozen agent.
  skill_effects::AddCold(*enemy, 3);
  EXPECT_EQ(enemy->Object()->GetComponents<SkillEffectCold>().size(), 1u);
  while (platform::clock::Time() < start + 4.9) {
    driver_.Step();
    EXPECT_EQ(agent->speed, 0);
  }
  EXPECT_EQ(enemy->Object()->Position(), at);  // neither moved nor ...
  // Carries the clock from about 4.9 to 5.2 seconds, just past the end of the renewed freeze.
  driver_.RunFor(0.3);
  EXPECT_EQ(agent->speed, 1.5f);
  EXPECT_EQ(agent->angularSpeed, 180);
  EXPECT_EQ(enemy->m_Renderer->GetMaterial().color, (platform::Color{1, 1, 1, 1}));
  EXPECT_FALSE(enemy->GetComponent<SkillEffectCold>());
  // The chase was kept through the freeze, so the enemy walks on without a new hit.
  driver_.RunFor(1);
  EXPECT_GT(Plane(enemy->Object()->Position(), at), 0.1f);  // ... until it thawed
}

TEST_F(EnemyTest, TheAmbushDashesToItsTargetStrikesOnceAndEndsWhenTheTargetIsGone) {
  EnterDungeon();  // the hero at (7, 0, 5)
  platform::GameObject* camera = platform::Camera::Main()->Object();
  // Within 2.75: the strike in the first frame.
  EnemyController* near = EnemyAt({7, 0, 7.5f});
  skill_effects::AddAmbush(*Hero(), *near, 6);
  // Counted after AddAmbush, so the swing expected below must come from the frame, not from adding
  // the effect.
  const size_t swings = Played("dungeon/audio/attackMelee");
  driver_.Step();
  EXPECT_EQ(near->m_Stats->m_Life, 34);
  EXPECT_EQ(Played("dungeon/audio/attackMelee"), swings + 1);
  EXPECT_FLOAT_EQ(platform::audio::History().back().volume, 0.25f);
  EXPECT_TRUE(camera->TryFind("AttackMeleeAmbush"));
  EXPECT_EQ(Hero()->m_Enemy.Get(), near);
  // The effect removes itself after the strike, and the hero is left without a navigation agent.
  EXPECT_FALSE(Hero()->Object()->GetComponent<SkillEffectAmbush>());
  EXPECT_FALSE(Hero()->Object()->GetComponent<platform::NavAgent>());
  platform::Destroy(near->Object());
  driver_.Step();

  // Farther: the hero dashes, facing it, and strikes once within 2.75.
  EnemyController* far = EnemyAt({7, 0, 12.5f});
  skill_effects::AddAmbush(*Hero(), *far, 6);
  int frames = 0;
  // The effect's disappearance marks the end of the dash. The limit of 60 frames, two seconds,
  // stops the loop if it does not end.
  while (Hero()->Object()->GetComponent<SkillEffectAmbush>() && frames++ < 60) {
    driver_.Step();
    EXPECT_GT(Hero()->Object()->Forward().z, 0.99f);
  }
  EXPECT_EQ(far->m_Stats->m_Life, 34);
  EXPECT_LT(Plane(Hero()->Object()->Position(), far->Object()->Position()), 2.75f);
  // The dash ends at the striking distance and does not carry the hero into its target.
  EXPECT_GT(Plane(Hero()->Object()->Position(), far->Object()->Position()), 2.0f);
  EXPECT_FALSE(Hero()->Object()->GetComponent<platform::NavAgent>());

  // A target that dies or goes before the strike ends the dash; nothing strikes.
  struct Case {
    const char* what;
    bool destroy;
  };
  for (const Case& c : {Case{"killed", false}, Case{"removed", true}}) {
    SCOPED_TRACE(c.what);
    // Puts the hero back 14 units from the target, so that after one frame the dash is under way
    // but far from its strike.
    Hero()->Object()->SetPosition({7, 0, -1});
    EnemyController* target = EnemyAt({7, 0, 13});
    skill_effects::AddAmbush(*Hero(), *target, 6);
    driver_.Step();
    const size_t before = Played("dungeon/audio/attackMelee");
    if (c.destroy)
      platform::Destroy(target->Object());
    else
      target->ReceiveDamage(1000);
    // Two seconds would show a late strike as another swing sound.
    driver_.RunFor(2);
    EXPECT_FALSE(Hero()->Object()->GetComponent<SkillEffectAmbush>());
    EXPECT_FALSE(Hero()->Object()->GetComponent<platform::NavAgent>());
    EXPECT_EQ(Played("dungeon/audio/attackMelee"), before);
  }
}

TEST_F(EnemyTest, ALootDecorationGivesItsTaskAndLootOnceThenFadesAway) {
  ServerLogging logging;
  EnterDungeon();
  const std::vector<std::string> run = {"ExecuteDungeonTask"};
  struct Case {
    const char* path;
    // A baseId of 0 means that SetLoot is not called, and the decoration then gives neither loot
    // nor a pop-up.
    int32_t task, baseId, amount;
    std::vector<std::string> lines;
  };
  // Gold also counts for task 3 by its amount; item 451 counts for no task.
  const Case cases[] = {
      {"dungeon/prefab/Chest", 3, 1, 30, {"ExecuteDungeonTask(3, 1)", "ExecuteDungeonTask(3, 30)"}},
      {"dungeon/prefab/Barrel", 0, 451, 1, {}},
      {"dungeon/prefab/Chest", 0, 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    platform::GameObject* copy =
        platform::Instantiate(c.path, platform::FindObject("Decoration"), {9, 0, 5}, platform::Quaternion{});
    auto* loot = copy->GetComponent<DecorationLoot>();
    ASSERT_TRUE(loot);
    loot->m_TaskId = c.task;
    if (c.baseId != 0) loot->SetLoot(c.baseId, c.amount);
    const platform::ObjectRef ref = copy;
    // The reference points into the copy's renderer, so it may be read only while the copy still
    // exists.
    platform::Material& material = copy->GetComponent<platform::Renderer>()->GetMaterial();
    platform::LogCapture log;
    // Counted anew for each case because a pop-up from the case before may still be on the screen.
    const size_t popUps = platform::FindObjectsOfType<LootInfo>().size();
    loot->OnClick();
    EXPECT_EQ(LinesOf(log, run), c.lines);
    EXPECT_EQ(platform::FindObjectsOfType<LootInfo>().size(), popUps + (c.baseId != 0 ? 1 : 0)) << "a pop-up per loot";
    EXPECT_TRUE(loot->m_Looting);
    EXPECT_NE(material.renderQueue, -1);  // drawn transparent from now on
    loot->OnClick();                      // a second tap while it fades does nothing
    EXPECT_EQ(LinesOf(log, run), c.lines);
    // Half the colour's alpha is left after 0.75 seconds. The object still exists at 1.30 and is
    // gone by 1.40.
    driver_.RunFor(0.75);
    EXPECT_NEAR(material.color.a, 0.5f, 0.05f);
    driver_.RunFor(0.55);
    ASSERT_TRUE(ref);
    driver_.RunFor(0.1);
    EXPECT_FALSE(ref);
  }
}

TEST_F(EnemyTest, TheExitLightsUpWithinFiveInThePlaneForGoodAndATapAsksForTheExitPanel) {
  ServerLogging logging;
  EnterDungeon();
  platform::GameObject* exit =
      platform::Instantiate("dungeon/prefab/Exit", platform::FindObject("Decoration"), {7, 0, 11}, platform::Quaternion{});
  auto* particles = exit->Find<platform::ParticleEffect>("Particle System");
  auto* decoration = exit->GetComponent<DecorationExit>();
  driver_.Step();  // the hero 6 away
  EXPECT_FALSE(decoration->m_Active);
  EXPECT_FALSE(particles->IsPlaying());
  // 11 - 6.05 is 4.95 in the plane. With the height of 1.5 the full distance would be about 5.17,
  // so the exit lights up only if height is ignored.
  Hero()->Object()->SetPosition({7, 1.5f, 6.05f});
  driver_.Step();  // 4.95 in the plane, higher up
  EXPECT_TRUE(decoration->m_Active);
  EXPECT_TRUE(particles->IsPlaying());
  // Now 11 away: once lit, the exit stays lit when the hero leaves.
  Hero()->Object()->SetPosition({7, 0, 0});
  driver_.RunFor(1);
  EXPECT_TRUE(decoration->m_Active);
  EXPECT_TRUE(particles->IsPlaying());

  decoration->OnClick();
  EXPECT_TRUE(platform::FindObject("Canvas/DungeonExitPanel"));
}

TEST_F(EnemyTest, ProjectilesEndAtTheirPointSweepsPastTheRightEdgeAndTheEnemyCanvasFacesTheCamera) {
  EnterDungeon();
  platform::GameObject* root = platform::FindObject("Enemy");
  platform::GameObject* close = platform::Instantiate("dungeon/prefab/AttackBat", root, {3, 1, 3}, {});
  // Only 0.09 away, less than one frame's flight, so it is gone after the first step.
  close->GetComponent<AttackRanged>()->SetTarget({3, 1, 3.09f});
  platform::GameObject* far = platform::Instantiate("dungeon/prefab/AttackBat", root, {3, 1, 3}, {});
  far->GetComponent<AttackRanged>()->SetTarget({3, 1, 6});
  const platform::ObjectRef closeRef = close, farRef = far;
  driver_.Step();
  EXPECT_FALSE(closeRef);
  ASSERT_TRUE(farRef);
  float z = 3;
  // The reference turns false when the projectile goes, which ends the loop. Until then each frame
  // must bring it closer without passing its point.
  while (farRef) {
    EXPECT_LE(farRef->Position().z, 6);
    EXPECT_GT(farRef->Position().z, z);
    z = farRef->Position().z;
    driver_.Step();
  }
  // At 10 units a second a frame covers about 0.33, so the last position seen is around 5.67.
  EXPECT_GT(z, 5.6f);  // a frame's flight short of the end

  // A sweep at exactly 0.95 stays; past it, it goes.
  platform::GameObject* camera = platform::Camera::Main()->Object();
  platform::GameObject* sweep = platform::GameObject::Create("Sweep", camera);
  sweep->AddComponent<AttackMelee>();
  const platform::ObjectRef sweepRef = sweep;
  driver_.Step();
  // The first frame places the sweep at the left. Nothing moves this bare one afterwards, so the
  // test sets its x by hand to meet the limit exactly.
  EXPECT_EQ(sweep->localPosition, (Vec3{-1, 0, 0}));
  sweep->localPosition.x = 0.95f;
  driver_.Step();
  EXPECT_FALSE(sweep->IsDestroyed());
  sweep->localPosition.x = 0.951f;
  driver_.Step();
  EXPECT_FALSE(sweepRef);
  // The hero's own swing crosses by itself and goes.
  Hero()->AttackMelee();
  const platform::ObjectRef swing = camera->TryFind("AttackMelee");
  ASSERT_TRUE(swing);
  driver_.RunFor(0.5);
  EXPECT_FALSE(swing);

  platform::GameObject* canvas = platform::GameObject::Create("Canvas", EnemyAt({1, 0, 13})->Object());
  canvas->AddComponent<EnemyCanvas>();
  // Turned about two axes, so that a canvas which followed only one of them would fail.
  camera->SetRotation(platform::Euler(20, 35, 0));
  driver_.Step();
  const platform::Quaternion turn = camera->Rotation();
  // The canvas looks back along the camera's view, and its up is the camera's down: a half turn
  // about the camera's own x axis. A half turn about y would also look back but would keep its up.
  EXPECT_LT(platform::Distance(canvas->Forward(), turn * Vec3{0, 0, -1}), 1e-4f);
  EXPECT_LT(platform::Distance(canvas->Rotation() * Vec3{0, 1, 0}, turn * Vec3{0, -1, 0}), 1e-4f);
}

TEST_F(EnemyTest, ATargetWithoutMaximumLifeShowsAnEmptyBar) {
  Data::m_Dungeon->m_StartY = 0;
  EnterDungeon();
  EnemyAhead(6, 0, 0);
  driver_.Step();
  ASSERT_TRUE(Hero()->m_Enemy);
  // The bar must show 0 here; a plain division of 0 by 0 would give a value that is not equal to
  // 0.
  EXPECT_EQ(platform::FindObject("Canvas/TargetInfo/Life")->GetComponent<platform::Image>()->FillAmount(), 0);
}

TEST_F(EnemyTest, TheShippedEnemyTemplatesCarryTheirKindAndABodyTheHerosRaysMeet) {
  EnterDungeon();
  struct Case {
    const char* path;
    // GetComponent returns the base type, so each case brings a dynamic_cast that tells whether
    // the object is of the expected kind.
    bool (*is)(const EnemyController*);
  };
  const Case cases[] = {
      {"dungeon/prefab/Rat", [](const EnemyController* e) { return dynamic_cast<const EnemyCreatureController*>(e) != nullptr; }},
      {"dungeon/prefab/Bat", [](const EnemyController* e) { return dynamic_cast<const EnemyBatController*>(e) != nullptr; }},
      {"dungeon/prefab/Centaur",
       [](const EnemyController* e) { return dynamic_cast<const EnemyCentaurController*>(e) != nullptr; }},
      {"dungeon/prefab/Demon", [](const EnemyController* e) { return dynamic_cast<const EnemyDemonController*>(e) != nullptr; }},
      {"dungeon/prefab/Skeleton",
       [](const EnemyController* e) { return dynamic_cast<const EnemySkeletonController*>(e) != nullptr; }},
      {"dungeon/prefab/Spider",
       [](const EnemyController* e) { return dynamic_cast<const EnemySpiderController*>(e) != nullptr; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    platform::LogCapture log;
    platform::GameObject* copy = platform::Instantiate(c.path, platform::FindObject("Enemy"), {1, 0, 13}, {});
    ASSERT_TRUE(copy);
    auto* enemy = copy->GetComponent<EnemyController>();
    ASSERT_TRUE(enemy);
    EXPECT_TRUE(c.is(enemy));
    EXPECT_TRUE(enemy->m_Agent && enemy->m_Collider && enemy->m_Animator && enemy->m_Renderer);
    EXPECT_TRUE(copy->GetComponent<platform::AudioSource>());
    // The ray starts two units before the enemy at height 1. A template without a collider at that
    // height could not be targeted by the hero.
    EXPECT_TRUE(platform::Physics::Raycast({1, 1, 11}, {0, 0, 1}, 5));  // at the hero's eye height
    EXPECT_EQ(log.Count(platform::LogLevel::Error), 0u);
    // Each template stands in the same place, so the old one has to go or the next ray could meet
    // it instead.
    platform::Destroy(copy);
    driver_.Step();
  }
}
