/*
 * Moves one property of an object towards a target a little on each Update. Fade, Scale and Move
 * go through MakeTween, which ends the running tween of the same property, then records the start
 * value and the clock time. Update turns the elapsed time into a fraction and Apply writes the
 * mixed value, until Finish or Kill ends the tween. Both set finished_, after which neither Update
 * nor Kill acts again.
 */
#include "platform/ui/tween.h"

#include <algorithm>

#include "platform/engine/clock.h"
#include "platform/engine/log.h"
#include "platform/engine/quoted.h"
#include "platform/ui/widgets.h"

namespace platform {

Tween* MakeTween(GameObject* object, Tween::Property property, Vec3 to, float seconds) {
  if (!object || object->IsDestroyed()) return nullptr;
  auto* group = object->GetComponent<CanvasGroup>();
  auto* graphic = group ? nullptr : object->GetComponent<Graphic>();
  if (property == Tween::Property::Opacity && !group && !graphic) {
    log::Error("tween: " + Quoted(object->Name()) + " has no CanvasGroup or Graphic to fade");
    return nullptr;
  }
  // Ended without completion, which leaves the property where it stands. The new tween reads its
  // start value from there, so a fade cut off at 0.4 goes on from 0.4 without a jump.
  for (Tween* running : object->GetComponents<Tween>())
    if (running->property_ == property) running->Kill();
  auto* t = object->AddComponent<Tween>();
  t->property_ = property;
  t->to_ = to;
  t->seconds_ = seconds;
  t->startTime_ = clock::Time();
  switch (property) {
    case Tween::Property::Opacity:
      t->group_ = group;
      t->graphic_ = graphic;
      t->from_.x = group ? group->alpha : graphic->color.a;
      break;
    case Tween::Property::Scale:
      t->from_ = object->localScale;
      break;
    case Tween::Property::Position:
      t->from_ = {object->anchoredPosition.x, object->anchoredPosition.y, 0};
      break;
  }
  return t;
}

Tween* Tween::OnComplete(std::function<void()> done) {
  done_ = std::move(done);
  return this;
}

float Tween::Progress() const {
  if (finished_ || seconds_ <= 0) return finished_ ? 1.0f : 0.0f;
  return std::clamp(static_cast<float>((clock::Time() - startTime_) / seconds_), 0.0f, 1.0f);
}

void Tween::Apply(float t) {
  auto mix = [t](float a, float b) { return a + (b - a) * t; };
  GameObject* o = Object();
  switch (property_) {
    case Property::Opacity:
      if (CanvasGroup* g = group_.Get())
        g->alpha = mix(from_.x, to_.x);
      else if (Graphic* g = graphic_.Get())
        g->color.a = mix(from_.x, to_.x);
      break;
    case Property::Scale:
      o->localScale = {mix(from_.x, to_.x), mix(from_.y, to_.y), mix(from_.z, to_.z)};
      break;
    case Property::Position:
      o->anchoredPosition = {mix(from_.x, to_.x), mix(from_.y, to_.y)};
      break;
  }
}

void Tween::Finish() {
  // Set before the completion runs, so a Kill called from inside it returns at once and cannot
  // finish the tween a second time.
  finished_ = true;
  Apply(1);
  Destroy(this);
  // Moved out first: the completion may start the next tween of this property.
  if (auto done = std::move(done_)) done();
}

void Tween::Kill(bool complete) {
  if (finished_ || IsDestroyed()) return;
  if (complete) {
    Finish();
    return;
  }
  finished_ = true;
  Destroy(this);
}

void Tween::Update() {
  if (finished_) return;
  if (property_ == Property::Opacity && !group_ && !graphic_) {
    Kill();  // what it faded is gone
    return;
  }
  // A duration of zero or less is done on the first Update and is never divided by. With 2 seconds
  // and 0.5 elapsed, t is 0.25, and a fade from 1 to 0 stands at 0.75.
  const float t = seconds_ > 0 ? static_cast<float>((clock::Time() - startTime_) / seconds_) : 1.0f;
  if (t >= 1) {
    Finish();
    return;
  }
  Apply(std::max(0.0f, t));
}

namespace tween {
Tween* Fade(GameObject* object, float alpha, float seconds) {
  return MakeTween(object, Tween::Property::Opacity, {alpha, 0, 0}, seconds);
}
Tween* Scale(GameObject* object, Vec3 scale, float seconds) {
  return MakeTween(object, Tween::Property::Scale, scale, seconds);
}
Tween* Move(GameObject* object, Vec2 position, float seconds) {
  return MakeTween(object, Tween::Property::Position, {position.x, position.y, 0}, seconds);
}
}  // namespace tween

}  // namespace platform
