/*
 * Moves an upright capsule through the colliders under gravity. Move adds to the fall speed, cuts
 * the frame's motion into short steps and passes each new position to Resolve, which pushes the
 * capsule out of whatever it overlaps and notes ground contact. The object is placed once, after
 * the last step.
 */
#include "platform/space/mover.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/clock.h"
#include "platform/engine/properties.h"
#include "platform/engine/registry.h"
#include "platform/engine/transform3d.h"
#include "platform/space/physics.h"

namespace platform {
namespace {
// Extra push beyond the overlap, so that rounding does not leave the shapes touching in the next
// pass.
constexpr float kSkin = 1e-4f;
constexpr int kPasses = 8;

struct Contact {
  Vec3 normal;
  float depth = 0;
};

// The capsule is the vertical segment x, z, y0..y1 with radius r.
bool AgainstBox(float x, float z, float y0, float y1, float r, const Bounds& b, Contact& out) {
  // Clamping finds the box point nearest to the axis. dy is zero while the vertical spans overlap,
  // so the push is then purely sideways.
  float cx = std::clamp(x, b.min.x, b.max.x), cz = std::clamp(z, b.min.z, b.max.z);
  float dy = 0;
  if (y1 < b.min.y) {
    dy = y1 - b.min.y;
  } else if (y0 > b.max.y) {
    dy = y0 - b.max.y;
  }
  Vec3 d{x - cx, dy, z - cz};
  float dist = Length(d);
  if (dist >= r) return false;
  if (dist > 1e-6f) {
    out = {d / dist, r - dist};
    return true;
  }
  // The axis runs through the box: out by the shortest way.
  const Contact ways[] = {
      {{1, 0, 0}, b.max.x - x + r}, {{-1, 0, 0}, x - b.min.x + r}, {{0, 0, 1}, b.max.z - z + r},
      {{0, 0, -1}, z - b.min.z + r}, {{0, 1, 0}, b.max.y - y0 + r}, {{0, -1, 0}, y1 - b.min.y + r},
  };
  // On equal depths the first entry wins, so sideways exits are preferred to up or down.
  out = *std::min_element(std::begin(ways), std::end(ways), [](const Contact& a, const Contact& c) { return a.depth < c.depth; });
  return true;
}

bool AgainstCapsule(float x, float z, float y0, float y1, float r, Vec3 otherBottom, Vec3 otherTop, float otherR, Contact& out) {
  float dy = 0;
  if (y1 < otherBottom.y) {
    dy = y1 - otherBottom.y;
  } else if (y0 > otherTop.y) {
    dy = y0 - otherTop.y;
  }
  Vec3 d{x - otherBottom.x, dy, z - otherBottom.z};
  float reach = r + otherR;
  float dist = Length(d);
  if (dist >= reach) return false;
  // Coinciding axes have no direction between them; +x is used so that the push is still defined.
  out = {dist > 1e-6f ? d / dist : Vec3{1, 0, 0}, reach - dist};
  return true;
}
}  // namespace

VARNHOLD_COMPONENT(CharacterMover);

void CharacterMover::Configure(const Properties& p) {
  if (std::vector<double> v = p.Numbers("center"); v.size() == 3) {
    center = {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])};
  }
  radius = static_cast<float>(p.Number("radius", radius));
  height = static_cast<float>(p.Number("height", height));
}

Vec3 CharacterMover::Resolve(Vec3 position) {
  float half = std::max(height / 2 - radius, 0.0f);
  // A push out of one collider can lead into another, so passes repeat until one finds no contact,
  // up to kPasses.
  for (int pass = 0; pass < kPasses; ++pass) {
    bool pushed = false;
    const Vec3 reach{radius + 0.1f, half + radius + 0.1f, radius + 0.1f};
    for (Collider* c : Collider::Near({position + center - reach, position + center + reach})) {
      if (c->Object() == Object()) continue;
      // Taken anew for each collider, because earlier pushes in this pass have moved the position.
      Vec3 mid = position + center;
      Contact contact;
      bool touching;
      if (c->shape == Collider::Shape::Box) {
        touching = AgainstBox(mid.x, mid.z, mid.y - half, mid.y + half, radius, c->WorldBounds(), contact);
      } else {
        Vec3 bottom, top;
        c->WorldSegment(bottom, top);
        touching = AgainstCapsule(mid.x, mid.z, mid.y - half, mid.y + half, radius, bottom, top, c->radius, contact);
      }
      if (!touching) continue;
      position += contact.normal * (contact.depth + kSkin);
      // Only normals within about 45 degrees of straight up count as ground; walls and ceilings do
      // not.
      if (contact.normal.y > 0.7f) grounded_ = true;
      pushed = true;
    }
    if (!pushed) break;
  }
  return position;
}

void CharacterMover::Move(Vec3 velocity) {
  float dt = static_cast<float>(clock::DeltaTime());
  // Without elapsed time the ground state and fall speed stay as they were.
  if (dt <= 0) return;
  fallSpeed_ += kGravity * dt;
  // The fall speed is subtracted, so positive values mean downward.
  Vec3 motion = (velocity - Vec3{0, fallSpeed_, 0}) * dt;
  // Steps short enough that nothing is passed through between two checks.
  int steps = std::max(1, static_cast<int>(std::ceil(Length(motion) / (radius * 0.5f))));
  Vec3 position = Object()->Position();
  // Cleared once for the whole move: ground met in any step counts, even if a later step leaves
  // it.
  grounded_ = false;
  // With radius 0.5 and a motion of 1.1, ceil(1.1 / 0.25) gives 5 steps of 0.22 each.
  for (int i = 0; i < steps; ++i) position = Resolve(position + motion / static_cast<float>(steps));
  if (grounded_) fallSpeed_ = 0;
  Object()->SetPosition(position);
}

}  // namespace platform
