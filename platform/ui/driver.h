#pragma once
#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "platform/engine/clock.h"
#include "platform/engine/types.h"

namespace platform {

class GameObject;

// Runs the engine headless on the virtual clock, for tests and tools. Creating one gives a
// clean engine (no objects, no tasks, no input) whose game time starts at 0 and whose wall clock
// starts at `start`; destroying it ends everything again.
class HeadlessDriver {
 public:
  // 2024-03-05 12:00:00 UTC: every run sees the same dates unless it asks for others.
  static constexpr WallTime kDefaultStart{std::chrono::sys_days{std::chrono::year{2024} / 3 / 5} +
                                          std::chrono::hours(12)};

  explicit HeadlessDriver(double frameSeconds = 1.0 / 30, WallTime start = kDefaultStart);
  ~HeadlessDriver();
  HeadlessDriver(const HeadlessDriver&) = delete;
  HeadlessDriver& operator=(const HeadlessDriver&) = delete;

  void Step();  // one frame of the driver's frame time
  void Step(double dt);
  void RunFrames(int frames);
  // Frames until at least `seconds` of game time have passed.
  void RunFor(double seconds);
  // Frames of no game time until `done` holds, for what finishes in real time (a transfer in
  // flight): the clock stands still, so what the test then sees of game time is the same on
  // every machine. False once `realLimit` has passed.
  bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds realLimit = std::chrono::seconds(10));

  // Taps the centre of the object at `path` (see FindObject) and runs one frame. The tap goes
  // through the hit test, so a control that is covered, under a group that takes no touches
  // or not interactable does not react. True when the tap reached that object's control and
  // the control reacts to it.
  bool Tap(std::string_view path);
  // The same for an object already at hand (one of several of one name).
  bool Tap(const GameObject* object);
  // Types into the input field at `path` (when the tap reaches it) and ends the edit.
  bool Type(std::string_view path, std::string_view text);
  // Scrolls the nearest scroll view around the object at `path` so that the object is in view,
  // and runs one frame. False (and an error line) when no scroll view holds it.
  bool ScrollTo(std::string_view path);
  // A drag through the input system: a finger goes down on the centre of the object at `path`,
  // moves by `delta` and comes up, in one frame. True when a drag handler (a scroll view) was
  // under the finger.
  bool Drag(std::string_view path, Vec2 delta);
  // Holds the stick (a Joystick) at `path` at these values, as a finger kept there would, until
  // ReleaseStick; no frame is run. False (and an error line) when there is no stick there.
  bool HoldStick(std::string_view path, Vec2 axes);
  bool ReleaseStick(std::string_view path);
  // The text of the Text on that object, or else of the first Text below it; "" when none.
  std::string TextOf(std::string_view path) const;
  // The scene tree as indented text.
  std::string Dump() const;

 private:
  double frameSeconds_;
};

// One line per object: name, "(inactive)" when switched off, then its components.
std::string DumpScene();

}  // namespace platform
