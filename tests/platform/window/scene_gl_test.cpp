#include <SDL.h>
#include <dlfcn.h>
#include <link.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/resources.h"
#include "platform/engine/scene.h"
#include "platform/engine/transform3d.h"
#include "platform/space/camera.h"
#include "platform/space/scene_view.h"
#include "platform/ui/draw.h"
#include "platform/ui/widgets.h"
#include "platform/window/sdl_draw.h"
#include "tests/platform/engine/engine_test_fixture.h"
#include "tests/support/xvfb.h"

namespace {

constexpr int kWidth = 540, kHeight = 960;

// The OpenGL driver's libraries stay loaded to the end of the process: what they keep to the end
// is then theirs in a leak report (tests/lsan.supp), not an unknown module's.
void KeepGlDriverLoaded() {
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        const std::string name = info->dlpi_name ? info->dlpi_name : "";
        for (const char* part : {"_dri.so", "libGLX", "libGL.so", "libLLVM", "libgallium", "libglapi"})
          if (name.find(part) != std::string::npos) dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        return 0;
      },
      nullptr);
}

// A corner of a dungeon level as the dungeon builds one (floor, ceiling, walls, a torch), two
// enemies in front of the eye, lit by its lantern.
class SceneGlTest : public EngineTest {
 protected:
  SceneGlTest() {
    platform::resources::SetRoot(std::filesystem::path(VARNHOLD_SOURCE_DIR) / "resources");
    platform::lighting::SetAmbientLight({0.4f, 0.45f, 0.5f, 1});
    const int size = 5;
    for (int z = 0; z < size; ++z)
      for (int x = 0; x < size; ++x) {
        const float fx = 2.0f * static_cast<float>(x), fz = 2.0f * static_cast<float>(z);
        platform::Instantiate("dungeon/prefab/Floor", nullptr, {fx, 0, fz}, platform::Euler(-90, 0, 0));
        platform::Instantiate("dungeon/prefab/Ceil", nullptr, {fx, 2, fz}, platform::Euler(90, 0, 0));
        if (x == size - 1) platform::Instantiate(z == 2 ? "dungeon/prefab/WallTorch" : "dungeon/prefab/Wall", nullptr, {fx + 2, 2, fz - 2}, platform::Euler(0, -90, 0));
        if (z == size - 1) platform::Instantiate("dungeon/prefab/Wall", nullptr, {fx + 2, 2, fz}, platform::Euler(0, 180, 0));
      }
    platform::Instantiate("dungeon/prefab/Skeleton", nullptr, {4, 0, 5}, {});
    platform::Instantiate("dungeon/prefab/Rat", nullptr, {6, 0, 3.5f}, {});
    platform::GameObject* eye = platform::GameObject::Create("Main Camera");
    eye->localPosition = {1, 1.6f, -1};
    eye->localRotation = platform::Euler(0, 45, 0);
    eye->AddComponent<platform::Camera>();
    auto* lantern = eye->AddComponent<platform::PointLight>();
    lantern->color = {1, 0.85f, 0.6f, 1};
    lantern->range = 7;
    platform::GameObject::Create("Canvas")->AddComponent<platform::Canvas>()->SetReferenceResolution({1080, 1920});
    driver_.Step();
  }
  // The walk drawn by `draw` into its renderer's output, read back as RGBA bytes.
  static std::vector<Uint8> Drawn(SDL_Renderer* renderer, platform::window::SdlDraw& draw) {
    draw.present = false;
    platform::draw::Walk(draw);
    std::vector<Uint8> pixels(static_cast<size_t>(kWidth) * kHeight * 4);
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), kWidth * 4) != 0) pixels.clear();
    return pixels;
  }
};

// Where the machine has OpenGL, the graphics card draws the level as the engine's rasteriser
// does: the same walls, floor, torch and enemies in the same places, within a tolerance for
// the two ways of filling a triangle's edge and sampling its picture.
TEST_F(SceneGlTest, TheGraphicsCardDrawsTheLevelAsTheRasteriserDoes) {
  std::vector<Uint8> software;
  {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    {
      platform::window::SdlDraw draw(renderer);
      EXPECT_FALSE(draw.SceneOnGraphicsCard());
      software = Drawn(renderer, draw);
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
  ASSERT_FALSE(software.empty());

  test_support::Xvfb display;
  if (!display.Running()) GTEST_SKIP() << "no virtual display: " << display.Reason();
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  std::vector<Uint8> card;
  std::string without;
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
  SDL_Window* window = SDL_CreateWindow("scene", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE) : nullptr;
  if (!renderer) {
    without = std::string("no OpenGL context on this display: ") + SDL_GetError();
  } else {
    platform::window::SdlDraw draw(renderer);
    if (!draw.SceneOnGraphicsCard()) without = "OpenGL lacks what the scene needs (see the log)";
    else card = Drawn(renderer, draw);
    KeepGlDriverLoaded();
    EXPECT_TRUE(draw.SceneOnGraphicsCard()) << "a draw on the card failed";
  }
  if (renderer) SDL_DestroyRenderer(renderer);
  if (window) SDL_DestroyWindow(window);
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "");
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  if (!without.empty()) GTEST_SKIP() << without;
  ASSERT_EQ(card.size(), software.size());

  // Channel by channel: the mean difference small, nearly every pixel close, and the picture
  // not black (the same black on both sides would pass the rest).
  double sum = 0;
  size_t far = 0, lit = 0;
  const size_t pixels = software.size() / 4;
  for (size_t p = 0; p < pixels; ++p) {
    int worst = 0;
    for (int c = 0; c < 3; ++c) {
      const int d = std::abs(int{card[p * 4 + c]} - int{software[p * 4 + c]});
      sum += d;
      worst = std::max(worst, d);
    }
    far += worst > 48;
    lit += software[p * 4] + software[p * 4 + 1] + software[p * 4 + 2] > 60;
  }
  EXPECT_GT(lit, pixels / 3);
  EXPECT_LT(sum / static_cast<double>(pixels * 3), 6.0);
  EXPECT_LT(far, pixels / 50) << "pixels far apart";
}

}  // namespace
