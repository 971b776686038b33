#pragma once
#include "platform/engine/object.h"
#include "platform/engine/types.h"

namespace platform {

class Collider;

// Moves its object as an upright capsule through the enabled colliders: a velocity per second,
// gravity while it does not stand on something, and sliding along whatever it meets (it is
// pushed out along the contact, so the part of the motion along the surface remains). Colliders
// on its own object are not in its way. Template properties: "center" [x, y, z] (the capsule's
// middle from the object's position; the capsule stays upright), "radius", "height".
class CharacterMover : public Component {
 public:
  static constexpr float kGravity = 9.81f;
  Vec3 center{0, 1, 0};
  float radius = 0.5f;
  float height = 2;

  // One frame's move: `velocity` times the frame time plus the fall; the object's position
  // holds the result.
  void Move(Vec3 velocity);
  bool IsGrounded() const { return grounded_; }

 protected:
  void Configure(const Properties& p) override;

 private:
  // Pushes the capsule at `position` (the object's) out of everything it overlaps.
  Vec3 Resolve(Vec3 position);
  float fallSpeed_ = 0;
  bool grounded_ = false;
};

}  // namespace platform
