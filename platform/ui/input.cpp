#include "platform/ui/input.h"

#include <algorithm>
#include <map>
#include <vector>

#include "platform/engine/object.h"
#include "platform/ui/widgets.h"

namespace platform::input {
namespace {
struct Event {
  enum class Kind { Down, Move, Up, Scroll, Type, Erase, Submit };
  Kind kind;
  Vec2 position;
  int id = 0;
  Vec2 delta{};
  std::string text{};
};
// A finger that is down: the control it went down on and what a drag of it moves.
struct Press {
  Ref<Component> control;
  Ref<Component> drag;
  Vec2 down, last;
  bool dragging = false;
};
// How far a finger moves before it drags instead of tapping.
constexpr float kDragThreshold = 10;

struct State {
  std::vector<Event> queue;
  std::vector<Touch> touches;
  std::map<int, Press> pressed;
  bool back = false;
  Vec2 stick;
  std::optional<Vec2> primaryDown;  // this frame's
  bool primaryDownTaken = false;    // by the screen
};
State& S() {
  static State s;
  return s;
}

Touch* Find(int id) {
  for (auto& t : S().touches)
    if (t.id == id && t.phase != TouchPhase::Ended) return &t;
  return nullptr;
}

// Past the threshold the finger drags: the control it went down on is let go without a click.
void MoveDrag(Press& press, Vec2 position) {
  if (!press.dragging) {
    const float dx = position.x - press.down.x, dy = position.y - press.down.y;
    if (!press.drag || dx * dx + dy * dy < kDragThreshold * kDragThreshold) return;
    press.dragging = true;
    if (Component* control = press.control.Get(); control && control != press.drag.Get())
      control->OnPointerUp({position, {}});
    press.control = {};
    if (Component* d = press.drag.Get()) d->OnBeginDrag({press.down, {}});
  }
  const Vec2 delta{position.x - press.last.x, position.y - press.last.y};
  press.last = position;
  if (Component* d = press.drag.Get(); d && (delta.x != 0 || delta.y != 0)) d->OnDrag({position, delta});
}

void Handle(const Event& e) {
  State& s = S();
  const PointerEvent pe{e.position, {}};
  switch (e.kind) {
    case Event::Kind::Down: {
      if (Touch* t = Find(e.id)) t->phase = TouchPhase::Ended;  // a lost up: end the old finger
      if (auto old = s.pressed.find(e.id); old != s.pressed.end() && old->second.dragging)
        if (Component* d = old->second.drag.Get()) d->OnEndDrag(pe);
      s.touches.push_back({e.id, e.position, TouchPhase::Began});
      // Asked before any control reacts: what the tap opens or closes does not change it.
      if (e.id == 0 && !s.primaryDown) {
        s.primaryDown = e.position;
        s.primaryDownTaken = widgets::ScreenTakes(e.position);
      }
      Component* target = widgets::PointerTargetAt(e.position);
      if (InputField* focused = InputField::Focused(); focused && focused != target) focused->EndEdit();
      s.pressed[e.id] = {target, widgets::DragTargetAt(e.position), e.position, e.position, false};
      if (target) target->OnPointerDown(pe);
      break;
    }
    case Event::Kind::Move:
      if (Touch* t = Find(e.id)) {
        t->position = e.position;
        if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
      }
      if (auto it = s.pressed.find(e.id); it != s.pressed.end()) MoveDrag(it->second, e.position);
      break;
    case Event::Kind::Up: {
      if (Touch* t = Find(e.id)) {
        t->position = e.position;
        t->phase = TouchPhase::Ended;
      }
      auto it = s.pressed.find(e.id);
      if (it == s.pressed.end()) break;
      Press press = it->second;
      s.pressed.erase(it);
      MoveDrag(press, e.position);
      if (press.dragging) {
        if (Component* d = press.drag.Get()) d->OnEndDrag(pe);
        break;
      }
      Ref<Component> pressed = press.control;
      if (!pressed) break;
      pressed->OnPointerUp(pe);
      // A click needs the finger to come up on the control it went down on.
      if (Component* c = pressed.Get(); c && widgets::PointerTargetAt(e.position) == c) c->OnPointerClick(pe);
      break;
    }
    case Event::Kind::Scroll:
      for (GameObject* o = widgets::HitTest(e.position); o; o = o->Parent())
        if (auto* view = o->GetComponent<ScrollRect>(); view && view->IsActiveAndEnabled()) {
          // A wheel turned on a list that only goes across moves it across.
          Vec2 delta = e.delta;
          if (view->horizontal && !view->vertical && delta.x == 0) delta = {delta.y, 0};
          view->ScrollBy(delta);
          break;
        }
      break;
    case Event::Kind::Type:
      if (InputField* f = InputField::Focused()) f->TypeWhileFocused(e.text);
      break;
    case Event::Kind::Erase:
      if (InputField* f = InputField::Focused()) f->EraseLastCharacter();
      break;
    case Event::Kind::Submit:
      if (InputField* f = InputField::Focused()) f->EndEdit();
      break;
  }
}
}  // namespace

void TouchDown(Vec2 position, int id) { S().queue.push_back({Event::Kind::Down, position, id}); }
void TouchMove(Vec2 position, int id) { S().queue.push_back({Event::Kind::Move, position, id}); }
void TouchUp(Vec2 position, int id) { S().queue.push_back({Event::Kind::Up, position, id}); }
void Tap(Vec2 position, int id) {
  TouchDown(position, id);
  TouchUp(position, id);
}
void SetBackKey(bool held) { S().back = held; }
void Scroll(Vec2 position, Vec2 delta) { S().queue.push_back({Event::Kind::Scroll, position, 0, delta}); }
void TypeText(std::string_view text) { S().queue.push_back({Event::Kind::Type, {}, 0, {}, std::string(text)}); }
void EraseCharacter() { S().queue.push_back({Event::Kind::Erase, {}}); }
void SubmitText() { S().queue.push_back({Event::Kind::Submit, {}}); }
void SetStick(Vec2 axes) { S().stick = {std::clamp(axes.x, -1.0f, 1.0f), std::clamp(axes.y, -1.0f, 1.0f)}; }

size_t TouchCount() { return S().touches.size(); }
Touch GetTouch(size_t index) { return index < S().touches.size() ? S().touches[index] : Touch{}; }
bool BackKeyHeld() { return S().back; }
Vec2 Stick() { return S().stick; }
std::optional<Vec2> PrimaryDown() { return S().primaryDown; }
std::optional<Vec2> PrimaryDownInScene() { return S().primaryDownTaken ? std::nullopt : S().primaryDown; }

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
  S().primaryDownTaken = false;
  auto& touches = S().touches;
  std::erase_if(touches, [](const Touch& t) { return t.phase == TouchPhase::Ended; });
  for (auto& t : touches) t.phase = TouchPhase::Stationary;
}
}  // namespace detail

}  // namespace platform::input
