#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/types.h"

namespace platform::input {

enum class TouchPhase { Began, Moved, Stationary, Ended };
struct Touch {
  int id = 0;
  Vec2 position;
  TouchPhase phase = TouchPhase::Began;
};

// Injection (the device layer on a phone, the driver and tests headless). Points are in the
// canvas's reference resolution. Events queue up and reach the scene in the next frame's
// input phase, in order.
void TouchDown(Vec2 position, int id = 0);
void TouchMove(Vec2 position, int id = 0);
void TouchUp(Vec2 position, int id = 0);
void Tap(Vec2 position, int id = 0);  // down and up in the same frame
void SetBackKey(bool held);           // the Android back key (Escape)
// A mouse wheel over a point: the scroll view there moves its content by `delta` (screen
// units, as a finger would).
void Scroll(Vec2 position, Vec2 delta);
// The keyboard, for the focused input field (see InputField): typed text, the erase key and
// Enter, which ends the edit.
void TypeText(std::string_view text);
void EraseCharacter();
void SubmitText();
void SetStick(Vec2 axes);             // the on-screen stick, each axis from -1 to 1

// Reading, during a frame.
size_t TouchCount();
Touch GetTouch(size_t index);
bool BackKeyHeld();
Vec2 Stick();
// Where the primary pointer (finger 0) went down in this frame, when it did; a tap counts too.
std::optional<Vec2> PrimaryDown();
// The same, for the 3D scene behind the screen: none when the screen took that touch (see
// widgets::ScreenTakes), so a tap on a button or panel does not also reach what lies behind.
std::optional<Vec2> PrimaryDownInScene();

void Reset();

namespace detail {
void ProcessEvents();
void EndFrame();
}  // namespace detail

}  // namespace platform::input
