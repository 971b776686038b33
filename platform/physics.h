#pragma once
#include <vector>

#include "platform/object.h"
#include "platform/types.h"

namespace platform {

// World-space box with faces along the axes.
struct Bounds {
  Vec3 min, max;
};

// A solid shape on its object: an axis-aligned box (floor tiles, walls, decorations) or an
// upright capsule (the hero, the enemies). Switching the component off takes it out of every
// query and collision. Template properties: "shape" ("box" or "capsule"), "center" [x, y, z]
// in the object's own axes, "size" [x, y, z] of the box, "radius" and "height" of the capsule.
// A box follows its object's rotation by its bounding box, exact for the right-angle turns the
// level is built from; a capsule stays upright whatever its object's rotation.
class Collider : public Component {
 public:
  enum class Shape { Box, Capsule };
  Shape shape = Shape::Box;
  Vec3 center;
  Vec3 size{1, 1, 1};
  float radius = 0.5f;
  float height = 2;  // end to end, the round caps included

  void SetBox(Vec3 center, Vec3 size);
  void SetCapsule(Vec3 center, float radius, float height);

  Bounds WorldBounds() const;
  // Capsule: the end points of its axis segment in the world.
  void WorldSegment(Vec3& bottom, Vec3& top) const;

  // Every collider on an active object and switched on, in the order they were switched on.
  static std::vector<Collider*> Active();

 protected:
  void Configure(const Properties& p) override;
  void OnEnable() override;
  void OnDisable() override;
};

struct RaycastHit {
  Collider* collider = nullptr;
  GameObject* object = nullptr;
  Vec3 point;
  float distance = 0;
};

// Queries against the enabled colliders. Each reports the first collider crossed; a collider
// that contains the start point is not reported, so a ray from inside a character's capsule
// sees what lies beyond it.
namespace Physics {
bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit* hit = nullptr);
bool Linecast(Vec3 start, Vec3 end, RaycastHit* hit = nullptr);
}  // namespace Physics

}  // namespace platform
