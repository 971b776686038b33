/*
 * Runs the engine one frame at a time with no window and acts on it as a finger or keyboard would.
 * Tap, Drag and Type look an object up by path, refresh the layout to get its true place on
 * screen, queue input there and step a frame, because queued events reach the scene only when a
 * frame runs. The stick calls skip the queue and set the stick directly. World, input and clock
 * belong to the whole process, so creating a second driver wipes the first one's scene.
 */
#include "platform/ui/driver.h"

#include <thread>

#include "platform/engine/frame.h"
#include "platform/engine/log.h"
#include "platform/engine/quoted.h"
#include "platform/engine/registry.h"
#include "platform/engine/scene.h"
#include "platform/ui/input.h"
#include "platform/ui/joystick.h"
#include "platform/ui/layout.h"
#include "platform/ui/widgets.h"

namespace platform {
namespace {
// Depth sets the indent at two spaces a level. A child line can read "  Name (inactive) [TypeA,
// TypeB (disabled) text]", the last part being the component's DebugText when it has one.
void DumpObject(const GameObject* o, int depth, std::string& out) {
  out.append(static_cast<size_t>(depth) * 2, ' ');
  out += o->Name();
  if (!o->ActiveSelf()) out += " (inactive)";
  if (o->ComponentCount() > 0) {
    out += " [";
    for (size_t i = 0; i < o->ComponentCount(); ++i) {
      const Component* c = o->ComponentAt(i);
      if (i) out += ", ";
      out += TypeNameOf(*c);
      if (!c->Enabled()) out += " (disabled)";
      if (std::string d = c->DebugText(); !d.empty()) out += " " + d;
    }
    out += "]";
  }
  out += "\n";
  for (size_t i = 0; i < o->ChildCount(); ++i) DumpObject(o->Child(i), depth + 1, out);
}

// Logs the miss here, so callers only have to return their failure value on null.
GameObject* Require(std::string_view path) {
  GameObject* o = FindObject(path);
  if (!o) log::Error("driver: no active object " + Quoted(path));
  return o;
}
}  // namespace

std::string DumpScene() {
  std::string out;
  for (const GameObject* root : RootObjects()) DumpObject(root, 0, out);
  return out;
}

// An earlier run may have left input, pause or focus changed, so each is set rather than assumed.
HeadlessDriver::HeadlessDriver(double frameSeconds, WallTime start) : frameSeconds_(frameSeconds) {
  ResetWorld();
  input::Reset();
  SetApplicationPaused(false);
  SetApplicationFocus(true);
  clock::UseVirtual(start);
}

HeadlessDriver::~HeadlessDriver() {
  ResetWorld();
  input::Reset();
}

void HeadlessDriver::Step() { RunFrame(frameSeconds_); }
void HeadlessDriver::Step(double dt) { RunFrame(dt); }

void HeadlessDriver::RunFrames(int frames) {
  for (int i = 0; i < frames; ++i) Step();
}

void HeadlessDriver::RunFor(double seconds) {
  // The small slack absorbs rounding in the summed frame times: 30 frames of 1/30 may add up to
  // just under 1, which would otherwise cost a 31st frame. The frame time must be above 0, or the
  // clock never reaches the end.
  const double end = clock::Time() + seconds - 1e-9;
  while (clock::Time() < end) Step();
}

bool HeadlessDriver::WaitFor(const std::function<bool()>& done, std::chrono::milliseconds realLimit) {
  const auto end = std::chrono::steady_clock::now() + realLimit;
  // The condition is tested before the limit, so one that already holds returns true without
  // running a frame.
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    // A moment for the transfer threads; the frame then picks up what they finished.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    Step(0);
  }
  return true;
}

bool HeadlessDriver::Tap(std::string_view path) {
  GameObject* o = Require(path);
  return o && Tap(o);
}

bool HeadlessDriver::Tap(const GameObject* o) {
  // Pending layout changes would leave WorldRect at the old place, and the tap would miss.
  layout::Refresh();
  const Vec2 centre = o->WorldRect().Center();
  Component* target = widgets::PointerTargetAt(centre);
  // A control that is reached but not interactable takes the touch and does nothing.
  const auto* control = dynamic_cast<const Selectable*>(target);
  // Decided before the frame runs, since listeners may then disable or destroy the object; `o` is
  // not touched after Step. If the hit test picks a control on another object this is false,
  // though the tap is still sent.
  const bool reaches = target && target->Object() == o && (!control || control->IsInteractable());
  input::Tap(centre);
  Step();
  return reaches;
}

bool HeadlessDriver::Type(std::string_view path, std::string_view text) {
  GameObject* o = Require(path);
  if (!o) return false;
  // The tap runs a frame whose listeners may destroy the object, so it is looked up again through
  // the reference before typing.
  ObjectRef ref = o;
  if (!Tap(path)) return false;
  if (GameObject* still = ref.Get())
    if (auto* field = still->GetComponent<InputField>()) {
      field->Type(text);
      return true;
    }
  return false;
}

bool HeadlessDriver::ScrollTo(std::string_view path) {
  GameObject* o = Require(path);
  if (!o) return false;
  // Starts at the parent, so a scroll view on the object itself does not count. A view that cannot
  // bring the object into view is passed over for the next one out.
  for (GameObject* p = o->Parent(); p; p = p->Parent()) {
    auto* scroll = p->GetComponent<ScrollRect>();
    if (scroll && scroll->IsActiveAndEnabled() && scroll->ScrollIntoView(o)) {
      Step();
      return true;
    }
  }
  log::Error("driver: " + Quoted(path) + " is in no scroll view");
  return false;
}

bool HeadlessDriver::Drag(std::string_view path, Vec2 delta) {
  GameObject* o = Require(path);
  if (!o) return false;
  layout::Refresh();
  const Vec2 start = o->WorldRect().Center();
  const bool reaches = widgets::DragTargetAt(start) != nullptr;
  // A few moves, as a finger sends them.
  constexpr int kMoves = 4;
  input::TouchDown(start);
  // A delta of 100 gives moves at 25, 50, 75 and 100. A delta shorter than the 10 unit drag
  // threshold ends as a tap instead, whatever this returns.
  for (int i = 1; i <= kMoves; ++i)
    input::TouchMove({start.x + delta.x * i / kMoves, start.y + delta.y * i / kMoves});
  input::TouchUp({start.x + delta.x, start.y + delta.y});
  Step();
  return reaches;
}

namespace {
Joystick* StickAt(std::string_view path) {
  // Calls FindObject rather than Require, so a missing object gives one error line, not two.
  GameObject* o = FindObject(path);
  Joystick* stick = o ? o->GetComponent<Joystick>() : nullptr;
  if (!stick) log::Error("driver: no stick at " + Quoted(path));
  return stick;
}
}  // namespace

bool HeadlessDriver::HoldStick(std::string_view path, Vec2 axes) {
  Joystick* stick = StickAt(path);
  if (stick) stick->Hold(axes);
  return stick != nullptr;
}

bool HeadlessDriver::ReleaseStick(std::string_view path) {
  Joystick* stick = StickAt(path);
  if (stick) stick->Release();
  return stick != nullptr;
}

std::string HeadlessDriver::TextOf(std::string_view path) const {
  GameObject* o = Require(path);
  if (!o) return {};
  const Text* t = o->GetComponentInChildren<Text>();
  // An empty result can also mean that the object or its Text is missing; only a missing object is
  // logged.
  return t ? t->GetText() : std::string();
}

std::string HeadlessDriver::Dump() const { return DumpScene(); }

}  // namespace platform
