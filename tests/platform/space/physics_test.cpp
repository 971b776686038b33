/*
 * Builds small worlds of boxes and capsules, then checks what rays, line casts and a moving
 * character meet in them. The query tests cast from a known point and compare the nearest hit, its
 * distance and its object with numbers worked out from the shapes. The movement tests step the
 * driver, call Move once per frame and measure how deep the character's capsule reaches into each
 * box. One test casts the same rays at a level built static and built non-static, and expects
 * equal answers.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/transform3d.h"
#include "platform/space/mover.h"
#include "platform/space/physics.h"
#include "tests/platform/engine/engine_test_fixture.h"
#include "tests/platform/space/grid_level.h"

using namespace platform;

namespace {
// The corners are in the parent's space. The object sits at their midpoint and the collider is
// centred on it, so {0, 0, 3} to {2, 2, 3.2} gives position (1, 1, 3.1) and size (2, 2, 0.2).
// Moving the object therefore moves the box by the same amount.
GameObject* Box(const std::string& name, Vec3 min, Vec3 max, GameObject* parent = nullptr) {
  GameObject* o = GameObject::Create(name, parent);
  o->localPosition = (min + max) * 0.5f;
  o->AddComponent<Collider>()->SetBox({}, max - min);
  return o;
}

// The hero: capsule from the floor up to 2, radius 0.5, standing at `at`.
GameObject* Hero(Vec3 at) {
  GameObject* o = GameObject::Create("Hero");
  o->localPosition = at;
  o->AddComponent<Collider>()->SetCapsule({0, 1, 0}, 0.5f, 2);
  return o;
}

// How far the mover's capsule reaches into the box; 0 when it is clear of it.
float Overlap(const CharacterMover& m, const Bounds& b) {
  Vec3 mid = m.Object()->Position() + m.center;
  // Half the length of the capsule's inner segment, between the centres of its two round ends. A
  // height of 2 and a radius of 0.5 give 0.5, so the segment runs from 0.5 below the middle to 0.5
  // above it.
  float half = m.height / 2 - m.radius;
  float cx = std::clamp(mid.x, b.min.x, b.max.x), cz = std::clamp(mid.z, b.min.z, b.max.z);
  float y0 = mid.y - half, y1 = mid.y + half;
  // Height gap between the segment and the box, 0 where their heights overlap. Its sign does not
  // matter, as it is squared below.
  float dy = y1 < b.min.y ? y1 - b.min.y : (y0 > b.max.y ? y0 - b.max.y : 0);
  float dist = std::sqrt((mid.x - cx) * (mid.x - cx) + dy * dy + (mid.z - cz) * (mid.z - cz));
  // With radius 0.5, a segment 0.6 from the box gives 0 and one 0.4 away gives 0.1. A segment that
  // touches or enters the box gives the whole radius, the largest value this can return.
  return std::max(0.0f, m.radius - dist);
}
}  // namespace

class Queries : public EngineTest {};

TEST_F(Queries, ARayFromInsideTheHeroSeesTheWallAheadAndPassesSwitchedOffColliders) {
  GameObject* hero = Hero({1, 0, 1});
  GameObject* nearWall = Box("NearWall", {0, 0, 3}, {2, 2, 3.2f});
  GameObject* farWall = Box("FarWall", {0, 0, 6}, {2, 2, 6.2f});
  // On the axis of the hero's capsule, at half its height, so the rays below start inside a
  // collider that must not be reported.
  const Vec3 eye{1, 1, 1};

  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(eye, hero->Forward(), 20, &hit));
  EXPECT_EQ(hit.object, nearWall);
  EXPECT_EQ(hit.collider, nearWall->GetComponent<Collider>());
  EXPECT_NEAR(hit.distance, 2, 1e-5f);
  EXPECT_NEAR(hit.point.z, 3, 1e-5f);

  EXPECT_FALSE(Physics::Raycast(eye, {0, 0, 1}, 1.9f, &hit));  // too short to reach it

  // Switching off the collider and, below, deactivating the whole object must each take a wall out
  // of the queries at once, with no driver step between.
  nearWall->GetComponent<Collider>()->SetEnabled(false);
  ASSERT_TRUE(Physics::Raycast(eye, {0, 0, 1}, 20, &hit));
  EXPECT_EQ(hit.object, farWall);
  farWall->SetActive(false);
  EXPECT_FALSE(Physics::Raycast(eye, {0, 0, 1}, 20, &hit));
  nearWall->GetComponent<Collider>()->SetEnabled(true);
  EXPECT_TRUE(Physics::Raycast(eye, {0, 0, 1}, 20, &hit));
  EXPECT_EQ(hit.object, nearWall);

  // Seen from outside the hero is a capsule like any other.
  ASSERT_TRUE(Physics::Raycast({1, 1, -3}, {0, 0, 1}, 20, &hit));
  EXPECT_EQ(hit.object, hero);
  // The capsule's axis is at z 1 and its radius 0.5, so its near side is at z 0.5, which is 3.5
  // from z -3.
  EXPECT_NEAR(hit.distance, 3.5f, 1e-4f);
  ASSERT_TRUE(Physics::Raycast({1, 5, 1}, {0, -1, 0}, 20, &hit));  // onto its round top
  EXPECT_EQ(hit.object, hero);
  EXPECT_NEAR(hit.point.y, 2, 1e-4f);
}

// A mask lets a query see only the colliders of some layers; the layer comes from the template
// or is set, and is not passed on to children.
TEST_F(Queries, AQuerySeesOnlyTheLayersOfItsMask) {
  WriteResource("prefab/Tile.json", R"({"name": "Tile", "layer": 9, "components": [{"type": "Collider", "size": [2, 2, 0.2]}],
    "children": [{"name": "Rug", "position": [0, 0, 1], "components": [{"type": "Collider", "size": [2, 2, 0.2]}]}]})");
  // The tile stands at z 3 and its child rug at 3 + 1 = 4, with the wall added at 6. The ray from
  // z 1 crosses them in that order, so each mask below has one nearest answer.
  GameObject* tile = Instantiate("prefab/Tile", nullptr, {1, 1, 3}, {});
  ASSERT_NE(tile, nullptr);
  EXPECT_EQ(tile->Layer(), 9);
  EXPECT_EQ(tile->Find("Rug")->Layer(), 0);
  GameObject* wall = Box("Wall", {0, 0, 6}, {2, 2, 6.2f});
  wall->SetLayer(4);
  {
    LogCapture log;
    // A 32-bit mask has no bit for layer 32. The call must log one line and leave the layer at 4.
    wall->SetLayer(32);
    EXPECT_EQ(log.Lines().size(), 1u);
  }
  EXPECT_EQ(wall->Layer(), 4);

  const Vec3 eye{1, 1, 1};
  const struct {
    uint32_t mask;
    const char* first;  // none: nothing seen
  } cases[] = {{Physics::kAllLayers, "Tile"}, {1u << 9, "Tile"}, {1u << 0, "Rug"},
               {1u << 4, "Wall"}, {(1u << 4) | (1u << 0), "Rug"}, {1u << 5, nullptr}, {0, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mask);
    RaycastHit hit;
    const bool seen = Physics::Raycast(eye, {0, 0, 1}, 20, &hit, c.mask);
    ASSERT_EQ(seen, c.first != nullptr);
    if (c.first) {
      EXPECT_EQ(hit.object->Name(), c.first);
    }
    // The segment ends at z 10, behind all three colliders, so it must find something for exactly
    // the masks with which the ray did.
    EXPECT_EQ(Physics::Linecast(eye, {1, 1, 10}, &hit, c.mask), seen);
  }
}

TEST_F(Queries, ALineCastReportsTheFirstWallCrossedFromItsStart) {
  GameObject* a = Box("A", {0, 0, 3}, {2, 2, 3.2f});
  GameObject* b = Box("B", {0, 0, 6}, {2, 2, 6.2f});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Linecast({1, 1, 0}, {1, 1, 10}, &hit));
  EXPECT_EQ(hit.object, a);
  ASSERT_TRUE(Physics::Linecast({1, 1, 10}, {1, 1, 0}, &hit));
  EXPECT_EQ(hit.object, b);
  // Coming from z 10 the far face of B is met first, at z 6.2, hence 3.8.
  EXPECT_NEAR(hit.distance, 3.8f, 1e-5f);
  EXPECT_FALSE(Physics::Linecast({1, 1, 0}, {1, 1, 2.9f}, &hit));  // ends before the wall
  // A segment of no length has no direction, and must report nothing.
  EXPECT_FALSE(Physics::Linecast({1, 1, 0}, {1, 1, 0}, &hit));
  Destroy(a);  // on its way out: no longer in the way
  ASSERT_TRUE(Physics::Linecast({1, 1, 0}, {1, 1, 10}, &hit));
  EXPECT_EQ(hit.object, b);
}

TEST_F(Queries, BoxesFollowTheTurnsOfTheLevelPieces) {
  // One floor cell (3, 5): its tiles and walls as the level builder places and turns them.
  std::vector<std::string> rows(6, "####");
  // The row index is z and the column index is x. This cell covers x 6 to 8 and z 8 to 10 in the
  // bounds expected below, and its walls are centred on the cell's edges, 0.05 to either side.
  rows[5][3] = '.';
  grid_level::Build(rows);
  struct Case {
    const char* path;
    Bounds expected;
  } cases[] = {
      {"Floor/Floor_x3_z5", {{6, -0.1f, 8}, {8, 0, 10}}},
      {"Ceil/Ceil_x3_z5", {{6, 2, 8}, {8, 2.1f, 10}}},
      {"Wall/Wall1_x3_z5", {{5.95f, 0, 8}, {6.05f, 2, 10}}},
      {"Wall/Wall2_x3_z5", {{7.95f, 0, 8}, {8.05f, 2, 10}}},
      {"Wall/Wall3_x3_z5", {{6, 0, 7.95f}, {8, 2, 8.05f}}},
      {"Wall/Wall4_x3_z5", {{6, 0, 9.95f}, {8, 2, 10.05f}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    GameObject* o = FindObject(c.path);
    ASSERT_NE(o, nullptr);
    // These bounds lie along the world axes, so a turned wall has to swap its extents: Wall1 is
    // thin in x, Wall3 thin in z.
    Bounds b = o->GetComponent<Collider>()->WorldBounds();
    EXPECT_NEAR(b.min.x, c.expected.min.x, 1e-4f);
    EXPECT_NEAR(b.min.y, c.expected.min.y, 1e-4f);
    EXPECT_NEAR(b.min.z, c.expected.min.z, 1e-4f);
    EXPECT_NEAR(b.max.x, c.expected.max.x, 1e-4f);
    EXPECT_NEAR(b.max.y, c.expected.max.y, 1e-4f);
    EXPECT_NEAR(b.max.z, c.expected.max.z, 1e-4f);
  }
}

TEST_F(Queries, CollidersComeFromTemplates) {
  WriteResource("prefab/Enemy.json", R"({"name": "Enemy", "components": [
    {"type": "Collider", "shape": "capsule", "center": [0, 1, 0], "radius": 0.4, "height": 1.8}]})");
  WriteResource("prefab/Crate.json", R"({"name": "Crate", "components": [
    {"type": "Collider", "center": [0, 0.5, 0], "size": [1, 1, 2]}]})");
  GameObject* enemy = Instantiate("prefab/Enemy", nullptr, Vec3{0, 0, 5}, Quaternion{});
  GameObject* crate = Instantiate("prefab/Crate", nullptr, Vec3{5, 0, 0}, Euler(0, 90, 0));
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, 10, &hit));
  EXPECT_EQ(hit.object, enemy);
  // The capsule's axis is at z 5 and its radius 0.4, so the ray meets it at 4.6.
  EXPECT_NEAR(hit.distance, 4.6f, 1e-4f);
  ASSERT_TRUE(Physics::Raycast({0, 0.5f, 0}, {1, 0, 0}, 10, &hit));
  EXPECT_EQ(hit.object, crate);
  EXPECT_NEAR(hit.distance, 4, 1e-4f);  // turned: its long side now lies along x
}

TEST_F(Queries, StaticPiecesAnswerRaysAsMovingOnesDo) {
  // The same level twice, once looked up through the grid, once collider by collider.
  const std::vector<std::string> rows = {"....#", ".##..", "....#", "#....", "..#.."};
  const std::vector<grid_level::Decoration> crates = {{3, 1, {1, 0, -1}, {0.8f, 1, 0.8f}}};
  struct Ray3 {
    Vec3 origin, direction;
    float length;
  };
  std::vector<Ray3> rays;
  for (int i = 0; i < 24; ++i) {
    // The quarter degree keeps the 24 directions (0.25, 15.25, up to 345.25) off the exact axes
    // and diagonals; rays along the axes are added separately below.
    float angle = 15.0f * static_cast<float>(i) + 0.25f;
    rays.push_back({grid_level::Centre(0, 0, 1), Euler(0, angle, 0) * Vec3{0, 0, 1}, 20});
    rays.push_back({grid_level::Centre(2, 2, 1), Euler(10, angle, 0) * Vec3{0, 0, 1}, 20});
    // Only 1.5 long, so a ray can also end before it reaches anything.
    rays.push_back({grid_level::Centre(3, 1, 0.5f), Euler(0, angle, 0) * Vec3{0, 0, 1}, 1.5f});
  }
  rays.push_back({grid_level::Centre(1, 0, 1), {0, -1, 0}, 20});  // straight down onto the floor
  rays.push_back({grid_level::Centre(1, 0, 1), {0, 1, 0}, 20});   // and up to the ceiling
  rays.push_back({{-5, 1, -1}, {1, 0, 0}, 30});                    // from outside the level
  rays.push_back({{1, 1, -1}, {0, 0, 1}, 20});                     // along the cell lines
  // Resets the world first, so that one level stands at a time. A miss is recorded as "-" and -1,
  // which lets misses be compared like hits.
  auto cast = [&](bool isStatic) {
    ResetWorld();
    grid_level::Build(rows, crates, isStatic);
    std::vector<std::pair<std::string, float>> out;
    for (const Ray3& r : rays) {
      RaycastHit hit;
      bool any = Physics::Raycast(r.origin, r.direction, r.length, &hit);
      out.emplace_back(any ? hit.object->Parent()->Name() + "/" + hit.object->Name() : "-", any ? hit.distance : -1);
    }
    return out;
  };
  auto grid = cast(true), each = cast(false);
  ASSERT_EQ(grid.size(), each.size());
  int hits = 0;
  for (size_t i = 0; i < grid.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(grid[i].first, each[i].first);
    EXPECT_FLOAT_EQ(grid[i].second, each[i].second);
    hits += grid[i].first != "-";
  }
  // Two lookups that both found nothing would agree as well. Of the 24 * 3 + 4 = 76 rays, more
  // than 38 must hit.
  EXPECT_GT(hits, static_cast<int>(rays.size()) / 2);
}

TEST_F(Queries, AStaticColliderTakesItsNewPlaceWhenSwitchedOnAgainOrReshaped) {
  GameObject* door = GameObject::Create("Door");
  door->localPosition = {0, 0, 3};
  Collider* c = door->AddComponent<Collider>();
  c->SetStatic(true);
  c->SetBox({0, 1, 0}, {2, 2, 0.2f});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, 10, &hit));
  EXPECT_NEAR(hit.distance, 2.9f, 1e-5f);
  c->SetEnabled(false);
  EXPECT_FALSE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, 10, &hit));
  // Moved while switched off; the box must be found at the new place once it is enabled again, its
  // face at 6 - 0.1 = 5.9.
  door->localPosition = {0, 0, 6};
  c->SetEnabled(true);
  ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, 10, &hit));
  EXPECT_NEAR(hit.distance, 5.9f, 1e-5f);
  c->SetBox({0, 1, 0}, {2, 2, 2});
  ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, 10, &hit));
  EXPECT_NEAR(hit.distance, 5, 1e-5f);
  c->SetStatic(false);
  // No longer static, it is moved without being switched off and on, and the ray must still find
  // it: 8 less half the depth of 2 is 7.
  door->localPosition = {0, 0, 8};
  ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, 10, &hit));
  EXPECT_NEAR(hit.distance, 7, 1e-5f);
}

class Mover : public EngineTest {
 protected:
  Mover() {
    floor_ = Box("Floor", {-10, -0.1f, -10}, {10, 0, 10});
    floor_->GetComponent<Collider>()->SetStatic(true);  // as the level's are; the walls below move
    // The mover keeps its default shape and has no Collider of its own. The stopping points
    // expected below count on a default radius of 0.5.
    mover_ = GameObject::Create("Hero")->AddComponent<CharacterMover>();
  }
  GameObject* floor_;
  CharacterMover* mover_;
};

TEST_F(Mover, SlidesAlongAWallMetAtFortyFiveDegreesAndNeverEndsInsideABox) {
  GameObject* wall = Box("Wall", {3, 0, -10}, {3.2f, 2, 10});
  mover_->Object()->localPosition = {1, 0, 0};
  // Speed 2 split evenly, about 1.414 along x and along z. The wall is reached after 1.5 / 1.414,
  // about 1.06 seconds, so nearly half of the run is spent sliding.
  const Vec3 velocity = Normalized(Vec3{1, 0, 1}) * 2;
  for (int frame = 0; frame < 60; ++frame) {
    driver_.Step();
    mover_->Move(velocity);
    SCOPED_TRACE(frame);
    // Checked in every frame, since the final position would not show a capsule that had dipped
    // into the wall and come out again.
    EXPECT_LT(Overlap(*mover_, wall->GetComponent<Collider>()->WorldBounds()), 1e-3f);
    EXPECT_LT(Overlap(*mover_, floor_->GetComponent<Collider>()->WorldBounds()), 1e-3f);
  }
  Vec3 at = mover_->Object()->Position();
  EXPECT_NEAR(at.x, 2.5f, 1e-2f);  // against the wall
  // Two seconds at √2 along z: the slide kept the part of the motion along the wall.
  EXPECT_NEAR(at.z, 2 * std::sqrt(2.0f), 0.1f);
  EXPECT_NEAR(at.y, 0, 1e-2f);
  EXPECT_TRUE(mover_->IsGrounded());
}

TEST_F(Mover, FallsOntoTheFloorAndStopsAtCornersAndOtherCharacters) {
  mover_->Object()->localPosition = {0, 1.5f, 0};
  for (int frame = 0; frame < 30; ++frame) {
    driver_.Step();
    // No velocity is asked for, so the fall has to come from Move itself.
    mover_->Move({});
  }
  EXPECT_NEAR(mover_->Object()->Position().y, 0, 1e-2f);
  EXPECT_TRUE(mover_->IsGrounded());

  // Straight into a corner of two walls: held by both, inside neither.
  GameObject* a = Box("A", {2, 0, -10}, {2.2f, 2, 10});
  GameObject* b = Box("B", {-10, 0, 2}, {10, 2, 2.2f});
  // Stands clear of the walk into the corner; it is the obstacle of the last part.
  GameObject* enemy = Hero({-3, 0, 0});
  enemy->SetName("Enemy");
  for (int frame = 0; frame < 60; ++frame) {
    driver_.Step();
    // Unhindered, two seconds at 3 would carry it to 6 on both axes. The wall faces at 2 less the
    // radius hold it at 1.5.
    mover_->Move({3, 0, 3});
    EXPECT_LT(Overlap(*mover_, a->GetComponent<Collider>()->WorldBounds()), 1e-3f);
    EXPECT_LT(Overlap(*mover_, b->GetComponent<Collider>()->WorldBounds()), 1e-3f);
  }
  EXPECT_NEAR(mover_->Object()->Position().x, 1.5f, 1e-2f);
  EXPECT_NEAR(mover_->Object()->Position().z, 1.5f, 1e-2f);

  // Another character's capsule stops it at the sum of the radii.
  mover_->Object()->localPosition = {0, 0, 0};
  for (int frame = 0; frame < 60; ++frame) {
    driver_.Step();
    mover_->Move({-2, 0, 0});
  }
  // The enemy's axis is at -3 and the radii add up to 1, so it stops at -2 rather than reaching
  // -4. Met head-on, it must not slip sideways in z either.
  EXPECT_NEAR(mover_->Object()->Position().x, -2, 1e-2f);
  EXPECT_NEAR(mover_->Object()->Position().z, 0, 1e-2f);
}

TEST_F(Mover, ItsOwnCollidersAreNotInItsWayAndSwitchedOffOnesNeither) {
  // This capsule encloses the mover's own axis; if it counted as an obstacle, the walk could not
  // run free.
  mover_->Object()->AddComponent<Collider>()->SetCapsule({0, 1, 0}, 0.5f, 2);
  GameObject* door = Box("Door", {1, 0, -10}, {1.2f, 2, 10});
  door->GetComponent<Collider>()->SetEnabled(false);
  for (int frame = 0; frame < 30; ++frame) {
    driver_.Step();
    mover_->Move({2, 0, 0});
  }
  // One second at 2. The door, were it still on, would hold the mover at x 0.5.
  EXPECT_NEAR(mover_->Object()->Position().x, 2, 0.05f);
  EXPECT_NEAR(mover_->Object()->Position().z, 0, 1e-4f);
}
