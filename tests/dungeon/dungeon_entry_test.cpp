#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dungeon/adventure_entry.h"
#include "dungeon/dungeon_controller.h"
#include "dungeon/dungeon_pieces.h"
#include "dungeon/dungeon_screen.h"
#include "dungeon/end_panels.h"
#include "dungeon/player_controller.h"
#include "dungeon/run_log.h"
#include "dungeon/stats.h"
#include "net/request_factory.h"
#include "net/server.h"
#include "platform/engine/scene.h"
#include "platform/engine/transform3d.h"
#include "platform/json/json.h"
#include "platform/space/camera.h"
#include "platform/space/nav.h"
#include "platform/ui/input.h"
#include "platform/ui/widgets.h"
#include "shell/message_panel.h"
#include "state/base.h"
#include "state/config.h"
#include "state/data.h"
#include "state/language.h"
#include "tests/dungeon/run_log_reading.h"
#include "tests/support/ads_server.h"
#include "tests/support/game_fixture.h"
#include "tools/sandbox/world.h"

namespace {

using test_support::FieldOf;

// A level of two floor cells side by side with a barrel and a rat, as the start action's answer
// brings it.
constexpr const char* kStarted = R"({"rc": 1, "Dungeon": {"id": "900", "size": "2", "start_x": "0", "start_y": "0",
  "data": "c", "aDeco": [{"id": "1", "x": "1", "y": "0", "type": "10", "base_id": "451", "amount": "1"}],
  "aMonster": [{"id": "1", "type": "1", "x": "1", "y": "0", "life": "30"}],
  "hero": {"id": "44", "base_id": "1", "life": "90", "life_max": "100"}, "aTask": [{"id": "1", "amount": "1"}]}})";

// A walled room of 4 × 4 cells. The hero starts in cell (1, 0) at (3, 0, -1); a rat carrying two
// of item 301 waits in cell (1, 3), six ahead and beyond its chase radius; a barrel with a potion
// stands in cell (3, 0), four to the side. One task: a kill.
constexpr const char* kRoom = R"({"rc": 1, "Dungeon": {"id": "900", "size": "4", "start_x": "1", "start_y": "0",
  "data": "ffff",
  "aDeco": [{"id": "1", "x": "3", "y": "0", "type": "10", "base_id": "451", "amount": "1"}],
  "aMonster": [{"id": "1", "type": "1", "x": "1", "y": "3", "life": "30", "dmg1": "3", "dmg2": "3", "dmg3": "3",
                "arm1": "1", "arm2": "1", "arm3": "1", "base_id": "301", "amount": "2"}],
  "hero": {"id": "44", "base_id": "1", "level": "1", "life": "90", "life_max": "100", "weapon": "0", "potion": "0",
           "dmg_melee": "20", "dmg_ranged": "20", "dmg_magic": "20", "arm_melee": "5", "arm_ranged": "5",
           "arm_magic": "5", "skill_cd": "100"},
  "aTask": [{"id": "2", "amount": "1"}]}})";

constexpr const char* kMove = "Canvas/ControllerLandscape/MoveStick";
constexpr const char* kView = "Canvas/ControllerLandscape/ViewStick";
constexpr const char* kAttack = "Canvas/ControllerLandscape/Attack/Button";

class DungeonEntryTest : public test_support::GameFixture {
 protected:
  DungeonEntryTest() {
    Config::m_AdventureScreenMode = DungeonController::SCREEN_MODE_LANDSCAPE;
    auto barrel = std::make_shared<BaseDungeonDecoration>();
    barrel->m_Id = 1;
    barrel->m_TemplatePath = "dungeon/prefab/Barrel";
    barrel->m_Positions.emplace_back().m_Type = 10;
    barrel->m_Positions.back().m_Position = {1, 0, -1};
    Base::m_DungeonDecoration.Set(1, barrel);
    auto rat = std::make_shared<BaseDungeonEnemy>();
    rat->m_Id = 1;
    rat->m_TemplatePath = "dungeon/prefab/Rat";
    Base::m_DungeonEnemy.Set(1, rat);
    auto hero = std::make_shared<DataHero>();
    hero->m_Id = 44;
    hero->m_BaseId = 1;
    Data::m_Hero[44] = hero;
  }
  static size_t ChildrenOf(const char* parent) {
    platform::GameObject* node = platform::FindObject(parent);
    return node ? node->ChildCount() : 0;
  }
};

// The dungeon entry's definitions, and a player's thumbs on the landscape layout.
class DungeonRunTest : public DungeonEntryTest {
 protected:
  static PlayerController* Hero() { return PlayerController::instance.Get(); }
  static platform::Vec3 Feet() { return Hero()->Object()->Position(); }
  // Degrees between the hero's heading and the way to `at`, in the plane.
  static float Off(platform::Vec3 at) {
    const platform::Vec3 forward = Hero()->Object()->Forward();
    const platform::Vec3 to = at - Feet();
    const float a = std::atan2(forward.x, forward.z), b = std::atan2(to.x, to.z);
    float d = (b - a) * 180 / 3.14159265f;
    while (d > 180) d -= 360;
    while (d < -180) d += 360;
    return d;
  }
  static float Away(platform::Vec3 at) {
    const platform::Vec3 feet = Feet();
    return std::hypot(at.x - feet.x, at.z - feet.z);
  }
  static bool Interactable(const char* path) {
    const platform::GameObject* node = platform::FindObject(path);
    const auto* button = node ? node->GetComponent<platform::Button>() : nullptr;
    return button && button->IsInteractable();
  }

  // The view stick held to one side until the hero faces `at`, as a player turns. False when he
  // never does within a whole turn.
  bool TurnTowards(platform::Vec3 at) {
    for (int frame = 0; frame < 160; ++frame) {
      const float off = Off(at);
      if (std::fabs(off) < 2) break;
      // Slower near the heading, as a thumb eases off.
      driver.HoldStick(kView, {std::clamp(off / 20, -1.0f, 1.0f), 0});
      driver.Step();
    }
    driver.ReleaseStick(kView);
    driver.Step();
    return std::fabs(Off(at)) < 2;
  }
  // The move stick pushed forward until `done`, for at most `seconds`.
  bool WalkUntil(const std::function<bool()>& done, double seconds) {
    for (int frame = 0; frame < seconds * 30 && !done(); ++frame) {
      driver.HoldStick(kMove, {0, 1});
      driver.Step();
    }
    driver.ReleaseStick(kMove);
    driver.Step();
    return done();
  }
};

}  // namespace

TEST_F(DungeonEntryTest, TheStartActionStoresTheLevelAndTheDungeonSceneBuildsIt) {
  server.SetJson("adventure2.php", kStarted);
  auto* owner = platform::GameObject::Create("Lobby", platform::FindObject("Canvas"))->AddComponent<platform::Image>();
  StartAdventure(owner, 44, 3, true);
  ASSERT_TRUE(RunUntil([] { return DungeonController::Instance.Get() != nullptr; }));
  driver.Step();

  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].page, "adventure2.php");
  const auto field = [&](const std::string& key) {
    for (const auto& [k, v] : requests[0].fields)
      if (k == key) return v;
    return std::string("(none)");
  };
  EXPECT_EQ(field("do"), "start");
  EXPECT_EQ(field("hero_id"), "44");
  EXPECT_EQ(field("level"), "3");
  EXPECT_EQ(field("potion"), "1");

  EXPECT_EQ(platform::SceneName(), "Dungeon");
  EXPECT_EQ(ChildrenOf("Floor"), 2u);
  EXPECT_EQ(ChildrenOf("Ceil"), 2u);
  EXPECT_EQ(ChildrenOf("Wall"), 6u);
  EXPECT_EQ(ChildrenOf("Decoration"), 1u);
  EXPECT_EQ(ChildrenOf("Enemy"), 1u);
  ASSERT_TRUE(PlayerController::instance);
  // Settled on the floor by its mover: within a hair of the cell centre.
  EXPECT_LT(platform::Distance(PlayerController::instance->Object()->Position(), {1, 0, -1}), 1e-3f);
  EXPECT_EQ(log.Count(platform::LogLevel::Error), 0u);
}

TEST_F(DungeonEntryTest, ARefusedStartOrAGoneLobbyOpensNoScene) {
  server.SetJson("adventure2.php", R"({"rc": 0, "msg": "Response.Adventure.Tickets"})");
  StartAdventure(nullptr, 44, 3, false);
  ASSERT_TRUE(RunUntil([] { return platform::FindObject("Canvas/MessagePanel") != nullptr; }));
  RunFor(1);
  EXPECT_EQ(DungeonController::Instance.Get(), nullptr);
  const auto refused = server.Requests();
  ASSERT_EQ(refused.size(), 1u);
  for (const auto& [key, value] : refused[0].fields) EXPECT_NE(key, "potion") << "sent without a potion";

  server.SetJson("adventure2.php", kStarted);
  platform::GameObject* lobby = platform::GameObject::Create("Lobby", platform::FindObject("Canvas"));
  StartAdventure(lobby->AddComponent<platform::Image>(), 44, 3, false);
  platform::Destroy(lobby);
  ASSERT_TRUE(RunUntil([] { return Data::m_Dungeon->m_Id == 900; }));
  RunFor(1);
  EXPECT_EQ(DungeonController::Instance.Get(), nullptr);
}

TEST_F(DungeonEntryTest, AnAcceptedStartWithoutAPlayableLevelIsAFailedStartAndTheLobbyStays) {
  Language::Add("Invalid", "That cannot be done now.");
  const struct {
    const char* what;
    std::string answer;
  } cases[] = {
      {"size above 100", R"({"rc": 1, "Dungeon": {"id": "901", "size": "101", "data": "ff", "hero": {"id": "44"}}})"},
      {"start outside", R"({"rc": 1, "Dungeon": {"id": "902", "size": "2", "start_x": "2", "data": "c"}})"},
      // The last run's level is still held: it must not be played again nor its id sent.
      {"no level at all", R"({"rc": 1})"},
  };
  platform::GameObject* lobby = platform::GameObject::Create("Lobby", platform::FindObject("Canvas"));
  auto* owner = lobby->AddComponent<platform::Image>();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    server.SetJson("adventure2.php", kStarted);
    RequestFactory::AdventureStart(platform::Unowned([](bool) {}), 44, 3, false);
    ASSERT_TRUE(RunUntil([] { return platform::FindObject("ServerRequest") == nullptr; }));
    ASSERT_EQ(Data::m_Dungeon->m_Id, 900) << "a played run's level";
    log.Clear();
    server.SetJson("adventure2.php", c.answer);
    StartAdventure(owner, 44, 3, false);
    ASSERT_TRUE(RunUntil([] { return platform::FindObject("ServerRequest") == nullptr; }));
    RunFor(1);
    EXPECT_EQ(DungeonController::Instance.Get(), nullptr);
    EXPECT_NE(platform::SceneName(), "Dungeon");
    EXPECT_TRUE(platform::FindObject("Canvas/Lobby"));
    EXPECT_EQ(Data::m_Dungeon->m_Id, 0);
    EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "StartAdventure"));
    // The player hears of it as of any refused start.
    ASSERT_TRUE(MessagePanel::IsOpen());
    EXPECT_EQ(driver.TextOf("Canvas/MessagePanel/Panel/Content/Text"), "That cannot be done now.");
    ASSERT_TRUE(driver.Tap("Canvas/MessagePanel/Panel/Content/Button"));
    driver.Step();
  }
}

// The sandbox's own level, with the sandbox's definitions: every piece it names is there.
TEST_F(DungeonEntryTest, TheSandboxLevelIsBuiltWithTheSandboxDefinitions) {
  Base::m_DungeonDecoration.Clear();
  Base::m_DungeonEnemy.Clear();
  platform::JsonDocument definitions;
  const std::string text = sandbox::DungeonDefinitions();
  ASSERT_TRUE(definitions.Parse(text));
  Server::ParseAsset(definitions.Root());
  server.SetJson("adventure2.php", sandbox::DungeonStartJson(7001, 44, 0, true));
  StartAdventure(nullptr, 44, 1, true);
  ASSERT_TRUE(RunUntil([] { return DungeonController::Instance.Get() != nullptr; }));
  driver.Step();

  EXPECT_EQ(log.Count(platform::LogLevel::Error), 0u);
  EXPECT_EQ(log.Count(platform::LogLevel::Warning), 0u);
  EXPECT_EQ(Data::m_Dungeon->m_Id, 7001);
  EXPECT_EQ(ChildrenOf("Decoration"), 2u);  // the barrel and the exit door
  EXPECT_EQ(ChildrenOf("Enemy"), 2u);
  EXPECT_EQ(ChildrenOf("Floor"), ChildrenOf("Ceil"));
  EXPECT_GT(ChildrenOf("Floor"), 10u);
  // The hero's start cell and both rats' cells are open ground of the walking grid.
  platform::NavGrid* grid = platform::NavGrid::Current();
  ASSERT_TRUE(grid);
  EXPECT_TRUE(grid->IsOpen(PlayerController::instance->Object()->Position()));
  platform::GameObject* enemies = platform::FindObject("Enemy");
  for (size_t i = 0; i < enemies->ChildCount(); ++i) EXPECT_TRUE(grid->IsOpen(enemies->Child(i)->Position()));
  std::vector<platform::Vec3> path;
  EXPECT_TRUE(grid->FindPath(PlayerController::instance->Object()->Position(), enemies->Child(1)->Position(), path));
  EXPECT_LT(platform::Distance(path.back(), enemies->Child(1)->Position()), 0.5f) << "the rooms are joined";

  // A rat that stopped to bite stands in the view, feet to ears, in either screen layout: the
  // first fight is not fought against something below the screen's edge.
  auto* rat = enemies->Child(0)->GetComponent<EnemyController>();
  ASSERT_TRUE(rat);
  platform::GameObject* hero = PlayerController::instance->Object();
  const platform::Vec3 ahead = hero->Position() + hero->Forward() * (0.9f * rat->m_AttackRadius);
  const platform::Camera* camera = platform::Camera::Main();
  ASSERT_TRUE(camera);
  for (const platform::Vec2 screen : {platform::Vec2{1920, 1080}, platform::Vec2{1080, 1920}}) {
    SCOPED_TRACE(screen.x);
    for (const float height : {0.0f, 1.2f}) {
      const std::optional<platform::Vec2> shown = camera->WorldToScreenPoint({ahead.x, height, ahead.z}, screen);
      ASSERT_TRUE(shown) << height;
      EXPECT_GT(shown->y, 0.05f * screen.y) << height;
      EXPECT_LT(shown->y, 0.95f * screen.y) << height;
    }
  }
}

TEST_F(DungeonRunTest, ARunIsPlayedByTheSticksTheButtonsAndTapsAndLeftThroughTheExitPanel) {
  Data::m_Id = 1234;
  server.SetJson("adventure2.php", kRoom);
  StartAdventure(nullptr, 44, 2, false);
  ASSERT_TRUE(RunUntil([] { return DungeonController::Instance.Get() != nullptr; }));
  DungeonController* scene = DungeonController::Instance.Get();

  // The loading overlay goes by itself; the greeting waits for its button.
  RunFor(2);
  ASSERT_TRUE(driver.Tap("Canvas/DungeonStartPanel/Panel/Button"));
  if (platform::FindObject("Canvas/DungeonSettingsPanel")) {
    ASSERT_TRUE(driver.Tap("Canvas/DungeonSettingsPanel/Panel/Close"));
  }
  ASSERT_TRUE(Hero());
  platform::GameObject* enemies = platform::FindObject("Enemy");
  ASSERT_EQ(enemies->ChildCount(), 1u);
  EnemyController* rat = enemies->Child(0)->GetComponent<EnemyController>();
  ASSERT_TRUE(rat);
  const platform::Ref<EnemyController> ratRef = rat;

  // Towards the rat: it comes to meet the hero once he is in its chase radius, and the weapon
  // button lights up once it is selected within reach.
  ASSERT_TRUE(WalkUntil([] { return Interactable(kAttack); }, 10)) << "rat " << Away(rat->Object()->Position());
  EXPECT_EQ(Hero()->m_Enemy.Get(), rat);
  EXPECT_TRUE(rat->m_Selected);
  // The weapon until it falls, each tap once the button's cooldown cover has gone.
  int blows = 0;
  for (int frame = 0; frame < 30 * 30 && ratRef; ++frame) {
    if (Interactable(kAttack) && Hero()->m_Stats->m_Attack[0].ButtonFillAmount() == 0) blows += driver.Tap(kAttack);
    else driver.Step();
  }
  ASSERT_FALSE(ratRef) << "the rat outlived half a minute of blows";
  EXPECT_GE(blows, 2) << "30 life against 20 damage less armour";
  EXPECT_EQ(scene->m_Loot, (std::vector<std::pair<int32_t, int32_t>>{{301, 2}}));
  RunFor(1);
  ASSERT_TRUE(DungeonTaskControl::Instance && DungeonTaskControl::Instance->m_AllTasksDone);

  // The barrel: the hero turns to it, walks up to it and taps it where the screen shows it,
  // below the middle, as it stands lower than his eyes, and above the view stick, which keeps
  // its own presses from the level.
  const platform::Vec3 barrel{7, 0, -1};
  ASSERT_TRUE(TurnTowards(barrel));
  ASSERT_TRUE(WalkUntil([&] { return Away(barrel) < 2.9f; }, 10)) << Away(barrel);
  const std::optional<platform::Vec2> shown = platform::Camera::Main()->WorldToScreenPoint(
      barrel + platform::Vec3{0, 0.5f, 0}, scene->GetComponent<platform::Canvas>()->ReferenceResolution());
  ASSERT_TRUE(shown);
  EXPECT_GT(shown->y, 540) << "the barrel stands lower than the hero's eyes";
  ASSERT_FALSE(platform::widgets::ScreenTakes(*shown)) << shown->x << ", " << shown->y;
  platform::input::Tap(*shown);
  driver.Step();
  EXPECT_EQ(scene->m_Loot, (std::vector<std::pair<int32_t, int32_t>>{{301, 2}, {451, 1}}));
  RunFor(2);  // it fades and goes
  EXPECT_EQ(platform::FindObject("Decoration")->ChildCount(), 0u);

  // Out through the task list's exit button and the exit panel.
  const int32_t life = Hero()->m_Stats->m_Life;
  EXPECT_GT(life, 0);
  ASSERT_TRUE(driver.Tap("Canvas/DungeonTaskControl/Exit"));
  ASSERT_TRUE(RunUntil([] { return DungeonExitPanel::instance.Get() != nullptr; }));
  server.SetJson("adventure2.php", R"({"rc": 1})");
  ASSERT_TRUE(driver.Tap("Canvas/DungeonExitPanel/ButtonLeave"));
  ASSERT_TRUE(RunUntil([] { return platform::SceneName() == "Main"; }));

  std::vector<test_support::Fields> forms;
  for (const auto& request : server.Requests())
    if (request.page == "adventure2.php") forms.push_back(request.fields);
  ASSERT_EQ(forms.size(), 2u);
  EXPECT_EQ(FieldOf(forms[0], "do"), "start");
  EXPECT_EQ(FieldOf(forms[1], "do"), "exit");
  EXPECT_EQ(FieldOf(forms[1], "id"), "900");
  EXPECT_EQ(FromBase64(FieldOf(forms[1], "log")),
            R"({"res":"1", "cks":")" + std::to_string(run_log::CheckValue(1234, 900, 44)) +
                R"(", "bag":[ {"base_id":"301", "amount":"2"}, {"base_id":"451", "amount":"1"} ], "heroLife":")" +
                std::to_string(life) + R"(", "potion":"0"})");
  EXPECT_EQ(log.Count(platform::LogLevel::Error), 0u);
}
