#pragma once
#include <cstdint>
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/types.h"

namespace platform {

// World-space box with faces along the axes.
struct Bounds {
  Vec3 min, max;
};

struct RaycastHit;
namespace Physics {
// Every layer: what a query sees when no mask is given.
inline constexpr uint32_t kAllLayers = 0xffffffffu;
bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit* hit, uint32_t layerMask);
}  // namespace Physics

// A solid shape on its object: an axis-aligned box (floor tiles, walls, decorations) or an
// upright capsule (the hero, the enemies). Switching the component off takes it out of every
// query and collision. Template properties: "shape" ("box" or "capsule"), "center" [x, y, z]
// in the object's own axes, "size" [x, y, z] of the box, "radius" and "height" of the capsule,
// "static". A box follows its object's rotation by its bounding box, exact for the right-angle
// turns the level is built from; a capsule stays upright whatever its object's rotation.
// A static collider (the level's pieces) takes its place in the world when it is switched on or
// reshaped and is looked up through a grid from then on; its object is not to move (switch the
// collider off and on again if it must). Others are read where their objects stand now.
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
  bool IsStatic() const { return isStatic_; }
  void SetStatic(bool isStatic);

  Bounds WorldBounds() const;
  // Capsule: the end points of its axis segment in the world.
  void WorldSegment(Vec3& bottom, Vec3& top) const;

  // Those whose bounds may overlap `region`: the static ones the grid has there, and every other.
  static std::vector<Collider*> Near(const Bounds& region);

 protected:
  void Configure(const Properties& p) override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend struct ColliderIndex;
  friend bool Physics::Raycast(Vec3, Vec3, float, RaycastHit*, uint32_t);
  static bool RaycastAll(Vec3 origin, Vec3 unitDirection, float maxDistance, RaycastHit* hit, uint32_t layerMask);
  Bounds ComputeBounds() const;
  void Reshaped();
  bool indexed_ = false;
  bool isStatic_ = false;
  Bounds staticBounds_;
  uint64_t order_ = 0;  // when it was switched on: the earlier of two equally near hits wins
  uint32_t visited_ = 0;
  size_t slot_ = 0, movingSlot_ = 0;
  bool indexedStatic_ = false;  // static when it was switched on
};

struct RaycastHit {
  Collider* collider = nullptr;
  GameObject* object = nullptr;
  Vec3 point;
  float distance = 0;
};

// Queries against the enabled colliders whose objects' layers are in `layerMask` (bit n for
// layer n). Each reports the first collider crossed; a collider that contains the start point
// is not reported, so a ray from inside a character's capsule sees what lies beyond it.
namespace Physics {
bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit* hit = nullptr, uint32_t layerMask = kAllLayers);
bool Linecast(Vec3 start, Vec3 end, RaycastHit* hit = nullptr, uint32_t layerMask = kAllLayers);
}  // namespace Physics

}  // namespace platform
