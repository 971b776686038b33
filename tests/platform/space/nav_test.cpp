#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/transform3d.h"
#include "platform/space/nav.h"
#include "platform/space/physics.h"
#include "tests/platform/engine/engine_test_fixture.h"
#include "tests/platform/space/grid_level.h"

using namespace platform;

namespace {
// Rows from z = 0 up: rock ('#') splits the map so that the way from the lower left to the
// upper left runs round a wall; the crate stands in the corridor on the way.
const std::vector<std::string> kMap = {
    "..........",  // z = 0
    "..........",
    "#######...",
    "..........",
    "..........",
    "...#######",
    "..........",
    "..........",
    "..........",
    "..........",  // z = 9
};
const grid_level::Decoration kCrate{5, 4, {1, 0, -1}, {1.2f, 1, 1.2f}};

// Does the segment a-b (in x and z) pass through the box's footprint?
bool Crosses(Vec3 a, Vec3 b, const Bounds& box) {
  float t0 = 0, t1 = 1;
  const float o[2] = {a.x, a.z}, d[2] = {b.x - a.x, b.z - a.z};
  const float lo[2] = {box.min.x, box.min.z}, hi[2] = {box.max.x, box.max.z};
  for (int i = 0; i < 2; ++i) {
    if (std::abs(d[i]) < 1e-9f) {
      if (o[i] <= lo[i] || o[i] >= hi[i]) return false;
      continue;
    }
    float u = (lo[i] - o[i]) / d[i], v = (hi[i] - o[i]) / d[i];
    if (u > v) std::swap(u, v);
    t0 = std::max(t0, u);
    t1 = std::min(t1, v);
    if (t0 >= t1) return false;
  }
  return true;
}

std::vector<Bounds> Obstacles(const grid_level::Level& level) {
  std::vector<Bounds> out;
  for (GameObject* parent : {level.wall, level.decoration})
    for (size_t i = 0; i < parent->ChildCount(); ++i) out.push_back(parent->Child(i)->GetComponent<Collider>()->WorldBounds());
  return out;
}

struct Frame {
  Vec3 position;
  Quaternion rotation;
  Vec3 velocity;
};
}  // namespace

class Navigation : public EngineTest {
 protected:
  grid_level::Level BuildLevel() {
    grid_level::Level level = grid_level::Build(kMap, {kCrate});
    grid_ = level.floor->AddComponent<NavGrid>();
    grid_->Build();
    return level;
  }

  NavAgent* MakeAgent(Vec3 at) {
    GameObject* o = GameObject::Create("Enemy");
    o->localPosition = at;
    NavAgent* agent = o->AddComponent<NavAgent>();
    agent->speed = 3;
    agent->angularSpeed = 120;
    agent->acceleration = 8;
    agent->stoppingDistance = 0.5f;
    return agent;
  }

  std::vector<Frame> Walk(NavAgent* agent, Vec3 destination, int frames) {
    std::vector<Frame> out;
    agent->SetDestination(destination);
    for (int i = 0; i < frames; ++i) {
      driver_.Step();
      out.push_back({agent->Object()->Position(), agent->Object()->Rotation(), agent->Velocity()});
    }
    return out;
  }

  NavGrid* grid_ = nullptr;
};

TEST_F(Navigation, AnAgentWalksRoundWallsAndTheCrateTurningNoFasterThanItMayAndStopsInReach) {
  grid_level::Level level = BuildLevel();
  const Vec3 start = grid_level::Centre(0, 0), goal = grid_level::Centre(0, 8);
  NavAgent* agent = MakeAgent(start);
  std::vector<Frame> frames = Walk(agent, goal, 30 * 30);

  const float dt = 1.0f / 30;
  const std::vector<Bounds> obstacles = Obstacles(level);
  Vec3 previous = start;
  Quaternion previousRotation{};
  float topSpeed = 0, walked = 0;
  for (size_t i = 0; i < frames.size(); ++i) {
    SCOPED_TRACE(i);
    const Frame& f = frames[i];
    for (const Bounds& b : obstacles) ASSERT_FALSE(Crosses(previous, f.position, b));
    EXPECT_LE(Angle(previousRotation, f.rotation), agent->angularSpeed * dt + 0.01f);
    EXPECT_NEAR(f.position.y, 0, 1e-5f);
    topSpeed = std::max(topSpeed, Length(f.velocity));
    walked += Distance(previous, f.position);
    previous = f.position;
    previousRotation = f.rotation;
  }
  EXPECT_LE(std::hypot(previous.x - goal.x, previous.z - goal.z), agent->stoppingDistance + 1e-3f);
  EXPECT_LE(topSpeed, agent->speed + 1e-3f);
  EXPECT_GT(topSpeed, agent->speed - 0.01f);
  EXPECT_EQ(frames.back().velocity, (Vec3{}));
  // It went round both walls: far longer than the straight line through the rock.
  EXPECT_GT(walked, 2 * Distance(start, goal));

  // The same start gives the same frames.
  ResetWorld();
  level = BuildLevel();
  std::vector<Frame> again = Walk(MakeAgent(start), goal, 30 * 30);
  ASSERT_EQ(again.size(), frames.size());
  for (size_t i = 0; i < frames.size(); ++i) {
    ASSERT_EQ(again[i].position, frames[i].position) << i;
    ASSERT_EQ(again[i].velocity, frames[i].velocity) << i;
  }
}

TEST_F(Navigation, TheGridTakesFloorWallsAndDecorationsButNotWhatStandsElsewhere) {
  BuildLevel();
  // An enemy's box outside the four parents does not close the ground under it.
  GameObject* other = GameObject::Create("Enemy");
  other->localPosition = grid_level::Centre(8, 8);
  other->AddComponent<Collider>()->SetBox({0, 1, 0}, {2, 2, 2});
  grid_->Build();
  struct Case {
    Vec3 point;
    bool open;
  } cases[] = {
      {grid_level::Centre(0, 0), true},
      {grid_level::Centre(8, 8), true},          // under the enemy
      {grid_level::Centre(3, 2), false},         // rock
      {{kCrate.x * 2 + 1.0f, 0, kCrate.z * 2 - 1.0f}, false},  // the crate's middle
      {{kCrate.x * 2 + 1.0f + 0.6f + 0.3f, 0, kCrate.z * 2 - 1.0f}, false},  // beside it, within the agent's radius
      {{kCrate.x * 2 + 1.0f + 0.6f + 0.7f, 0, kCrate.z * 2 - 1.0f}, true},
      {{0.1f, 0, -1}, false},  // against the outer wall
      {{-1, 0, -1}, false},    // outside the map
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.point.x << " " << c.point.z);
    EXPECT_EQ(grid_->IsOpen(c.point), c.open);
  }
  // The ceiling lies above the agent's head and closes nothing; a low ceiling would.
  EXPECT_TRUE(grid_->LineOfSight(grid_level::Centre(0, 0), grid_level::Centre(9, 0)));
  EXPECT_FALSE(grid_->LineOfSight(grid_level::Centre(0, 0), grid_level::Centre(0, 3)));
}

TEST_F(Navigation, PathsAreStraightenedWhereTheWayIsInSight) {
  BuildLevel();
  std::vector<Vec3> corners;
  ASSERT_TRUE(grid_->FindPath(grid_level::Centre(0, 0), grid_level::Centre(9, 1), corners));
  EXPECT_EQ(corners.size(), 2u);  // in plain sight: no corner between
  ASSERT_TRUE(grid_->FindPath(grid_level::Centre(0, 0), grid_level::Centre(0, 8), corners));
  ASSERT_GE(corners.size(), 3u);
  EXPECT_LE(corners.size(), 10u);
  for (size_t i = 1; i < corners.size(); ++i) EXPECT_TRUE(grid_->LineOfSight(corners[i - 1], corners[i])) << i;
  EXPECT_EQ(corners.back(), grid_level::Centre(0, 8));
}

TEST_F(Navigation, OutOfReachTheAgentGoesAsNearAsItCan) {
  // Two rooms with no way between: the agent ends at the wall nearest to the goal.
  grid_level::Build({"..#..", "..#..", "..#..", "..#..", "..#.."});
  NavGrid* grid = FindObject("Floor")->AddComponent<NavGrid>();
  grid->Build();
  NavAgent* agent = MakeAgent(grid_level::Centre(0, 2));
  agent->stoppingDistance = 0;
  std::vector<Frame> frames = Walk(agent, grid_level::Centre(4, 2), 120);
  Vec3 end = frames.back().position;
  EXPECT_NEAR(end.z, grid_level::Centre(0, 2).z, 0.2f);
  EXPECT_GT(end.x, 3.0f);
  EXPECT_LT(end.x, 4.0f - grid->agentRadius + 1e-3f);
  EXPECT_EQ(frames.back().velocity, (Vec3{}));
}

TEST_F(Navigation, BrakingSlowsBeforeTheStopAndWithoutItTheAgentRunsToTheStop) {
  grid_level::Build({".........."});
  grid_ = FindObject("Floor")->AddComponent<NavGrid>();
  grid_->Build();
  for (bool braking : {true, false}) {
    SCOPED_TRACE(braking);
    NavAgent* agent = MakeAgent(grid_level::Centre(0, 0));
    agent->autoBraking = braking;
    agent->stoppingDistance = 1;
    std::vector<Frame> frames = Walk(agent, grid_level::Centre(9, 0), 300);
    size_t stop = 0;
    while (stop < frames.size() && Length(frames[stop].velocity) > 0) ++stop;
    ASSERT_LT(stop, frames.size());
    ASSERT_GT(stop, 2u);
    EXPECT_NEAR(grid_level::Centre(9, 0).x - frames[stop].position.x, 1, 1e-3f);
    float last = Length(frames[stop - 2].velocity);
    if (braking) {
      EXPECT_LT(last, agent->speed / 2);
    } else {
      EXPECT_GT(last, agent->speed / 2);
    }
    Destroy(agent->Object());
    driver_.Step();
  }
}

TEST_F(Navigation, AgentsComeAndGoAtRunTimeAndAFrozenOneNeitherMovesNorTurns) {
  BuildLevel();
  GameObject* hero = GameObject::Create("Hero");
  hero->localPosition = grid_level::Centre(0, 0);
  NavAgent* dash = hero->AddComponent<NavAgent>();
  dash->speed = 20;
  dash->angularSpeed = 360;
  dash->acceleration = 50;
  dash->stoppingDistance = 2.5f;
  dash->SetDestination(grid_level::Centre(6, 0));
  driver_.RunFrames(10);
  const Vec3 moved = hero->Position();
  EXPECT_GT(moved.x, grid_level::Centre(0, 0).x + 1);
  Destroy(dash);
  driver_.RunFrames(5);
  EXPECT_EQ(hero->Position(), moved);
  EXPECT_EQ(hero->GetComponent<NavAgent>(), nullptr);

  NavAgent* frozen = MakeAgent(grid_level::Centre(9, 0));
  frozen->speed = 0;
  frozen->angularSpeed = 0;
  const Quaternion facing = frozen->Object()->Rotation();
  std::vector<Frame> frames = Walk(frozen, grid_level::Centre(0, 1), 30);
  EXPECT_EQ(frames.back().position, grid_level::Centre(9, 0));
  EXPECT_EQ(Angle(frames.back().rotation, facing), 0);
  EXPECT_EQ(frames.back().velocity, (Vec3{}));
  frozen->speed = 3;
  frozen->angularSpeed = 120;
  frames = Walk(frozen, grid_level::Centre(0, 1), 10);
  EXPECT_LT(frames.back().position.x, grid_level::Centre(9, 0).x);
}

TEST_F(Navigation, ACrateThatClosesTheShortWaySendsTheChaserRoundAndItKeepsUpWithAMovingQuarry) {
  // Two ways from the left column to the right one; the crate fills the lower one's middle cell.
  grid_level::Level level = grid_level::Build({".....", ".###.", "....."}, {{2, 0, {1, 0, -1}, {1.9f, 1, 1.9f}}});
  grid_ = level.floor->AddComponent<NavGrid>();
  grid_->Build();
  const std::vector<Bounds> obstacles = Obstacles(level);
  NavAgent* agent = MakeAgent(grid_level::Centre(0, 0));
  agent->stoppingDistance = 1;

  // The quarry walks from the right end of the lower way up to the upper one and along it to
  // the left; the chaser is told where it is every frame.
  Vec3 quarry = grid_level::Centre(4, 0);
  Vec3 previous = agent->Object()->Position();
  float highest = previous.z;
  for (int frame = 0; frame < 30 * 20; ++frame) {
    if (frame < 30 * 6) {
      Vec3 target = frame < 30 * 2 ? grid_level::Centre(4, 2) : grid_level::Centre(0, 2);
      quarry = MoveTowards(quarry, target, 1.4f / 30);
    }
    agent->SetDestination(quarry);
    driver_.Step();
    Vec3 at = agent->Object()->Position();
    for (const Bounds& b : obstacles) ASSERT_FALSE(Crosses(previous, at, b)) << frame;
    highest = std::max(highest, at.z);
    previous = at;
  }
  EXPECT_GT(highest, 2);  // it took the upper way
  EXPECT_LE(std::hypot(previous.x - quarry.x, previous.z - quarry.z), agent->stoppingDistance + 1e-3f);
  EXPECT_EQ(agent->Velocity(), (Vec3{}));
}

TEST_F(Navigation, AnAgentPutDownAgainstAWallStepsBackOntoTheOpenCellsFirst) {
  grid_level::Build({".....", "....."});
  grid_ = FindObject("Floor")->AddComponent<NavGrid>();
  grid_->Build();
  const Vec3 start{0.2f, 0, 1.8f};  // in the corner, within the agent's radius of both walls
  ASSERT_FALSE(grid_->IsOpen(start));
  NavAgent* agent = MakeAgent(start);
  agent->SetDestination(grid_level::Centre(4, 0));
  driver_.Step();
  // Its first leg ends on the nearest open cell, not somewhere along the wall.
  ASSERT_FALSE(agent->Corners().empty());
  EXPECT_TRUE(grid_->IsOpen(agent->Corners().front()));
  EXPECT_LT(Distance(agent->Corners().front(), start), 0.75f);
  std::vector<Frame> frames = Walk(agent, grid_level::Centre(4, 0), 30 * 8);
  size_t onto = 0;
  while (onto < frames.size() && !grid_->IsOpen(frames[onto].position)) ++onto;
  ASSERT_LT(onto, frames.size());
  for (size_t i = onto; i < frames.size(); ++i) EXPECT_TRUE(grid_->IsOpen(frames[i].position)) << i;
  const Vec3 end = frames.back().position;
  EXPECT_LE(std::hypot(end.x - 9, end.z + 1), agent->stoppingDistance + 1e-3f);
}
