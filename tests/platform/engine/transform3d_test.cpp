/*
 * Pins down the conventions of the 3D maths and what is built on them: rotations, placement in the
 * object tree, template placement and camera rays. Angles are in degrees, z is forward, y is up
 * and x is right. The expected values can be worked out by hand, mostly from quarter turns, so a
 * changed sign or order of turns shows up at once.
 */
#include <gtest/gtest.h>

#include "platform/engine/transform3d.h"
#include "platform/space/camera.h"
#include "tests/platform/engine/engine_test_fixture.h"

using namespace platform;

namespace {
void ExpectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-5f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}
// Compares the turns themselves, since different angles or quaternions can stand for the same one.
void ExpectSameRotation(Quaternion a, Quaternion b) { EXPECT_LT(Angle(a, b), 0.01f); }
}  // namespace

TEST(Rotations, EulerTurnsAboutZThenXThenY) {
  struct Case {
    // The cases that turn about two axes fix the order. With {90, 0, 90}, z first takes right to
    // up, then x takes up to forward; the other way round, x would leave right alone and z would
    // end at up.
    Vec3 euler, vector, expected;
  } cases[] = {
      {{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},    // forward turns to the right
      {{0, 90, 0}, {1, 0, 0}, {0, 0, -1}},
      {{-90, 0, 0}, {0, 0, 1}, {0, 1, 0}},   // forward tips up
      {{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},
      {{90, 90, 0}, {0, 0, 1}, {0, -1, 0}},  // x before y: down stays down
      {{90, 0, 90}, {1, 0, 0}, {0, 0, 1}},   // z before x
      {{0, 180, 0}, {0, 0, 1}, {0, 0, -1}},
      {{0, -90, 0}, {0, 0, 1}, {-1, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.euler.x << " " << c.euler.y << " " << c.euler.z);
    ExpectNear(Euler(c.euler) * c.vector, c.expected);
  }
}

TEST(Rotations, EulerAnglesReadBackWhatEulerMade) {
  const Vec3 angles[] = {{0, 30, 0}, {10, 200, 300}, {350, 5, 0}, {45, 270, 15}, {0, 0, 0}, {90, 30, 0}, {270, 0, 0}};
  for (Vec3 a : angles) {
    SCOPED_TRACE(testing::Message() << a.x << " " << a.y << " " << a.z);
    // Compares rotations, not angles: with x at 90 or 270, y and z turn about the same line, so
    // many angle triples give one rotation.
    ExpectSameRotation(Euler(EulerAngles(Euler(a))), Euler(a));
  }
  ExpectNear(EulerAngles(Euler(0, 30, 0)), {0, 30, 0}, 1e-3f);
  // Angles are read back from 0 up to 360, so -30 comes out as 330.
  ExpectNear(EulerAngles(Euler(0, -30, 0)), {0, 330, 0}, 1e-3f);
  // Growing the y angle turns about the vertical axis, whatever the angle had been.
  Quaternion q = Euler(0, 350, 0);
  Vec3 e = EulerAngles(q);
  e.y += 20;
  ExpectSameRotation(Euler(e), Euler(0, 10, 0));
}

TEST(Rotations, LookSlerpAndTurnTowards) {
  ExpectNear(LookRotation({1, 0, 0}) * Vec3{0, 0, 1}, {1, 0, 0});
  ExpectNear(LookRotation({1, 0, 0}) * Vec3{0, 1, 0}, {0, 1, 0});
  // The length of the direction does not matter, only where it points.
  ExpectNear(LookRotation({3, 0, -3}) * Vec3{0, 0, 1}, Normalized(Vec3{1, 0, -1}));
  // Straight along the up hint still looks that way; no direction gives no turn.
  ExpectNear(LookRotation({0, 2, 0}) * Vec3{0, 0, 1}, {0, 1, 0});
  ExpectSameRotation(LookRotation({0, 0, 0}), Quaternion{});

  ExpectSameRotation(Slerp(Quaternion{}, Euler(0, 90, 0), 0.5f), Euler(0, 45, 0));
  ExpectSameRotation(Slerp(Euler(0, 350, 0), Euler(0, 10, 0), 0.5f), Quaternion{});  // the shorter way
  // A fraction above 1 stops at the end rotation and does not turn past it.
  ExpectSameRotation(Slerp(Quaternion{}, Euler(0, 90, 0), 3), Euler(0, 90, 0));

  // The last argument is the largest turn allowed: 30 of the 90 degrees here, while the 20 below
  // are reached without overshooting.
  ExpectSameRotation(RotateTowards(Quaternion{}, Euler(0, 90, 0), 30), Euler(0, 30, 0));
  ExpectSameRotation(RotateTowards(Quaternion{}, Euler(0, 20, 0), 30), Euler(0, 20, 0));
  // The angle is the shorter way round, 20 and not 340.
  EXPECT_NEAR(Angle(Euler(0, 10, 0), Euler(0, 350, 0)), 20, 1e-3f);

  ExpectNear(MoveTowards({0, 0, 0}, {10, 0, 0}, 3), {3, 0, 0});
  ExpectNear(MoveTowards({0, 0, 0}, {1, 0, 0}, 3), {1, 0, 0});
}

class Placement : public EngineTest {};

TEST_F(Placement, ChildrenAreRelativeToTheirParentsAndWorldSettersGoBack) {
  GameObject* parent = GameObject::Create("Parent");
  parent->localPosition = {10, 0, 0};
  parent->localRotation = Euler(0, 90, 0);
  GameObject* child = GameObject::Create("Child", parent);
  child->localPosition = {0, 1, 2};
  GameObject* grandchild = GameObject::Create("Grandchild", child);
  grandchild->localPosition = {0, 0, 1};
  grandchild->localRotation = Euler(0, 90, 0);

  // The parent's quarter turn takes the child's local (0, 1, 2) to (2, 1, 0), and adding (10, 0,
  // 0) gives (12, 1, 0). The grandchild's one step forward likewise becomes a step along x, to 13.
  ExpectNear(child->Position(), {12, 1, 0});
  ExpectNear(grandchild->Position(), {13, 1, 0});
  // The parent's and its own quarter turn add up to a half turn: forward and right are reversed,
  // and down is unchanged.
  ExpectNear(grandchild->Forward(), {0, 0, -1});
  ExpectNear(grandchild->Right(), {-1, 0, 0});
  ExpectNear(grandchild->Down(), {0, -1, 0});

  grandchild->SetPosition({5, 5, 5});
  grandchild->SetRotation(Euler(0, 45, 0));
  ExpectNear(grandchild->Position(), {5, 5, 5});
  ExpectSameRotation(grandchild->Rotation(), Euler(0, 45, 0));
  // The setter takes a world rotation and stores it relative to the parents: 45 in the world under
  // a turn of 90 leaves -45.
  ExpectSameRotation(grandchild->localRotation, Euler(0, -45, 0));
}

TEST_F(Placement, TemplateCopiesKeepTheirLocalPlacementOrStandWhereTheyAreToldInTheWorld) {
  WriteResource("prefab/Swipe.json", R"({"name": "Swipe", "position": [0, 0, 1], "rotation": [0, 90, 0],
    "children": [{"name": "Tip", "position": [0, 0, 2]}]})");
  GameObject* camera = GameObject::Create("Camera");
  camera->localPosition = {4, 1, 0};
  camera->localRotation = Euler(0, 90, 0);

  GameObject* kept = Instantiate("prefab/Swipe", camera);
  ASSERT_NE(kept, nullptr);
  ExpectNear(kept->localPosition, {0, 0, 1});
  ExpectSameRotation(kept->localRotation, Euler(0, 90, 0));
  // One step ahead of a camera that looks along x: (4, 1, 0) plus (1, 0, 0).
  ExpectNear(kept->Position(), {5, 1, 0});
  ExpectNear(kept->Forward(), {0, 0, -1});  // two quarter turns
  // The tip lies two units along the copy's forward, which is now -z.
  ExpectNear(kept->TryFind("Tip")->Position(), {5, 1, -2});

  // A position and rotation given here are the world's, although the copy is still a child of the
  // camera. They replace the template's own, so forward shows one quarter turn and not two or
  // three.
  GameObject* placed = Instantiate("prefab/Swipe", camera, Vec3{7, 0, 9}, Euler(0, 90, 0));
  ASSERT_NE(placed, nullptr);
  EXPECT_EQ(placed->Parent(), camera);
  ExpectNear(placed->Position(), {7, 0, 9});
  ExpectNear(placed->Forward(), {1, 0, 0});

  // Without a parent the template's placement is the world's.
  GameObject* root = Instantiate("prefab/Swipe");
  ExpectNear(root->Position(), {0, 0, 1});
  ExpectNear(root->Forward(), {1, 0, 0});
}

TEST_F(Placement, ABrokenPlacementFailsTheTemplateWithOneLine) {
  // Too few numbers, no array at all, and an array with a text in it.
  const char* broken[] = {R"({"name": "A", "position": [1, 2]})", R"({"name": "A", "rotation": "up"})",
                          R"({"name": "A", "position": [1, 2, "3"]})"};
  for (const char* text : broken) {
    SCOPED_TRACE(text);
    std::string error;
    // Parses the text directly, without a file; the reason comes back through the error argument.
    EXPECT_EQ(ParseTemplate("prefab/A", text, &error), nullptr);
    EXPECT_NE(error.find("[x, y, z]"), std::string::npos) << error;
  }
}

class Cameras : public EngineTest {};

TEST_F(Cameras, ScreenPointsBecomeRaysFromTheMainCamera) {
  EXPECT_EQ(Camera::Main(), nullptr);
  GameObject* eye = GameObject::Create("Main Camera");
  eye->localPosition = {1, 1.5f, -1};
  eye->localRotation = Euler(0, 90, 0);
  Camera* camera = eye->AddComponent<Camera>();
  camera->fieldOfView = 90;
  Camera* second = GameObject::Create("Other")->AddComponent<Camera>();
  // With two enabled cameras the first stays the main one; once it is disabled below, the second
  // takes over.
  EXPECT_EQ(Camera::Main(), camera);

  // Twice as wide as high, so the aspect is 2, and (500, 250) is the middle.
  const Vec2 screen{1000, 500};
  Ray centre = camera->ScreenPointToRay({500, 250}, screen);
  ExpectNear(centre.origin, {1, 1.5f, -1});
  ExpectNear(centre.direction, {1, 0, 0});
  // Top-left: up by the half field of view, left by as much times the aspect.
  Ray corner = camera->ScreenPointToRay({0, 0}, screen);
  // Half of 90 degrees is 45, whose tangent is 1: one ahead, one up and 1 * 2 to the left. The
  // camera looks along +x, so ahead is x and left is +z.
  ExpectNear(corner.direction, Normalized(Vec3{1, 1, 2}));

  camera->SetEnabled(false);
  EXPECT_EQ(Camera::Main(), second);
}

TEST_F(Cameras, TheAmbientLightKeepsItsColour) {
  lighting::SetAmbientLight({0.4f, 0.45f, 0.5f, 1});
  EXPECT_EQ(lighting::AmbientLight(), (Color{0.4f, 0.45f, 0.5f, 1}));
  // The second colour shows that a later call replaces the first.
  lighting::SetAmbientLight({0, 0, 0, 1});
  EXPECT_EQ(lighting::AmbientLight(), (Color{0, 0, 0, 1}));
}
