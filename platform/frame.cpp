/*
 * Advances the application frame by frame and keeps its paused and focused flags. Within a frame,
 * time and input come first, then starts, fixed steps, updates and waiting tasks, and last the
 * end-of-frame work, layout and drawing. RunRealtime repeats this, passing the measured time
 * between frames.
 */
#include "platform/frame.h"

#include <chrono>
#include <thread>

#include "platform/clock.h"
#include "platform/device.h"
#include "platform/draw.h"
#include "platform/input.h"
#include "platform/layout.h"
#include "platform/poll.h"
#include "platform/task_scheduler.h"
#include "platform/world.h"

namespace platform {
namespace {
// A long stall must not turn into a burst of hundreds of physics steps.
constexpr int kMaxFixedStepsPerFrame = 8;

struct AppState {
  bool paused = false;
  bool focused = true;
};
AppState& A() {
  static AppState a;
  return a;
}
}  // namespace

void RunFrame(double dt) {
  detail::World& w = detail::W();
  // Raised before tasks are looked at, so a wait begun in the previous frame sees a higher number.
  ++w.frame;
  clock::Advance(dt);

  RunPolls();
  input::detail::ProcessEvents();

  w.RunStarts();

  const double step = clock::FixedDeltaTime();
  // Leftover time carries over: with a step of 0.02, two frames of 0.05 run 2 steps, leaving 0.01,
  // and then 3.
  w.fixedAccumulator += dt;
  int steps = 0;
  while (step > 0 && w.fixedAccumulator + 1e-9 >= step) {
    if (steps == kMaxFixedStepsPerFrame) {
      w.fixedAccumulator = 0;
      break;
    }
    w.RunFixedUpdates();
    w.fixedAccumulator -= step;
    ++steps;
  }

  w.RunUpdates();
  detail::ResumeTasks();
  w.EndOfFrame();
  layout::Refresh();
  detail::BeginDrawPass();
  w.RunDraws();
  detail::EndDrawPass();
  input::detail::EndFrame();
}

uint64_t FrameCount() { return detail::W().frame; }

void SetApplicationPaused(bool paused) {
  if (A().paused == paused) return;
  A().paused = paused;
  detail::W().BroadcastPause(paused);
}

bool ApplicationPaused() { return A().paused; }

void SetApplicationFocus(bool focused) {
  if (A().focused == focused) return;
  A().focused = focused;
  detail::W().BroadcastFocus(focused);
}

bool ApplicationFocused() { return A().focused; }

namespace app {
void RunRealtime(double seconds) {
  using Steady = std::chrono::steady_clock;
  const auto start = Steady::now();
  auto last = start;
  auto next = start;
  while (std::chrono::duration<double>(Steady::now() - start).count() < seconds && !device::QuitRequested()) {
    const int fps = device::TargetFrameRate() > 0 ? device::TargetFrameRate() : 30;
    // Each deadline builds on the previous one, not on the current time, so a late wake-up does
    // not lower the average rate.
    next += std::chrono::duration_cast<Steady::duration>(std::chrono::duration<double>(1.0 / fps));
    std::this_thread::sleep_until(next);
    const auto now = Steady::now();
    RunFrame(std::chrono::duration<double>(now - last).count());
    last = now;
  }
}
}  // namespace app

}  // namespace platform
