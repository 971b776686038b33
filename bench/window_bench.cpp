#include <SDL.h>
#include <benchmark/benchmark.h>
#include <time.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/software_picture.h"
#include "platform/engine/log.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene.h"
#include "platform/ui/draw.h"
#include "platform/ui/driver.h"
#include "platform/ui/widgets.h"
#include "platform/window/sdl_draw.h"
#include "platform/window/window.h"

namespace {

// 20 of the project's own panels open on one canvas, every text of them filled with a line of
// markup, as a busy screen shows them.
struct Screen {
  Screen() {
    platform::log::SetReceiver([](platform::LogLevel, std::string_view) {});
    platform::resources::SetRoot(std::filesystem::path(VARNHOLD_SOURCE_DIR) / "resources");
    platform::GameObject* canvas = platform::GameObject::Create("Canvas");
    canvas->AddComponent<platform::Canvas>();
    platform::Instantiate("prefab/TopMenu", canvas);
    platform::Instantiate("prefab/BottomMenuDefault", canvas);
    const char* panels[] = {"prefab/MessagePanel", "prefab/YesNoPanel", "prefab/ConfirmationPanel", "prefab/EulaPanel",
                            "prefab/LoginPanel"};
    for (int i = 0; i < 20; ++i) platform::Instantiate(panels[i % 5], canvas);
    Fill(canvas);
    driver.Step();
  }
  ~Screen() {
    platform::ResetWorld();
    platform::resources::SetRoot("resources");
    platform::log::SetReceiver(nullptr);
  }
  static void Fill(platform::GameObject* o) {
    if (auto* t = o->GetComponent<platform::Text>())
      t->SetText("Iron ore <#dcb300>x20</color> for <b>1,250</b> gold");
    for (size_t i = 0; i < o->ChildCount(); ++i) Fill(o->Child(i));
  }
  platform::HeadlessDriver driver;
};

// The whole frame as the window shows it: the walk and the software renderer's drawing into a
// 540 x 960 picture (half the reference resolution), texts from the kept textures.
void BM_DrawFrameWith20Panels(benchmark::State& state) {
  Screen screen;
  SoftwarePicture picture(540, 960, SDL_PIXELFORMAT_RGBA32);
  {
    platform::window::SdlDraw draw(picture.renderer);
    draw.present = false;
    platform::draw::Walk(draw);  // the first frame renders the texts
    for (auto _ : state) platform::draw::Walk(draw);
    platform::draw::Recorder recorder;
    platform::draw::Walk(recorder);
    state.counters["draws"] = static_cast<double>(recorder.items.size());
  }
}
BENCHMARK(BM_DrawFrameWith20Panels)->Unit(benchmark::kMillisecond);

// The walk alone, into a recorder: what every back end pays before drawing anything.
void BM_DrawWalkWith20Panels(benchmark::State& state) {
  Screen screen;
  platform::draw::Recorder recorder;
  for (auto _ : state) {
    platform::draw::Walk(recorder);
    benchmark::DoNotOptimize(recorder.items.data());
  }
  state.counters["draws"] = static_cast<double>(recorder.items.size());
}
BENCHMARK(BM_DrawWalkWith20Panels)->Unit(benchmark::kMicrosecond);

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// A craftsmen screen standing still in the desktop window (top bar, five cards, bottom menu) for
// 10 s of the real clock: the CPU seconds the whole process spends on it, and that as a share of
// one core. On the display in DISPLAY (a virtual one: `xvfb-run -a`), else on SDL's offscreen
// video driver; the label names the driver.
void BM_IdleWindowCraftsmen(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  platform::log::SetReceiver([](platform::LogLevel, std::string_view) {});
  platform::resources::SetRoot(std::filesystem::path(VARNHOLD_SOURCE_DIR) / "resources");
  {
    platform::HeadlessDriver driver;
    platform::GameObject* canvas = platform::GameObject::Create("Canvas");
    canvas->AddComponent<platform::Canvas>();
    platform::Instantiate("prefab/TopMenu", canvas);
    for (int i = 0; i < 5; ++i)
      if (platform::GameObject* card = platform::Instantiate("prefab/ArtisanElement", canvas)) card->SetRect({40, 350.0f + 230 * i, 1000, 210});
    platform::Instantiate("prefab/BottomMenuDefault", canvas);
    Screen::Fill(canvas);
    platform::window::Window window({.width = 540, .height = 960, .title = "idle", .software = true});
    if (!window.IsOpen()) {
      state.SkipWithError(window.Error().c_str());
    } else {
      for (auto _ : state) {
        const double before = CpuSeconds();
        window.Run(10);
        const double spent = CpuSeconds() - before;
        state.counters["cpu_s_per_10s"] = spent;
        state.counters["core_percent"] = spent * 10;
      }
      if (const char* driver = SDL_GetCurrentVideoDriver()) state.SetLabel(driver);
    }
    platform::ResetWorld();
  }
  platform::resources::SetRoot("resources");
  platform::log::SetReceiver(nullptr);
}
BENCHMARK(BM_IdleWindowCraftsmen)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
