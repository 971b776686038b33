#pragma once
#include "platform/engine/object.h"
#include "platform/engine/types.h"

namespace platform {

// An on-screen stick: a finger that goes down on its area and moves gives two values, each from
// -1 to 1, the offset from the stick's centre over "radius" (screen units of a full push, limited
// to length 1). Lifting the finger gives 0 again. Template property: "radius" (default 100).
class Joystick : public Component {
 public:
  float radius = 100;

  float Horizontal() const { return value_.x; }
  float Vertical() const { return value_.y; }
  Vec2 Direction() const { return value_; }
  bool IsHeld() const { return held_; }
  // Holds the stick at these values, each limited to -1..1, as a finger would until Release.
  void Hold(Vec2 axes);
  void Release();

  bool WantsPointer() const override { return true; }
  bool WantsDrag() const override { return true; }

 protected:
  void Configure(const Properties& p) override;
  void OnPointerDown(const PointerEvent& e) override;
  void OnPointerUp(const PointerEvent& e) override;
  void OnDrag(const PointerEvent& e) override;
  void OnEndDrag(const PointerEvent& e) override;
  // Where a finger that went down at `point` has the stick's centre.
  virtual Vec2 Press(Vec2 point);
  virtual void Released() {}

 private:
  void Follow(Vec2 point);
  Vec2 centre_;
  Vec2 value_;
  bool held_ = false;
};

// A stick whose centre stays where the template puts it: the middle of its rectangle.
class FixedJoystick : public Joystick {};

// A stick that centres itself where the finger goes down; its child "Background" (the drawn
// stick) moves there. Released, the background hides unless `m_AlwaysVisible`, and goes back to
// where it rested when `m_SnapToRest`.
class FloatingJoystick : public Joystick {
 public:
  bool m_AlwaysVisible = false;
  bool m_SnapToRest = false;
  // Also shows or hides a released stick's background now.
  void SetAlwaysVisible(bool visible);

 protected:
  void Awake() override;
  Vec2 Press(Vec2 point) override;
  void Released() override;

 private:
  ObjectRef background_;
  Vec2 rest_;
};

}  // namespace platform
