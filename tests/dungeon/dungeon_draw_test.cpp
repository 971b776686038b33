#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "dungeon/decorations.h"
#include "platform/space/physics.h"
#include "platform/space/renderer.h"
#include "platform/space/scene_view.h"
#include "platform/window/window.h"
#include "tests/dungeon/combat_fixture.h"
#include "tests/support/screenshot.h"
#include "tests/support/xvfb.h"

namespace {

using test_support::Rgba;
using test_support::Screenshot;

int Brightness(Rgba c) { return c[0] + c[1] + c[2]; }

// The dungeon in the desktop window on a virtual display: the open 8 × 8 level of the combat
// tests, the hero in cell (3, 3) looking along +z, a barrel two steps ahead and a rat to the
// left, drawn from the project's pictures.
class DungeonDrawTest : public CombatTest {
 protected:
  DungeonDrawTest() {
    WriteResource("dungeon/prefab/TestEnemy.json",
                  R"({"name": "TestEnemy", "components": [{"type": "Collider", "shape": "capsule", "center": [0, 0.6, 0],)"
                  R"( "radius": 0.3, "height": 1.2}, {"type": "Renderer", "picture": "dungeon/picture/Rat", "facing": true},)"
                  R"( {"type": "Animator"}, {"type": "EnemyCreatureController"}]})");
    PlaceBarrel(3, 4);
  }

  std::filesystem::path Save(platform::window::Window& window, const char* name) {
    const std::filesystem::path file = dataDir_.Path() / name;
    EXPECT_TRUE(window.SaveScreenshot(file));
    if (const char* keep = std::getenv("VARNHOLD_KEEP_SHOTS")) std::filesystem::copy_file(file, std::filesystem::path(keep) / name,
                                                                                           std::filesystem::copy_options::overwrite_existing);
    return file;
  }
};

TEST_F(DungeonDrawTest, TheWindowShowsTheLevelAroundTheHeroAndAnEnemyWhereItsRayMeetsIt) {
  test_support::Xvfb display;
  if (!display.Running()) GTEST_SKIP() << "no virtual display: " << display.Reason();
  platform::window::Window window({1280, 900, "Varnhold", true});
  ASSERT_TRUE(window.IsOpen()) << window.Error();
  EnterDungeon();
  EnemyController* rat = EnemyAhead(5, -25);
  rat->SetActive(false, true);  // it stands still for the pictures
  // Torch flames flicker from frame to frame; the two pictures compared differ only by the rat.
  for (platform::ParticleEffect* flame : platform::FindObjectsOfType<platform::ParticleEffect>()) flame->Stop();
  driver_.Step();

  const Screenshot with(Save(window, "dungeon_with_rat.png"));
  rat->Object()->SetActive(false);
  driver_.Step();
  const Screenshot without(Save(window, "dungeon.png"));
  rat->Object()->SetActive(true);
  driver_.Step();
  ASSERT_TRUE(with.surface && without.surface) << IMG_GetError();

  // Floor below the horizon, ceiling above it and the far wall at it, all lit: nothing of the
  // view is the black of an empty screen.
  const auto canvas = Scene()->GetComponent<platform::Canvas>()->ReferenceResolution();
  for (const platform::Vec2 at : {platform::Vec2{canvas.x / 2, canvas.y * 0.8f}, platform::Vec2{canvas.x / 2, canvas.y * 0.15f},
                                  platform::Vec2{canvas.x * 0.6f, canvas.y / 2}}) {
    SCOPED_TRACE(at.y);
    EXPECT_GT(Brightness(without.At(window.ToWindow(at))), 60);
  }
  // The floor and the ceiling are different stones.
  EXPECT_NE(without.At(window.ToWindow({canvas.x / 2, canvas.y * 0.8f})), without.At(window.ToWindow({canvas.x / 2, canvas.y * 0.15f})));

  // Where the rat is drawn: the pixels the two shots differ in, in the left half of the view.
  int left = with.surface->w, right = -1, top = with.surface->h, bottom = -1;
  for (int y = 0; y < with.surface->h; ++y)
    for (int x = 0; x < with.surface->w / 2; ++x)
      if (with.At(x, y) != without.At(x, y)) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  ASSERT_GE(right, left) << "the rat is drawn";
  EXPECT_GT(right - left, 20);
  const platform::Vec2 middle = window.ToCanvas({(left + right) / 2.0f, (top + bottom) / 2.0f});
  const platform::Ray ray = platform::Camera::Main()->ScreenPointToRay(middle, canvas);
  platform::RaycastHit hit;
  ASSERT_TRUE(platform::Physics::Raycast(ray.origin, ray.direction, 20, &hit));
  EXPECT_EQ(hit.object, rat->Object());

  // A click on the barrel where it is drawn opens it.
  auto* barrel = platform::FindObjectOfType<DecorationLoot>();
  ASSERT_TRUE(barrel);
  const std::optional<platform::Vec2> drawn =
      platform::Camera::Main()->WorldToScreenPoint(barrel->Object()->Position() + platform::Vec3{0, 0.5f, 0}, canvas);
  ASSERT_TRUE(drawn);
  const platform::Vec2 at = window.ToWindow(*drawn);
  for (const Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = SDL_GetWindowID(window.Handle());
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = static_cast<Sint32>(at.x);
    e.button.y = static_cast<Sint32>(at.y);
    SDL_PushEvent(&e);
  }
  window.PumpEvents();
  driver_.Step();
  EXPECT_TRUE(barrel->m_Looting);

  // The hero's swing sweeps across the view ahead of the camera, its picture among what is drawn.
  Hero()->AttackMelee();
  bool swung = false;
  for (int frame = 0; frame < 8 && !swung; ++frame) {
    driver_.Step();
    platform::SceneView view;
    platform::BuildSceneView(*platform::Camera::Main(), canvas, view);
    for (const platform::SceneRun& run : view.runs) swung = swung || (run.picture && run.picture->path == "dungeon/picture/AttackMelee");
  }
  EXPECT_TRUE(swung);
}

}  // namespace
