#include "platform/engine/frame.h"
#include "platform/ui/draw.h"
#include "platform/ui/input.h"
#include "platform/ui/layout.h"

namespace platform {
namespace {
// The screen layer hooks into the frame from here, so the engine core includes nothing of it.
const bool registered = [] {
  ScreenPhases phases;
  phases.input = &input::detail::ProcessEvents;
  phases.layout = &layout::Refresh;
  phases.beginDraw = &detail::BeginDrawPass;
  phases.endDraw = &detail::EndDrawPass;
  phases.endFrame = &input::detail::EndFrame;
  SetScreenPhases(phases);
  return true;
}();
}  // namespace
}  // namespace platform
