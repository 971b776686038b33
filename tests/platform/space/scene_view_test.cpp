#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/clock.h"
#include "platform/engine/transform3d.h"
#include "platform/space/animator.h"
#include "platform/space/camera.h"
#include "platform/space/physics.h"
#include "platform/space/renderer.h"
#include "platform/space/scene_raster.h"
#include "platform/space/scene_view.h"
#include "shell/standard_shader_utils.h"
#include "tests/platform/engine/engine_test_fixture.h"

using namespace platform;

namespace {

constexpr Vec2 kScreen{1080, 1920};

// The eye 1.6 above the floor at the origin, looking along +z.
class SceneViewTest : public EngineTest {
 protected:
  SceneViewTest() {
    GameObject* eye = GameObject::Create("Main Camera");
    eye->localPosition = {0, 1.6f, 0};
    camera_ = eye->AddComponent<Camera>();
    lighting::SetAmbientLight({0.5f, 0.5f, 0.5f, 1});
  }
  ~SceneViewTest() override { lighting::SetAmbientLight({1, 1, 1, 1}); }

  // A box of that size with its centre there, drawn in that colour.
  static Renderer* Block(const char* name, Vec3 centre, Vec3 size, Color color = {1, 1, 1, 1}) {
    GameObject* o = GameObject::Create(name);
    o->localPosition = centre;
    o->AddComponent<Collider>()->SetBox({}, size);
    Renderer* r = o->AddComponent<Renderer>();
    r->GetMaterial().color = color;
    return r;
  }
  // A figure standing on the floor there, as the enemies are.
  static Renderer* Figure(Vec3 feet, float height = 1.6f) {
    GameObject* o = GameObject::Create("Figure");
    o->localPosition = feet;
    o->AddComponent<Collider>()->SetCapsule({0, height / 2, 0}, 0.3f, height);
    Renderer* r = o->AddComponent<Renderer>();
    r->facing = true;
    return r;
  }
  SceneView Build() {
    SceneView view;
    BuildSceneView(*camera_, kScreen, view);
    return view;
  }
  // The first vertex of the view in a colour whose only channel is `channel` (0 red, 1 green,
  // 2 blue): what a material of that pure colour shows under white light.
  static std::optional<size_t> FirstOf(const SceneView& view, int channel) {
    for (size_t i = 0; i < view.vertices.size(); ++i) {
      const Color c = view.vertices[i].color;
      const float k[3] = {c.r, c.g, c.b};
      if (k[channel] > 0.05f && k[(channel + 1) % 3] < 0.01f && k[(channel + 2) % 3] < 0.01f) return i;
    }
    return std::nullopt;
  }

  Camera* camera_ = nullptr;
};

TEST_F(SceneViewTest, APointDrawnOnTheScreenIsWhereTheRayThroughItMeetsIt) {
  camera_->Object()->localRotation = Euler(10, 35, 0);
  camera_->fieldOfView = 70;
  for (const Vec3 world : {Vec3{0.5f, 1, 3}, Vec3{-2, 0, 6}, Vec3{4, 2, 5}, Vec3{3, 1.6f, 2}}) {
    SCOPED_TRACE(world.x);
    const std::optional<Vec2> at = camera_->WorldToScreenPoint(world, kScreen);
    ASSERT_TRUE(at);
    const Ray ray = camera_->ScreenPointToRay(*at, kScreen);
    const Vec3 toPoint = Normalized(world - ray.origin);
    EXPECT_NEAR(Dot(toPoint, ray.direction), 1, 1e-5f);
  }
  EXPECT_FALSE(camera_->WorldToScreenPoint({0, 1.6f, -3}, kScreen)) << "behind the eye";
}

TEST_F(SceneViewTest, SolidFacesComeNearestFirstAndSeeThroughOnesFarthestFirst) {
  Block("Floor", {0, -0.05f, 3}, {2, 0.1f, 2}, {0, 1, 0, 1});  // under the eye's feet, the nearest
  Block("Far", {0, 1, 9}, {2, 2, 0.1f}, {0, 0, 1, 1});        // a wall far ahead
  Block("Near", {0.5f, 1, 5}, {1, 1, 1}, {1, 0, 0, 1});       // a crate in front of it
  Block("Back", {0, 1, -4}, {2, 2, 0.1f}, {1, 1, 1, 1});      // behind the eye
  Figure({-1, 0, 8})->GetMaterial().color = {1, 0, 1, 1};
  Figure({1, 0, 3})->GetMaterial().color = {0, 1, 1, 1};
  const SceneView view = Build();
  const auto floor = FirstOf(view, 1), far = FirstOf(view, 2), near = FirstOf(view, 0);
  ASSERT_TRUE(floor && far && near);
  EXPECT_LT(*floor, *near);
  EXPECT_LT(*near, *far);
  ASSERT_EQ(view.runs.size(), 2u) << "the solid faces, then the figures";
  EXPECT_FALSE(view.runs[0].blended);
  EXPECT_TRUE(view.runs[1].blended);
  ASSERT_EQ(view.runs[1].count, 12u);
  const SceneVertex& first = view.vertices[view.runs[1].first];
  EXPECT_GT(first.color.b, 0.1f);
  EXPECT_LT(first.color.g, 0.01f) << "the farther figure first";
  for (const SceneVertex& v : view.vertices) EXPECT_FALSE(v.color.r > 0.01f && v.color.g > 0.01f && v.color.b > 0.01f) << "the wall behind";
}

TEST_F(SceneViewTest, AFaceTurnedAwayIsLeftOutAndAThinSlabShowsOnlyItsBroadFaces) {
  // A crate ahead and a little to the right, below the eye: its front, left and top faces
  // show, one piece of two triangles each.
  Block("Crate", {0.8f, 0.5f, 6}, {1, 1, 1});
  EXPECT_EQ(Build().vertices.size(), 3u * 6u);
  // A wall slab to the right, along the line of sight: its face toward the eye in 2 × 2 pieces,
  // none of its thin ends.
  ResetWorld();
  GameObject* eye = GameObject::Create("Main Camera");
  eye->localPosition = {0, 1.6f, 0};
  camera_ = eye->AddComponent<Camera>();
  Block("Wall", {0.3f, 1, 5}, {0.1f, 2, 2});
  const SceneView view = Build();
  EXPECT_EQ(view.vertices.size(), 4u * 6u);
  for (const SceneVertex& v : view.vertices) EXPECT_GT(v.position.x, kScreen.x / 2);
}

TEST_F(SceneViewTest, WhatReachesBehindTheEyeIsCutAtTheNearPlane) {
  Block("Floor", {0, -0.05f, 0}, {8, 0.1f, 8});  // the eye stands above its middle
  const SceneView view = Build();
  ASSERT_FALSE(view.vertices.empty());
  for (const SceneVertex& v : view.vertices) {
    EXPECT_TRUE(std::isfinite(v.position.x) && std::isfinite(v.position.y));
    EXPECT_GT(v.position.y, kScreen.y / 2) << "the floor lies under the horizon";
    EXPECT_LT(std::abs(v.position.x - kScreen.x / 2), kScreen.x * 1.5f) << "cut a little outside the view";
  }
}

TEST_F(SceneViewTest, AFigureFacesTheCameraWhereItsColliderIsAndFadesOnlyWhenBlended) {
  camera_->Object()->localRotation = Euler(0, 20, 0);
  Renderer* figure = Figure({1, 0, 4});
  SceneView view = Build();
  ASSERT_EQ(view.vertices.size(), 6u);
  Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
  for (const SceneVertex& v : view.vertices) {
    lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y)};
    hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y)};
  }
  // The ray through the middle of what is drawn meets the figure's collider.
  const Ray ray = camera_->ScreenPointToRay({(lo.x + hi.x) / 2, (lo.y + hi.y) / 2}, kScreen);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(ray.origin, ray.direction, 20, &hit));
  EXPECT_EQ(hit.object, figure->Object());
  // Its feet on the floor: the bottom edge is where the floor point under it shows.
  EXPECT_NEAR(hi.y, camera_->WorldToScreenPoint({1, 0, 4}, kScreen)->y, 40);

  struct Case {
    const char* what;
    bool transparent;
    float alpha;
    size_t vertices;
    float shown;
  };
  for (const Case& c : {Case{"opaque keeps its alpha out", false, 0.3f, 6, 1},
                        Case{"transparent fades", true, 0.3f, 6, 0.3f},
                        Case{"transparent and gone", true, 0, 0, 0}}) {
    SCOPED_TRACE(c.what);
    figure->GetMaterial() = Material{};
    if (c.transparent) StandardShaderUtils::ChangeRenderModeTransparent(figure->GetMaterial());
    figure->GetMaterial().color.a = c.alpha;
    view = Build();
    ASSERT_EQ(view.vertices.size(), c.vertices);
    if (c.vertices) {
      EXPECT_FLOAT_EQ(view.vertices[0].color.a, c.shown);
    }
  }
}

TEST_F(SceneViewTest, ADyingFigureFoldsDownAndFadesOut) {
  Renderer* figure = Figure({0, 0, 4});
  Animator* animator = figure->Object()->AddComponent<Animator>();
  const float standing = Build().vertices[0].position.y;
  animator->SetBool("Die", true);
  driver_.RunFor(0.4);
  const SceneView dying = Build();
  ASSERT_EQ(dying.vertices.size(), 6u);
  EXPECT_GT(dying.vertices[0].position.y, standing) << "its top comes down";
  EXPECT_NEAR(dying.vertices[0].color.a, 0.5f, 0.1f);
  driver_.RunFor(0.5);
  EXPECT_TRUE(Build().vertices.empty());
}

TEST_F(SceneViewTest, ALightFallsOffWithDistanceOverTheAmbientLight) {
  Block("Floor", {0, -0.05f, 10}, {2, 0.1f, 20});
  GameObject* torch = GameObject::Create("Torch");
  torch->localPosition = {0, 1, 2};
  PointLight* light = torch->AddComponent<PointLight>();
  light->color = {1, 0.5f, 0, 1};
  light->range = 6;
  const SceneView view = Build();
  // Under the torch the floor is lit warm; beyond its range it has the ambient light alone.
  float nearest = 0, farthest = 1;
  for (const SceneVertex& v : view.vertices) {
    nearest = std::max(nearest, v.color.r);
    farthest = std::min(farthest, v.color.r);
  }
  EXPECT_GT(nearest, 0.9f);
  EXPECT_NEAR(farthest, 0.5f, 0.01f);
}

// The pixels, by a depth buffer: what is nearer hides what is farther whatever the order, and a
// picture's see-through part shows what lies behind it.
TEST_F(SceneViewTest, ThePixelsShowWhatIsNearestAndSeeThroughPictures) {
  const auto centre = [](const SceneRaster& r, float fx = 0.5f, float fy = 0.5f) {
    const uint32_t p = r.Pixels()[static_cast<size_t>(static_cast<float>(r.Height()) * fy) * static_cast<size_t>(r.Width()) +
                                  static_cast<size_t>(static_cast<float>(r.Width()) * fx)];
    return std::array<int, 3>{static_cast<int>((p >> 16) & 0xff), static_cast<int>((p >> 8) & 0xff), static_cast<int>(p & 0xff)};
  };
  lighting::SetAmbientLight({1, 1, 1, 1});
  // A picture whose left half is see-through, right half green.
  std::vector<uint32_t> argb(16 * 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) argb[static_cast<size_t>(y * 16 + x)] = x < 8 ? 0x00000000u : 0xff00ff00u;
  const ScenePicture half = ScenePicture::Make(16, 16, argb);
  ASSERT_EQ(half.levels.size(), 5u);
  EXPECT_EQ(half.levels.back().argb[0] >> 24, 0x7fu) << "the smallest level averages both halves";
  auto sprite = std::make_shared<Sprite>();
  const SceneRaster::Pictures pictures = [&](const std::shared_ptr<const Sprite>& s) { return s == sprite ? &half : nullptr; };

  Renderer* figure = Figure({0, 0, 6}, 3.2f);  // its middle at the eye's height, straight ahead
  Renderer* wall = Block("Wall", {0, 1.6f, 4}, {0.6f, 1, 0.1f}, {1, 0, 0, 1});  // a red panel in front of it
  struct Case {
    const char* what;
    float wallZ;
    bool picture;
    bool red;  // the wall's colour, else the figure's white
  };
  for (const Case& c : {Case{"the wall in front hides the figure drawn after it", 4, false, true},
                        Case{"the figure in front of the wall", 8, false, false},
                        Case{"a see-through part shows the wall behind", 8, true, true}}) {
    SCOPED_TRACE(c.what);
    wall->Object()->SetPosition({c.wallZ == 4 ? 0.0f : 0.3f, 1.6f, c.wallZ});
    wall->Object()->GetComponent<Collider>()->SetBox({}, {c.wallZ == 4 ? 0.6f : 3.0f, 1, 0.1f});
    figure->GetMaterial().picture.clear();
    SceneView view = Build();
    if (c.picture)
      for (SceneRun& run : view.runs)
        if (run.blended) run.picture = sprite;
    SceneRaster raster;
    raster.Draw(view, 108, 192, pictures);
    const std::array<int, 3> middle = centre(raster, 0.45f);
    EXPECT_GT(middle[0], 150);
    EXPECT_EQ(middle[1] < 20 && middle[2] < 20, c.red) << middle[1] << " " << middle[2];
  }
}

}  // namespace
