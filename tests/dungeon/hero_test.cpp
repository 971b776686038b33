#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/log.h"
#include "platform/ui/input.h"
#include "platform/ui/joystick.h"
#include "tests/dungeon/combat_fixture.h"
#include "tests/support/server_logging.h"

namespace {

using platform::Vec3;

float Ground(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

size_t Count(const platform::LogCapture& log, const std::string& text) {
  size_t n = 0;
  for (const auto& line : log.Lines()) n += line.text.find(text) != std::string::npos;
  return n;
}

// The living message line and tap ripples under the dungeon's canvas, oldest first.
platform::GameObject* Message() {
  platform::GameObject* canvas = platform::FindObject("Canvas");
  for (size_t i = 0; i < canvas->ChildCount(); ++i)
    if (canvas->Child(i)->Name() == "DungeonMessage" && !canvas->Child(i)->IsDestroyed()) return canvas->Child(i);
  return nullptr;
}
std::vector<platform::GameObject*> Ripples() {
  std::vector<platform::GameObject*> out;
  platform::GameObject* canvas = platform::FindObject("Canvas");
  for (size_t i = 0; i < canvas->ChildCount(); ++i)
    if (canvas->Child(i)->Name() == "DungeonTouch" && !canvas->Child(i)->IsDestroyed()) out.push_back(canvas->Child(i));
  return out;
}

float Heading(const platform::GameObject* o) {
  const Vec3 f = o->Forward();
  return std::atan2(f.x, f.z) * 180 / 3.14159265f;
}

}  // namespace

TEST_F(CombatTest, TheLandscapeSticksMoveAtTheSpeedOutsideTheDeadZoneAndTurnByFrames) {
  EnterDungeon();
  platform::GameObject* hero = Hero()->Object();
  struct Case {
    const char* what;
    platform::Vec2 stick;
    float slow;       // an active slow debuff, or 0
    float distance;   // ground distance after one second
    float sideways;   // of it along world x
  };
  const Case cases[] = {
      {"inside the dead zone", {0.1f, 0.1f}, 0, 0, 0},
      {"just outside it", {0.11f, 0}, 0, 0.11f * 1.4f, 0.11f * 1.4f},
      {"a full diagonal push", {1, 1}, 0, 1.4f, 1.4f / std::sqrt(2.0f)},
      {"full ahead, slowed by 40", {0, 1}, 40, 0.6f * 1.4f, 0},
      {"full ahead, slowed by 100", {0, 1}, 100, 0, 0},
      {"full ahead, slowed by 150", {0, 1}, 150, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Hero()->SetMapPosition(3, 3);
    driver_.Step();
    if (c.slow != 0) HeroStats().SetBuff(Stats::DebuffSlow, c.slow, 5);
    const size_t steps = Played("dungeon/audio/footstep");
    const Vec3 start = hero->Position();
    ASSERT_TRUE(driver_.HoldStick(kMove, c.stick));
    driver_.RunFrames(30);
    ASSERT_TRUE(driver_.ReleaseStick(kMove));
    EXPECT_NEAR(Ground(hero->Position(), start), c.distance, 1e-3);
    EXPECT_NEAR(hero->Position().x - start.x, c.sideways, 1e-3);
    // Footsteps while the stick pushes (slowed to a halt too), one per half second at most.
    EXPECT_EQ(Played("dungeon/audio/footstep") - steps, c.stick.x > 0.1f || c.stick.y > 0.1f ? 2u : 0u);
    HeroStats().RemoveBuff(Stats::DebuffSlow);
  }

  // The view stick turns 2.75 degrees per frame at a full push, also while slowed to a halt.
  HeroStats().SetBuff(Stats::DebuffSlow, 100, 5);
  ASSERT_TRUE(driver_.HoldStick(kView, {1, 0}));
  driver_.RunFrames(10);
  EXPECT_NEAR(Heading(hero), 27.5f, 1e-3);
  driver_.HoldStick(kView, {0.1f, 0});
  driver_.RunFrames(10);
  EXPECT_NEAR(Heading(hero), 27.5f, 1e-3);
  EXPECT_NEAR(Hero()->m_RotateDirection.y, 2.75f, 1e-6);
}

TEST_F(CombatTest, ThePortraitStickWalksAheadAndTurnsButNeverSideways) {
  Config::m_AdventureScreenMode = DungeonController::SCREEN_MODE_PORTRAIT_LEFT;
  EnterDungeon();
  platform::GameObject* hero = Hero()->Object();
  const Vec3 start = hero->Position();
  ASSERT_TRUE(driver_.HoldStick(kCasual, {1, 0}));
  driver_.RunFrames(4);
  EXPECT_NEAR(Ground(hero->Position(), start), 0, 1e-4);
  EXPECT_NEAR(Heading(hero), 11, 1e-3);
  driver_.HoldStick(kCasual, {0, -1});
  driver_.RunFrames(30);
  EXPECT_NEAR(Ground(hero->Position(), start), 1.4f, 1e-2);
  // Straight back along the heading.
  const Vec3 moved = hero->Position() - start;
  EXPECT_NEAR(std::atan2(-moved.x, -moved.z) * 180 / 3.14159265f, 11, 0.1);
  EXPECT_NEAR(Heading(hero), 11, 1e-3);
  // The landscape sticks do nothing in this layout.
  driver_.ReleaseStick(kCasual);
  driver_.HoldStick(kMove, {1, 1});
  const Vec3 here = hero->Position();
  driver_.RunFrames(5);
  EXPECT_NEAR(Ground(hero->Position(), here), 0, 1e-4);
}

TEST_F(CombatTest, AFingerOnAFloatingStickCentresItWhereItWentDown) {
  Config::m_AdventureScreenMode = DungeonController::SCREEN_MODE_PORTRAIT_RIGHT;
  EnterDungeon();
  auto* stick = platform::FindObject(kCasual)->GetComponent<platform::FloatingJoystick>();
  platform::GameObject* background = platform::FindObject(std::string(kCasual) + "/Background");
  // The hero made it stay visible and go back to its rest when released.
  EXPECT_TRUE(stick->m_AlwaysVisible && stick->m_SnapToRest);
  const platform::Vec2 rest = background->anchoredPosition;
  platform::input::TouchDown({400, 1500});
  driver_.Step();
  EXPECT_EQ(stick->Vertical(), 0);
  EXPECT_NEAR(background->WorldRect().Center().x, 400, 1e-3);
  platform::input::TouchMove({400, 1450});
  platform::input::TouchMove({400, 1300});  // beyond the radius: a full push
  driver_.Step();
  EXPECT_NEAR(stick->Vertical(), 1, 1e-6);
  EXPECT_NEAR(stick->Horizontal(), 0, 1e-6);
  platform::input::TouchUp({400, 1300});
  driver_.Step();
  EXPECT_EQ(stick->Vertical(), 0);
  EXPECT_TRUE(background->ActiveSelf());
  EXPECT_EQ(background->anchoredPosition.x, rest.x);
  EXPECT_EQ(background->anchoredPosition.y, rest.y);
}

TEST_F(CombatTest, ATapOpensADecorationOnlyWithinReachAndAlwaysPlacesTheMarker) {
  ServerLogging logging;
  PlaceBarrel(3, 5);  // at (7, 0, 9)
  EnterDungeon();
  platform::GameObject* camera = platform::Camera::Main()->Object();
  struct Case {
    float distance;
    bool opens;
  };
  // Opening loots the barrel, so that case comes last.
  for (const Case& c : {Case{5, false}, Case{3.0f, false}, Case{2.9f, true}}) {
    SCOPED_TRACE(c.distance);
    if (platform::GameObject* message = Message()) platform::Destroy(message);
    Hero()->Object()->SetPosition({7, 0, 9 - c.distance});
    driver_.Step();
    // The camera looks at the barrel; the tap goes through the middle of the screen.
    camera->SetRotation(platform::LookRotation(Vec3{7, 0.5f, 9} - camera->Position()));
    const size_t ripples = Ripples().size();
    platform::input::Tap({960, 540});
    driver_.Step();
    EXPECT_EQ(platform::FindObject("Decoration")->Child(0)->GetComponent<DecorationLoot>()->m_Looting, c.opens);
    EXPECT_EQ(Message() != nullptr, !c.opens);
    if (!c.opens) {
      EXPECT_EQ(driver_.TextOf("Canvas/DungeonMessage"), "Dungeon.TooFarAway");
    }
    ASSERT_EQ(Ripples().size(), ripples + 1);
    EXPECT_EQ(Ripples().back()->WorldRect().Center().x, 960);
    EXPECT_EQ(Ripples().back()->WorldRect().Center().y, 540);
  }
  // A tap on nothing still places the marker.
  if (platform::GameObject* message = Message()) platform::Destroy(message);
  camera->SetRotation(platform::LookRotation({0, 1, 0}));
  driver_.Step();
  platform::input::Tap({100, 100});
  driver_.Step();
  ASSERT_FALSE(Ripples().empty());
  EXPECT_EQ(Ripples().back()->WorldRect().Center().x, 100);
  EXPECT_FALSE(Message());
}

// A tap that a control of the screen takes stays on the screen: the barrel behind it, within
// reach, neither opens nor answers that it is too far, and the marker is placed all the same. A
// stick's transparent area is such a control (a push over a door must not leave the run); where
// no control lies over the level the tap opens it.
TEST_F(CombatTest, ATapOnAButtonOrPanelOfTheScreenDoesNotReachTheDecorationBehindIt) {
  ServerLogging logging;
  PlaceBarrel(3, 5);  // at (7, 0, 9)
  EnterDungeon();
  Hero()->Object()->SetPosition({7, 0, 9 - 2.5f});
  driver_.Step();
  auto* loot = platform::FindObject("Decoration")->Child(0)->GetComponent<DecorationLoot>();
  platform::GameObject* camera = platform::Camera::Main()->Object();
  const platform::Vec2 screen = Scene()->GetComponent<platform::Canvas>()->ReferenceResolution();
  // Taps the middle of the object, the camera turned so that the ray through it meets the barrel.
  const auto tapAt = [&](platform::Vec2 point) {
    camera->SetRotation({});
    const Vec3 local = platform::Camera::Main()->ScreenPointToRay(point, screen).direction;
    camera->SetRotation(platform::LookRotation(Vec3{7, 0.5f, 9} - camera->Position()) * platform::Inverse(platform::LookRotation(local)));
    const size_t ripples = Ripples().size();
    platform::input::Tap(point);
    driver_.Step();
    EXPECT_EQ(Ripples().size(), ripples + 1);
  };
  const auto tapThrough = [&](const std::string& path) { tapAt(platform::FindObject(path)->WorldRect().Center()); };
  tapThrough("Canvas/ControllerLandscape/Attack/Button");
  EXPECT_FALSE(loot->m_Looting);
  EXPECT_FALSE(Message());
  // The settings panel over the level: its background and its close button.
  Scene()->OnClickButtonSettings();
  driver_.Step();
  for (const char* part : {"Panel/Headline", "Panel/Close"}) {
    SCOPED_TRACE(part);
    tapThrough(std::string("Canvas/DungeonSettingsPanel/") + part);
    EXPECT_FALSE(loot->m_Looting);
    EXPECT_FALSE(Message());
  }
  EXPECT_FALSE(platform::FindObject("Canvas/DungeonSettingsPanel"));  // the close button did its work
  for (const char* stick : {"MoveStick", "ViewStick"}) {
    SCOPED_TRACE(stick);
    tapThrough(std::string("Canvas/ControllerLandscape/") + stick);
    EXPECT_FALSE(loot->m_Looting);
    EXPECT_FALSE(Message());
  }
  tapAt({960, 300});
  EXPECT_TRUE(loot->m_Looting);
}

namespace {
bool Overlap(const platform::Rect& a, const platform::Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}
}  // namespace

// Where the target panel stands once an enemy is picked, it leaves the task list, the buff row,
// the hero's life and the top buttons free in every format; the buttons stay on the screen, in
// its top right corner.
TEST_F(CombatTest, TheTargetPanelCoversNeitherTheTaskListNorTheTopButtons) {
  for (const int32_t mode : {DungeonController::SCREEN_MODE_LANDSCAPE, DungeonController::SCREEN_MODE_PORTRAIT_RIGHT,
                             DungeonController::SCREEN_MODE_PORTRAIT_LEFT}) {
    SCOPED_TRACE(mode);
    Config::m_AdventureScreenMode = mode;
    Data::m_Dungeon->m_StartY = 0;
    EnterDungeon();
    EnemyAhead(3);
    driver_.Step();
    ASSERT_TRUE(Hero()->m_Enemy);
    const platform::Rect target = platform::FindObject("Canvas/TargetInfo")->WorldRect();
    for (const char* part : {"DungeonTaskControl", "BuffList", "Hero/Life", "Cancel", "Backpack", "Settings"}) {
      SCOPED_TRACE(part);
      EXPECT_FALSE(Overlap(target, platform::FindObject(std::string("Canvas/") + part)->WorldRect()));
    }
    const platform::Vec2 screen = Scene()->GetComponent<platform::Canvas>()->ReferenceResolution();
    const platform::Rect settings = platform::FindObject("Canvas/Settings")->WorldRect();
    EXPECT_NEAR(settings.x + settings.w, screen.x - 20, 1e-3);
    EXPECT_NEAR(settings.y, 20, 1e-3);
    for (const char* button : {"Cancel", "Backpack"}) {
      SCOPED_TRACE(button);
      const platform::Rect r = platform::FindObject(std::string("Canvas/") + button)->WorldRect();
      EXPECT_GE(r.x, 0);
      EXPECT_LT(r.x + r.w, settings.x);
    }
  }
}

TEST_F(CombatTest, TheEnemyAheadWithinFiveDegreesIsSelectedAndShownUntilSomethingHidesIt) {
  Data::m_Dungeon->m_StartY = 0;  // at (7, 0, -1), the level ahead
  EnterDungeon();
  auto* info = platform::FindObject("Canvas/TargetInfo")->GetComponent<platform::CanvasGroup>();
  EXPECT_EQ(info->alpha, 0);

  EnemyController* outside = EnemyAhead(10, 6);  // its body lies wholly outside the cone
  driver_.Step();
  EXPECT_FALSE(Hero()->m_Enemy);
  EXPECT_FALSE(outside->m_Selected);

  EnemyController* slanted = EnemyAhead(10, -4, 30);  // met by the ray at 4 degrees
  slanted->m_Stats->m_LifeMax = 40;
  driver_.Step();
  EXPECT_EQ(Hero()->m_Enemy.Get(), slanted);
  EXPECT_TRUE(slanted->m_Selected);
  EXPECT_EQ(info->alpha, 1);
  const platform::Rect placed = info->Object()->WorldRect();
  EXPECT_NEAR(placed.y, 70, 1e-3);  // below the top edge, in the middle of the landscape screen
  EXPECT_NEAR(placed.x + placed.w / 2, 960, 1e-3);
  EXPECT_EQ(platform::FindObject("Canvas/TargetInfo/Name")->GetComponent<platform::Text>()->GetText(), "Rat");
  EXPECT_FLOAT_EQ(platform::FindObject("Canvas/TargetInfo/Life")->GetComponent<platform::Image>()->FillAmount(), 0.75f);

  // One straight ahead and nearer takes its place; the other is told so.
  EnemyController* ahead = EnemyAhead(3);
  driver_.Step();
  EXPECT_EQ(Hero()->m_Enemy.Get(), ahead);
  EXPECT_TRUE(ahead->m_Selected);
  EXPECT_FALSE(slanted->m_Selected);

  // Turned away: nothing in view, the selection clears.
  Hero()->Object()->SetRotation(platform::Euler(0, 180, 0));
  driver_.Step();
  EXPECT_FALSE(Hero()->m_Enemy);
  EXPECT_FALSE(ahead->m_Selected);
  EXPECT_EQ(info->alpha, 0);
}

TEST_F(CombatTest, AWallHidesTheEnemyBehindIt) {
  (*Data::m_Dungeon->m_Map)[5 * 8 + 3] = 0;  // rock in cell (3, 5), between the hero and the enemy
  EnterDungeon();
  EnemyController* behind = EnemyAt({7, 0, 11});
  driver_.Step();
  EXPECT_FALSE(Hero()->m_Enemy);
  EXPECT_FALSE(behind->m_Selected);
  EnemyController* before = EnemyAt({7, 0, 6.5f});
  driver_.Step();
  EXPECT_EQ(Hero()->m_Enemy.Get(), before);
}

TEST_F(CombatTest, TheSnapshotFillsTheRecordAndTheSlots) {
  ServerLogging logging;
  Weapon(114);
  Skill(1321, 10, 50, 4, true, 15, 5);
  Skill(1322, 20, 6, 99);
  DataDungeonHero& snapshot = *Data::m_Dungeon->m_Hero;
  snapshot.m_DamageMelee = 11, snapshot.m_DamageRanged = 12, snapshot.m_DamageMagic = 13;
  snapshot.m_ArmorMelee = 21, snapshot.m_ArmorRanged = 22, snapshot.m_ArmorMagic = 23;
  snapshot.m_SkillId1 = 1321, snapshot.m_SkillLevel1 = 2;
  snapshot.m_SkillId2 = 1322, snapshot.m_SkillLevel2 = 1;
  snapshot.m_SkillCooldown = 50;
  EnterDungeon();
  const Stats& stats = HeroStats();
  EXPECT_EQ(stats.m_Type, 2);
  EXPECT_EQ(stats.m_Life, 40);
  EXPECT_EQ(stats.m_LifeMax, 80);
  EXPECT_EQ(Hero()->m_Potion, 1);
  EXPECT_EQ((std::vector<int32_t>{stats.m_DamageVsMelee, stats.m_DamageVsRanged, stats.m_DamageVsMagic,
                                  stats.m_ArmorVsMelee, stats.m_ArmorVsRanged, stats.m_ArmorVsMagic}),
            (std::vector<int32_t>{11, 12, 13, 21, 22, 23}));
  EXPECT_EQ(stats.m_Attack[0].m_Cooldown, 2);
  EXPECT_TRUE(stats.m_Attack[0].m_RequireTarget);
  EXPECT_EQ(stats.m_Attack[0].m_RequireDistance, 20);  // not melee
  const StatsAttack& first = stats.m_Attack[1];
  EXPECT_EQ(first.m_Id, 1321);
  EXPECT_EQ(first.m_Level, 2);
  EXPECT_FLOAT_EQ(first.m_Cooldown, 5);  // half the skill's, as the snapshot says
  EXPECT_FLOAT_EQ(first.m_Value, 60);
  EXPECT_FLOAT_EQ(first.m_Duration, 4);
  EXPECT_TRUE(first.m_RequireTarget);
  EXPECT_EQ(first.m_RequireDistance, 15);
  // Stealth in the second slot lasts as many seconds as its value.
  EXPECT_FLOAT_EQ(stats.m_Attack[2].m_Duration, 6);
  EXPECT_EQ(stats.m_Attack[3].m_Cooldown, 0);
  // Every slot cools down from the load; the potion is ready at once.
  EXPECT_GT(stats.m_Attack[0].ButtonFillAmount(), 0.9f);
  EXPECT_GT(stats.m_Attack[2].ButtonFillAmount(), 0.9f);
  EXPECT_EQ(stats.m_Attack[3].ButtonFillAmount(), 0);

  // A skill the definitions lack is logged and leaves its slot empty; melee reaches 3.
  Weapon(111);
  snapshot.m_SkillId2 = 4444;
  platform::LogCapture log;
  Enter(MySceneManager::SCENE_DUNGEON);
  EXPECT_TRUE(log.Contains("no skill definition for id 4444"));
  EXPECT_EQ(HeroStats().m_Attack[2].m_Cooldown, 0);
  EXPECT_EQ(HeroStats().m_Attack[2].m_Id, 0);
  EXPECT_EQ(HeroStats().m_Attack[0].m_RequireDistance, 3);
}

TEST_F(CombatTest, DamageFlashesTheBorderAndLifeZeroFreezesTheHeroAndReportsEachDeath) {
  ServerLogging logging;
  EnterDungeon();
  platform::LogCapture log;
  Hero()->ReceiveDamage(nullptr, 25);
  EXPECT_EQ(HeroStats().m_Life, 15);
  EXPECT_EQ(driver_.TextOf("Canvas/Hero/Life/Value"), "15/80");
  EXPECT_EQ(driver_.TextOf("Canvas/BloodyBorders/Value"), "-25");
  EXPECT_FALSE(log.Contains("PlayerDie"));

  Hero()->ReceiveDamage(nullptr, 100);
  EXPECT_EQ(HeroStats().m_Life, 0);
  EXPECT_EQ(driver_.TextOf("Canvas/Hero/Life/Value"), "0/80");
  EXPECT_EQ(Count(log, "DungeonController.PlayerDie()"), 1u);
  // A late tick on the dead hero keeps it at 0 and reports the death again.
  Hero()->ReceiveDamage(nullptr, 1);
  EXPECT_EQ(HeroStats().m_Life, 0);
  EXPECT_EQ(Count(log, "DungeonController.PlayerDie()"), 2u);

  // Dead, it ignores the sticks, the taps and the enemies in view.
  const Vec3 start = Hero()->Object()->Position();
  EnemyAhead(3);
  driver_.HoldStick(kMove, {0, 1});
  driver_.HoldStick(kView, {1, 0});
  platform::input::Tap({960, 540});
  driver_.RunFrames(10);
  EXPECT_NEAR(Ground(Hero()->Object()->Position(), start), 0, 1e-5);
  EXPECT_NEAR(Heading(Hero()->Object()), 0, 1e-4);
  EXPECT_FALSE(Hero()->m_Enemy);
  EXPECT_TRUE(Ripples().empty());
}
