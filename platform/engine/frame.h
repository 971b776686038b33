#pragma once
#include <cstdint>

namespace platform {

// One frame, in order:
//  1. platform polls (finished transfers, ...), then injected input (taps reach controls here);
//  2. Start of every component enabled since the last start phase, in creation order;
//  3. as many fixed physics steps (FixedUpdate) as the accumulated time asks for;
//  4. Update;
//  5. tasks whose wait is over resume, in the order they started waiting;
//  6. end of frame: destroyed components and objects leave (OnDisable, OnDestroy, children first);
//  7. the layout refresh;
//  8. the drawing pass (OnDraw), then the draw walk into the installed back end (none headless).
// The clock advances by `dt` before phase 1.
void RunFrame(double dt);
uint64_t FrameCount();

// The app going to the background and back: OnApplicationPause(flag) on every running component.
void SetApplicationPaused(bool paused);
bool ApplicationPaused();
// The app losing and regaining the input focus (a system dialog, the task switcher):
// OnApplicationFocus(flag) on every running component. The app starts focused.
void SetApplicationFocus(bool focused);
bool ApplicationFocused();

// The screen's parts of a frame. The engine core knows no screen: platform/ui registers them
// once at start-up (ui/screen_phases.cpp); a phase left empty is skipped.
struct ScreenPhases {
  void (*input)() = nullptr;      // after the polls: queued touches and keys reach controls
  void (*layout)() = nullptr;     // after the end-of-frame removals
  void (*beginDraw)() = nullptr;  // before the components' OnDraw
  void (*endDraw)() = nullptr;    // after it: the draw walk into the installed back end
  void (*endFrame)() = nullptr;   // the input's end of frame
};
void SetScreenPhases(const ScreenPhases& phases);

}  // namespace platform
