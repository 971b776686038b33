#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "dungeon/adventure_entry.h"
#include "dungeon/dungeon_controller.h"
#include "dungeon/dungeon_pieces.h"
#include "dungeon/player_controller.h"
#include "net/server.h"
#include "platform/engine/scene.h"
#include "platform/engine/transform3d.h"
#include "platform/json/json.h"
#include "platform/space/nav.h"
#include "platform/ui/widgets.h"
#include "state/base.h"
#include "state/config.h"
#include "state/data.h"
#include "tests/support/game_fixture.h"
#include "tools/sandbox/world.h"

namespace {

// A level of two floor cells side by side with a barrel and a rat, as the start action's answer
// brings it.
constexpr const char* kStarted = R"({"rc": 1, "Dungeon": {"id": "900", "size": "2", "start_x": "0", "start_y": "0",
  "data": "c", "aDeco": [{"id": "1", "x": "1", "y": "0", "type": "10", "base_id": "451", "amount": "1"}],
  "aMonster": [{"id": "1", "type": "1", "x": "1", "y": "0", "life": "30"}],
  "hero": {"id": "44", "base_id": "1", "life": "90", "life_max": "100"}, "aTask": [{"id": "1", "amount": "1"}]}})";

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

// The sandbox's own level, with the sandbox's definitions: every piece it names is there.
TEST_F(DungeonEntryTest, TheSandboxLevelIsBuiltWithTheSandboxDefinitions) {
  Base::m_DungeonDecoration.Clear();
  Base::m_DungeonEnemy.Clear();
  platform::JsonDocument definitions;
  const std::string text = sandbox::DungeonDefinitions();
  ASSERT_TRUE(definitions.Parse(text));
  Server::ParseAsset(definitions.Root());
  server.SetJson("adventure2.php", sandbox::DungeonStartJson(7001, 44, true));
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
}
