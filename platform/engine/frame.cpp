/*
 * Runs a frame as a fixed sequence over the shared World and holds the pause and focus flags.
 * RunFrame moves the clock first, so the phases after it see the new time, and calls the installed
 * screen functions between the world's own phases. The flag setters store a changed value before
 * broadcasting it.
 */
#include "platform/engine/frame.h"

#include "platform/engine/clock.h"
#include "platform/engine/poll.h"
#include "platform/engine/task_scheduler.h"
#include "platform/engine/world.h"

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

// Constant-initialised, so it is in place before any registrar runs.
ScreenPhases phases;

void Run(void (*phase)()) {
  if (phase) phase();
}
}  // namespace

void SetScreenPhases(const ScreenPhases& screen) { phases = screen; }

void RunFrame(double dt) {
  detail::World& w = detail::W();
  ++w.frame;
  clock::Advance(dt);

  RunPolls();
  Run(phases.input);

  w.RunStarts();

  const double step = clock::FixedDeltaTime();
  // Time short of a whole step is carried over: with a step of 0.02, a frame of 0.05 runs two
  // steps and leaves 0.01. The small tolerance in the test keeps rounding from delaying a step
  // that is due.
  w.fixedAccumulator += dt;
  int steps = 0;
  while (step > 0 && w.fixedAccumulator + 1e-9 >= step) {
    if (steps == kMaxFixedStepsPerFrame) {
      // The backlog is dropped, not postponed: a frame of 1 s runs 8 steps of 0.02 and discards
      // the other 0.84.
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
  Run(phases.layout);
  Run(phases.beginDraw);
  w.RunDraws();
  Run(phases.endDraw);
  Run(phases.endFrame);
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

}  // namespace platform
