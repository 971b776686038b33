#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/scene.h"
#include "platform/engine/transform3d.h"
#include "platform/space/nav.h"
#include "platform/space/physics.h"
#include "platform/ui/driver.h"
#include "tests/platform/space/grid_level.h"

namespace {
// The largest level the server sends: 100 by 100 cells, rock in broken rows and columns so that
// ways wind, and a crate in every seventh cell that is floor.
std::vector<std::string> BigMap() {
  std::vector<std::string> rows(100, std::string(100, '.'));
  for (int z = 0; z < 100; ++z)
    for (int x = 0; x < 100; ++x) {
      bool rockRow = z % 10 == 5 && x % 10 != 3;
      bool rockColumn = x % 10 == 7 && z % 10 != 1 && z % 10 != 8;
      if (rockRow || rockColumn) rows[static_cast<size_t>(z)][static_cast<size_t>(x)] = '#';
    }
  return rows;
}

std::vector<grid_level::Decoration> Crates(const std::vector<std::string>& rows) {
  std::vector<grid_level::Decoration> out;
  int n = 0;
  for (int z = 0; z < 100; ++z)
    for (int x = 0; x < 100; ++x)
      if (rows[static_cast<size_t>(z)][static_cast<size_t>(x)] == '.' && ++n % 7 == 0)
        out.push_back({x, z, {1, 0, -1}, {0.8f, 1, 0.8f}});
  return out;
}

void BM_NavGridBuild100x100(benchmark::State& state) {
  platform::HeadlessDriver driver;
  const auto rows = BigMap();
  grid_level::Level level = grid_level::Build(rows, Crates(rows));
  platform::NavGrid* grid = level.floor->AddComponent<platform::NavGrid>();
  for (auto _ : state) {
    grid->Build();
    benchmark::DoNotOptimize(grid->IsOpen({1, 0, -1}));
  }
  state.SetLabel(std::to_string(level.floor->ChildCount() + level.wall->ChildCount() + level.ceil->ChildCount() +
                                level.decoration->ChildCount()) +
                 " colliders");
}
BENCHMARK(BM_NavGridBuild100x100)->Unit(benchmark::kMillisecond);

// One frame of 50 enemies chasing a hero who walks in a circle: each sets its destination to the
// hero every frame, as the enemies do, and plans anew whenever the hero enters another fine cell.
void BM_FiftyAgentsChasingOneFrame(benchmark::State& state) {
  platform::HeadlessDriver driver;
  const auto rows = BigMap();
  grid_level::Level level = grid_level::Build(rows, Crates(rows));
  platform::NavGrid* grid = level.floor->AddComponent<platform::NavGrid>();
  grid->Build();
  std::vector<platform::NavAgent*> agents;
  for (int i = 0; i < 50; ++i) {
    // Spread over the quarter of the map round the hero, on floor cells.
    int x = 2 + (i % 10) * 4, z = 2 + (i / 10) * 6;
    while (rows[static_cast<size_t>(z)][static_cast<size_t>(x)] == '#') ++x;
    platform::GameObject* enemy = platform::GameObject::Create("Enemy");
    enemy->localPosition = grid_level::Centre(x, z);
    platform::NavAgent* agent = enemy->AddComponent<platform::NavAgent>();
    agent->speed = 2;
    agent->angularSpeed = 240;
    agent->acceleration = 8;
    agent->stoppingDistance = 1.9f;
    agents.push_back(agent);
  }
  double t = 0;
  for (auto _ : state) {
    t += 1.0 / 30;
    platform::Vec3 hero = grid_level::Centre(20, 20) +
                          platform::Vec3{static_cast<float>(std::cos(t * 0.3) * 6), 0, static_cast<float>(std::sin(t * 0.3) * 6)};
    for (platform::NavAgent* a : agents) a->SetDestination({hero.x, a->Object()->Position().y, hero.z});
    driver.Step();
  }
}
BENCHMARK(BM_FiftyAgentsChasingOneFrame)->Unit(benchmark::kMillisecond);

// What the hero's targeting costs per frame on the largest level: a ray ahead and the sweep of
// twenty more at half-degree steps, each up to 20 units.
void BM_TwentyOneRaysOnTheLevel(benchmark::State& state) {
  platform::HeadlessDriver driver;
  const auto rows = BigMap();
  grid_level::Build(rows, Crates(rows));
  const platform::Vec3 eye = grid_level::Centre(20, 20, 1);
  for (auto _ : state) {
    for (int k = -10; k <= 10; ++k) {
      platform::RaycastHit hit;
      benchmark::DoNotOptimize(
          platform::Physics::Raycast(eye, platform::Euler(0, 0.5f * static_cast<float>(k), 0) * platform::Vec3{0, 0, 1}, 20, &hit));
    }
  }
}
BENCHMARK(BM_TwentyOneRaysOnTheLevel)->Unit(benchmark::kMillisecond);
}  // namespace
