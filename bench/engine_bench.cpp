#include <benchmark/benchmark.h>

#include <linux/perf_event.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/ratio.h"
#include "platform/device/files.h"
#include "platform/engine/frame.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene.h"
#include "platform/ui/driver.h"
#include "platform/ui/widgets.h"
#include "state/config.h"
#include "state/data.h"
#include "state/language.h"
#include "state/my_scene_manager.h"

namespace {
// What a panel's own code costs per frame in the typical case: a check and nothing to do.
class BenchPanel : public platform::Component {
 protected:
  void Update() override { benchmark::DoNotOptimize(++frames_); }
  void FixedUpdate() override { benchmark::DoNotOptimize(++steps_); }
  int frames_ = 0, steps_ = 0;
};
VARNHOLD_COMPONENT(BenchPanel);

// A panel of 50 objects: a background, a headline, a close button and 15 rows of icon,
// label and button.
std::string PanelJson() {
  std::string rows;
  for (int i = 0; i < 15; ++i) {
    if (i) rows += ",";
    rows += R"({"name": "Row)" + std::to_string(i) + R"(", "rect": [0, )" + std::to_string(100 + i * 80) +
            R"(, 900, 70], "components": [{"type": "Image"}, {"type": "Button"}], "children": [
      {"name": "Icon", "rect": [0, 0, 70, 70], "components": [{"type": "Image", "color": "#ffffff80"}]},
      {"name": "Label", "rect": [80, 0, 600, 70], "components": [{"type": "Text", "text": "Row <#f00>)" +
            std::to_string(i) + R"(</color>", "raycastTarget": false}]}]})";
  }
  return R"({"name": "BenchPanel", "components": [{"type": "CanvasGroup"}, {"type": "Image"}, {"type": "BenchPanel"}],
    "children": [{"name": "Headline", "components": [{"type": "Text", "text": "Headline"}]},
                 {"name": "Close", "rect": [900, 0, 100, 100], "components": [{"type": "Image"}, {"type": "Button"}]},
                 {"name": "Rows", "children": [)" +
         rows + "]}]}";
}

struct Resources {
  Resources() {
    std::string pattern = (std::filesystem::temp_directory_path() / "varnhold-bench-XXXXXX").string();
    root = mkdtemp(pattern.data());
    std::filesystem::create_directories(root / "prefab");
    std::ofstream(root / "prefab" / "BenchPanel.json") << PanelJson();
    platform::resources::SetRoot(root);
  }
  ~Resources() {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  std::filesystem::path root;
};

platform::GameObject* MakeCanvas() {
  platform::GameObject* canvas = platform::GameObject::Create("Canvas");
  canvas->AddComponent<platform::Canvas>();
  return canvas;
}

void BM_FrameWith20Panels(benchmark::State& state) {
  Resources resources;
  platform::HeadlessDriver driver;
  platform::GameObject* canvas = MakeCanvas();
  for (int i = 0; i < 20; ++i) platform::Instantiate("prefab/BenchPanel", canvas);
  driver.Step();
  for (auto _ : state) driver.Step();
  state.counters["objects"] = 20 * 50;
}
BENCHMARK(BM_FrameWith20Panels);

void BM_InstantiatePanel(benchmark::State& state) {
  Resources resources;
  platform::HeadlessDriver driver;
  platform::GameObject* canvas = MakeCanvas();
  platform::Instantiate("prefab/BenchPanel", canvas);  // parsed once, cached
  int open = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(platform::Instantiate("prefab/BenchPanel", canvas));
    if (++open == 20) {
      state.PauseTiming();
      platform::ResetWorld();
      canvas = MakeCanvas();
      open = 0;
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_InstantiatePanel);

void BM_TapThrough20Panels(benchmark::State& state) {
  Resources resources;
  platform::HeadlessDriver driver;
  platform::GameObject* canvas = MakeCanvas();
  for (int i = 0; i < 20; ++i) platform::Instantiate("prefab/BenchPanel", canvas);
  for (auto _ : state) benchmark::DoNotOptimize(platform::widgets::PointerTargetAt({950, 50}));
}
BENCHMARK(BM_TapThrough20Panels);

// Counts the instructions this thread runs in user space, where the kernel lets a process read
// its own counters; elsewhere (a container, a virtual machine) it reads nothing, and
// `valgrind --tool=callgrind --toggle-collect='*IdleFrame*'` counts the same frames.
class InstructionCounter {
 public:
  InstructionCounter() {
    perf_event_attr attr{};
    attr.type = PERF_TYPE_HARDWARE;
    attr.size = sizeof attr;
    attr.config = PERF_COUNT_HW_INSTRUCTIONS;
    attr.disabled = 1;
    attr.exclude_kernel = 1;
    attr.exclude_hv = 1;
    fd_ = static_cast<int>(syscall(SYS_perf_event_open, &attr, 0, -1, -1, 0));
    if (fd_ >= 0) ioctl(fd_, PERF_EVENT_IOC_ENABLE, 0);
  }
  ~InstructionCounter() {
    if (fd_ >= 0) close(fd_);
  }
  InstructionCounter(const InstructionCounter&) = delete;
  InstructionCounter& operator=(const InstructionCounter&) = delete;
  bool Works() const { return fd_ >= 0; }
  uint64_t Read() const {
    uint64_t count = 0;
    if (fd_ < 0 || read(fd_, &count, sizeof count) != static_cast<ssize_t>(sizeof count)) return 0;
    return count;
  }

 private:
  int fd_ = -1;
};

// One measured frame, kept out of line so that a profiler can count it alone.
[[gnu::noinline]] void IdleFrame(platform::HeadlessDriver& driver) { driver.Step(); }

// An idle frame of the craftsmen scene with 20 of the client's own panels open, beside the frame
// of the bare scene: "ratio" is the frame with the panels over the frame without them,
// "ns_per_added_component" what each component the panels brought adds to a frame, and
// "ns_per_added_with_hook" the same over only the added components with a per-frame hook.
void FrameCraftsmenWith20Panels(benchmark::State& state) {
  const auto quiet = platform::log::SetReceiver([](platform::LogLevel, std::string_view) {});
  bench::TempDir data;
  platform::files::SetDataDir(data.path);
  platform::resources::SetRoot(std::filesystem::path(VARNHOLD_SOURCE_DIR) / "resources");
  Config::Reset();
  Config::SetUp();
  Config::m_TutorialDone = 1;
  Data::Init();
  Language::Reset();
  {
    platform::HeadlessDriver driver;
    MySceneManager::LoadScene(MySceneManager::SCENE_CRAFTSMEN);
    for (int i = 0; i < 3; ++i) driver.Step();
    using Clock = std::chrono::steady_clock;
    constexpr int kFrames = 20000;
    auto frames = [&] {
      const auto start = Clock::now();
      for (int i = 0; i < kFrames; ++i) driver.Step();
      return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / kFrames;
    };
    const double bare = frames();
    const size_t bareComponents = platform::detail::LiveComponents().size();
    const size_t bareHooked = platform::detail::ComponentsWithFrameHooks();
    static constexpr const char* kPanels[] = {"MessagePanel", "YesNoPanel", "ConfirmationPanel", "ApprovalPanel",
                                              "EulaPanel"};
    platform::GameObject* canvas = platform::FindObject("Canvas");
    for (int i = 0; i < 20; ++i) platform::Instantiate(std::string("prefab/") + kPanels[i % 5], canvas);
    for (int i = 0; i < 3; ++i) driver.Step();
    const size_t components = platform::detail::LiveComponents().size();
    const size_t hooked = platform::detail::ComponentsWithFrameHooks();
    double total = 0;
    InstructionCounter counter;
    const uint64_t instructionsBefore = counter.Read();
    for (auto _ : state) {
      const auto start = Clock::now();
      IdleFrame(driver);
      const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
      total += seconds;
      state.SetIterationTime(seconds);
    }
    const double iterations = static_cast<double>(state.iterations());
    const double frame = total / iterations * 1e9;
    // Includes the clock reads around each frame (a few dozen instructions).
    if (counter.Works())
      state.counters["instructions"] = static_cast<double>(counter.Read() - instructionsBefore) / iterations;
    state.counters["bare_ns"] = bare;
    state.counters["frame_ns"] = frame;
    state.counters["ratio"] = frame / bare;
    state.counters["components"] = static_cast<double>(components);
    state.counters["ns_per_added_component"] =
        components > bareComponents ? (frame - bare) / static_cast<double>(components - bareComponents) : 0;
    state.counters["added_with_hook"] = static_cast<double>(hooked - bareHooked);
    state.counters["ns_per_added_with_hook"] =
        hooked > bareHooked ? (frame - bare) / static_cast<double>(hooked - bareHooked) : 0;
  }
  platform::ResetWorld();
  platform::resources::SetRoot("resources");
  platform::log::SetReceiver(quiet);
}
BENCHMARK(FrameCraftsmenWith20Panels)->UseManualTime();

}  // namespace
