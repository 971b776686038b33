#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/software_picture.h"
#include "platform/engine/log.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene.h"
#include "platform/engine/transform3d.h"
#include "platform/space/camera.h"
#include "platform/space/scene_view.h"
#include "platform/ui/draw.h"
#include "platform/ui/widgets.h"
#include "platform/window/sdl_draw.h"

namespace {

constexpr int kSize = 20;

// A 20 × 20 level built as the dungeon builds one (floor, ceiling, a wall on every side that
// borders rock or the edge, one in twelve with a torch), rock pillars every fourth cell, the
// eye in the corner cell looking across it and 20 enemies standing in view.
struct Level {
  Level() {
    platform::log::SetReceiver([](platform::LogLevel, std::string_view) {});
    platform::resources::SetRoot(std::filesystem::path(VARNHOLD_SOURCE_DIR) / "resources");
    platform::lighting::SetAmbientLight({0.4f, 0.45f, 0.5f, 1});
    platform::GameObject* floor = platform::GameObject::Create("Floor");
    platform::GameObject* ceil = platform::GameObject::Create("Ceil");
    platform::GameObject* wall = platform::GameObject::Create("Wall");
    platform::GameObject* enemies = platform::GameObject::Create("Enemy");
    const auto rock = [](int x, int z) { return x < 0 || z < 0 || x >= kSize || z >= kSize || (x % 4 == 2 && z % 4 == 2); };
    int walls = 0;
    for (int z = 0; z < kSize; ++z) {
      for (int x = 0; x < kSize; ++x) {
        if (rock(x, z)) continue;
        const float fx = 2.0f * static_cast<float>(x), fz = 2.0f * static_cast<float>(z);
        platform::Instantiate("dungeon/prefab/Floor", floor, {fx, 0, fz}, platform::Euler(-90, 0, 0));
        platform::Instantiate("dungeon/prefab/Ceil", ceil, {fx, 2, fz}, platform::Euler(90, 0, 0));
        const struct {
          bool on;
          platform::Vec3 at;
          float turn;
        } sides[] = {{rock(x - 1, z), {fx, 2, fz}, 90},
                     {rock(x + 1, z), {fx + 2, 2, fz - 2}, -90},
                     {rock(x, z - 1), {fx, 2, fz - 2}, 0},
                     {rock(x, z + 1), {fx + 2, 2, fz}, 180}};
        for (const auto& side : sides)
          if (side.on)
            platform::Instantiate(++walls % 12 == 0 ? "dungeon/prefab/WallTorch" : "dungeon/prefab/Wall", wall, side.at,
                                  platform::Euler(0, side.turn, 0));
      }
    }
    const char* kinds[] = {"dungeon/prefab/Rat", "dungeon/prefab/Bat", "dungeon/prefab/Skeleton", "dungeon/prefab/Spider",
                           "dungeon/prefab/Demon"};
    for (int i = 0; i < 20; ++i) {
      const float along = 4 + static_cast<float>(i % 5) * 3, across = static_cast<float>(i / 5) * 1.5f - 2.0f;
      platform::Instantiate(kinds[i % 5], enemies, {3 + along * 0.7f - across * 0.7f, 0, 1 + along * 0.7f + across * 0.7f}, {});
    }
    eye = platform::GameObject::Create("Main Camera");
    eye->localPosition = {1, 1.6f, -1};
    eye->localRotation = platform::Euler(0, 45, 0);
    eye->AddComponent<platform::Camera>();
    auto* lantern = eye->AddComponent<platform::PointLight>();
    lantern->color = {1, 0.85f, 0.6f, 1};
    lantern->range = 7;
    platform::GameObject::Create("Canvas")->AddComponent<platform::Canvas>()->SetReferenceResolution({1080, 1920});
  }
  ~Level() {
    platform::ResetWorld();
    platform::resources::SetRoot("resources");
    platform::log::SetReceiver(nullptr);
  }
  // The eye turns a little every frame, as when walking, so every frame draws.
  void Turn(int frame) { eye->localRotation = platform::Euler(0, 45 + static_cast<float>(frame % 2) * 0.5f, 0); }
  platform::GameObject* eye = nullptr;
};

// The 3D walk and the software renderer's drawing of a 1280 × 900 window's frame: the level
// behind the portrait canvas, which the window fits into its middle.
void BM_DungeonFrame(benchmark::State& state) {
  Level level;
  // The pixels of a window on a 24-bit display.
  SoftwarePicture picture(1280, 900, SDL_PIXELFORMAT_RGB888);
  {
    platform::window::SdlDraw draw(picture.renderer);
    draw.present = false;
    platform::draw::Walk(draw);  // the pictures are read once
    int frame = 0;
    for (auto _ : state) {
      level.Turn(++frame);
      platform::draw::Walk(draw);
    }
    platform::SceneView view;
    platform::BuildSceneView(*platform::Camera::Main(), {1080, 1920}, view);
    state.counters["triangles"] = static_cast<double>(view.vertices.size() / 3);
  }
}
BENCHMARK(BM_DungeonFrame)->Unit(benchmark::kMillisecond);

// The same frame with the level drawn by the graphics card: SDL's OpenGL renderer in a hidden
// window of that size on the display in DISPLAY (under Xvfb Mesa's llvmpipe, on the processor's
// threads: the time is the wall clock's, each frame waited for by reading a pixel back).
void BM_DungeonFrameOpenGL(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no display (DISPLAY is not set)");
    return;
  }
  Level level;
  SDL_InitSubSystem(SDL_INIT_VIDEO);
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
  SDL_Window* window = SDL_CreateWindow("dungeon", 0, 0, 1280, 900, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE) : nullptr;
  if (!renderer) {
    state.SkipWithError((std::string("no OpenGL renderer: ") + SDL_GetError()).c_str());
  } else {
    platform::window::SdlDraw draw(renderer);
    if (!draw.SceneOnGraphicsCard()) {
      state.SkipWithError("the 3D scene is not drawn by the graphics card here (see the log)");
    } else {
      draw.present = false;
      platform::draw::Walk(draw);
      const SDL_Rect middle{640, 450, 1, 1};
      Uint32 pixel = 0;
      int frame = 0;
      for (auto _ : state) {
        level.Turn(++frame);
        platform::draw::Walk(draw);
        SDL_RenderReadPixels(renderer, &middle, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
        benchmark::DoNotOptimize(pixel);
      }
      SDL_RendererInfo info{};
      SDL_GetRendererInfo(renderer, &info);
      state.SetLabel(info.name ? info.name : "");
    }
  }
  if (renderer) SDL_DestroyRenderer(renderer);
  if (window) SDL_DestroyWindow(window);
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "");
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(BM_DungeonFrameOpenGL)->Unit(benchmark::kMillisecond)->UseRealTime();

// The view alone: what the walk pays before anything is drawn.
void BM_DungeonView(benchmark::State& state) {
  Level level;
  platform::SceneView view;
  int frame = 0;
  for (auto _ : state) {
    level.Turn(++frame);
    platform::BuildSceneView(*platform::Camera::Main(), {1080, 1920}, view);
    benchmark::DoNotOptimize(view.vertices.data());
  }
  state.counters["triangles"] = static_cast<double>(view.vertices.size() / 3);
}
BENCHMARK(BM_DungeonView)->Unit(benchmark::kMillisecond);

}  // namespace
