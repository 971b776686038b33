/*
 * Queues injected touches and turns them, once a frame, into a touch list and pointer calls on
 * controls. ProcessEvents replays the queue in order through Handle, and the touches then stay
 * readable until EndFrame drops the ended ones. The back key and the stick bypass the queue and
 * change at once.
 */
#include "platform/input.h"

#include <algorithm>
#include <map>
#include <vector>

#include "platform/object.h"
#include "platform/widgets.h"

namespace platform::input {
namespace {
struct Event {
  enum class Kind { Down, Move, Up };
  Kind kind;
  Vec2 position;
  int id;
};
struct State {
  std::vector<Event> queue;
  std::vector<Touch> touches;
  std::map<int, Ref<Component>> pressed;  // the control each finger went down on
  bool back = false;
  Vec2 stick;
  std::optional<Vec2> primaryDown;  // this frame's
};
State& S() {
  static State s;
  return s;
}

// Skips ended touches, which stay listed until EndFrame, because the same id may go down again
// within the frame.
Touch* Find(int id) {
  for (auto& t : S().touches)
    if (t.id == id && t.phase != TouchPhase::Ended) return &t;
  return nullptr;
}

void Handle(const Event& e) {
  State& s = S();
  const PointerEvent pe{e.position};
  switch (e.kind) {
    case Event::Kind::Down: {
      if (Touch* t = Find(e.id)) t->phase = TouchPhase::Ended;  // a lost up: end the old finger
      s.touches.push_back({e.id, e.position, TouchPhase::Began});
      // The first press of id 0 in a frame wins; later ones leave it as it is.
      if (e.id == 0 && !s.primaryDown) s.primaryDown = e.position;
      Component* target = widgets::PointerTargetAt(e.position);
      s.pressed[e.id] = target;
      if (target) target->OnPointerDown(pe);
      break;
    }
    case Event::Kind::Move:
      if (Touch* t = Find(e.id)) {
        t->position = e.position;
        // A finger that went down this frame stays Began even if it moves, so code reading touches
        // later in the frame still sees the press.
        if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
      }
      break;
    case Event::Kind::Up: {
      if (Touch* t = Find(e.id)) {
        t->position = e.position;
        t->phase = TouchPhase::Ended;
      }
      Ref<Component> pressed = s.pressed[e.id];
      // Erased before the handlers run, whether or not a control was hit.
      s.pressed.erase(e.id);
      if (!pressed) break;
      pressed->OnPointerUp(pe);
      // A click needs the finger to come up on the control it went down on.
      if (Component* c = pressed.Get(); c && widgets::PointerTargetAt(e.position) == c) c->OnPointerClick(pe);
      break;
    }
  }
}
}  // namespace

void TouchDown(Vec2 position, int id) { S().queue.push_back({Event::Kind::Down, position, id}); }
void TouchMove(Vec2 position, int id) { S().queue.push_back({Event::Kind::Move, position, id}); }
void TouchUp(Vec2 position, int id) { S().queue.push_back({Event::Kind::Up, position, id}); }
// Both events are handled in the same frame, so its later phases see this touch already as Ended.
void Tap(Vec2 position, int id) {
  TouchDown(position, id);
  TouchUp(position, id);
}
void SetBackKey(bool held) { S().back = held; }
void SetStick(Vec2 axes) { S().stick = {std::clamp(axes.x, -1.0f, 1.0f), std::clamp(axes.y, -1.0f, 1.0f)}; }

size_t TouchCount() { return S().touches.size(); }
// An index past the end gives a default touch.
Touch GetTouch(size_t index) { return index < S().touches.size() ? S().touches[index] : Touch{}; }
bool BackKeyHeld() { return S().back; }
Vec2 Stick() { return S().stick; }
std::optional<Vec2> PrimaryDown() { return S().primaryDown; }

void Reset() { S() = State{}; }

namespace detail {
void ProcessEvents() {
  // Listeners may inject more input; that waits for the next frame.
  std::vector<Event> events = std::move(S().queue);
  S().queue.clear();
  for (const Event& e : events) Handle(e);
}

void EndFrame() {
  S().primaryDown.reset();
  auto& touches = S().touches;
  std::erase_if(touches, [](const Touch& t) { return t.phase == TouchPhase::Ended; });
  // Remaining fingers start the next frame as Stationary and need a new move event to read as
  // Moved.
  for (auto& t : touches) t.phase = TouchPhase::Stationary;
}
}  // namespace detail

}  // namespace platform::input
