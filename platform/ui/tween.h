#pragma once
#include <functional>

#include "platform/engine/object.h"
#include "platform/engine/types.h"

namespace platform {

class CanvasGroup;
class Graphic;

// Drives one property of its object from where it is now to a target over game time, then
// calls its completion and leaves. It lives on the object, so it ends with it, silently. A new
// tween of the same property on the same object replaces the running one (which then ends
// without completion). Made with the functions of `tween`.
class Tween : public Component {
 public:
  enum class Property { Opacity, Scale, Position };
  Property GetProperty() const { return property_; }
  // Called once when the target is reached (not when the tween is replaced or its object goes).
  Tween* OnComplete(std::function<void()> done);
  // Ends now; with `complete` the target is set and the completion called first.
  void Kill(bool complete = false);
  // 0 at the start, 1 at the end.
  float Progress() const;

 protected:
  void Update() override;

 private:
  friend Tween* MakeTween(GameObject*, Property, Vec3, float);
  void Apply(float t);
  void Finish();
  Property property_ = Property::Opacity;
  Vec3 from_, to_;
  double startTime_ = 0;
  float seconds_ = 0;
  Ref<CanvasGroup> group_;
  Ref<Graphic> graphic_;
  std::function<void()> done_;
  bool finished_ = false;
};

namespace tween {
// The opacity of the object's CanvasGroup when it has one, else of its Graphic's colour; none
// (and an error line) when it has neither.
Tween* Fade(GameObject* object, float alpha, float seconds);
Tween* Scale(GameObject* object, Vec3 scale, float seconds);
// The anchored position.
Tween* Move(GameObject* object, Vec2 position, float seconds);
}  // namespace tween

}  // namespace platform
