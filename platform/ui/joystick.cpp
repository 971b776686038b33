/*
 * Turns a finger's position into two stick values. Going down, Press chooses the centre, then
 * Follow measures the finger against it on that event and on each drag until Release sets the
 * values back to 0. The floating stick overrides Press and Released to move, show and hide its
 * drawn background.
 */
#include "platform/ui/joystick.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/properties.h"
#include "platform/engine/registry.h"

namespace platform {

VARNHOLD_COMPONENT(FixedJoystick);
VARNHOLD_COMPONENT(FloatingJoystick);

void Joystick::Configure(const Properties& p) { radius = static_cast<float>(p.Number("radius", radius)); }

void Joystick::Hold(Vec2 axes) {
  held_ = true;
  // Each axis is limited on its own, so (1, 1) stays as it is, while a finger is limited to length
  // 1.
  value_ = {std::clamp(axes.x, -1.0f, 1.0f), std::clamp(axes.y, -1.0f, 1.0f)};
}

void Joystick::Release() {
  const bool was = held_;
  held_ = false;
  value_ = {};
  // Runs once per hold, after the state is cleared, so an override already sees IsHeld as false.
  if (was) Released();
}

Vec2 Joystick::Press(Vec2) { return Object()->WorldRect().Center(); }

void Joystick::Follow(Vec2 point) {
  held_ = true;
  if (radius <= 0) {
    value_ = {};
    return;
  }
  // Screen y grows downwards; a push up is a positive vertical value.
  float x = (point.x - centre_.x) / radius, y = (centre_.y - point.y) / radius;
  // With radius 100, a finger 300 right and 400 below gives (3, -4), length 5, cut to (0.6, -0.8).
  // Shorter offsets keep their length.
  const float length = std::sqrt(x * x + y * y);
  if (length > 1) x /= length, y /= length;
  value_ = {x, y};
}

void Joystick::OnPointerDown(const PointerEvent& e) {
  // The centre must be set before Follow, which measures from it.
  centre_ = Press(e.position);
  Follow(e.position);
}

void Joystick::OnDrag(const PointerEvent& e) { Follow(e.position); }
void Joystick::OnPointerUp(const PointerEvent&) { Release(); }
void Joystick::OnEndDrag(const PointerEvent&) { Release(); }

void FloatingJoystick::Awake() {
  if (GameObject* background = Object()->TryFind("Background")) {
    background_ = background;
    // Read before a press can move the background; this is where m_SnapToRest returns it.
    rest_ = background->anchoredPosition;
    background->SetActive(m_AlwaysVisible);
  }
}

void FloatingJoystick::SetAlwaysVisible(bool visible) {
  // During a hold the flag is only stored; Released applies it.
  m_AlwaysVisible = visible;
  if (GameObject* background = background_.Get(); background && !IsHeld()) background->SetActive(visible);
}

Vec2 FloatingJoystick::Press(Vec2 point) {
  if (GameObject* background = background_.Get()) {
    const ScreenFrame frame = background->WorldFrame();
    const Vec2 centre = background->WorldRect().Center();
    const float sx = frame.scale.x != 0 ? frame.scale.x : 1, sy = frame.scale.y != 0 ? frame.scale.y : 1;
    // The screen distance is divided by the scale to get local units: 50 to the right at scale 2
    // adds 25.
    background->anchoredPosition.x += (point.x - centre.x) / sx;
    background->anchoredPosition.y += (point.y - centre.y) / sy;
    background->SetActive(true);
  }
  return point;
}

void FloatingJoystick::Released() {
  GameObject* background = background_.Get();
  if (!background) return;
  if (m_SnapToRest) background->anchoredPosition = rest_;
  background->SetActive(m_AlwaysVisible);
}

}  // namespace platform
