/*
 * Answers ray and line queries by testing every active collider and keeping the nearest hit.
 * Colliders join a shared list in OnEnable and leave it in OnDisable, and Active filters that list
 * for each query. World shapes are computed from the object's placement on every call, so moving
 * an object needs no update here. Raycast normalizes the direction before the shape tests, which
 * rely on unit length, and drops colliders around the origin first.
 */
#include "platform/physics.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/properties.h"
#include "platform/registry.h"
#include "platform/transform3d.h"

namespace platform {
namespace {
std::vector<Collider*>& Registered() {
  static std::vector<Collider*> colliders;
  return colliders;
}

Vec3 Vec3Property(const Properties& p, std::string_view key, Vec3 fallback) {
  if (!p.Has(key)) return fallback;
  std::vector<double> v = p.Numbers(key);
  // A list of the wrong length is treated like a missing one, without a message.
  if (v.size() != 3) return fallback;
  return {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])};
}

bool Inside(const Bounds& b, Vec3 p) {
  // Strict on all faces: a point exactly on a face is outside, so a ray starting there can still
  // hit the box at distance 0.
  return p.x > b.min.x && p.x < b.max.x && p.y > b.min.y && p.y < b.max.y && p.z > b.min.z && p.z < b.max.z;
}

// Entry distance of the ray into the box, or none.
bool RayBox(Vec3 origin, Vec3 dir, const Bounds& b, float& t) {
  // Narrows the interval of distances at which the ray is between both faces of each axis; the ray
  // misses once it is empty. From x = -5 along +x, a box from -1 to 1 gives 4..6, so the entry is
  // 4. Starting tmin at 0 rules out boxes behind the origin.
  float tmin = 0, tmax = std::numeric_limits<float>::max();
  const float o[3] = {origin.x, origin.y, origin.z};
  const float d[3] = {dir.x, dir.y, dir.z};
  const float lo[3] = {b.min.x, b.min.y, b.min.z};
  const float hi[3] = {b.max.x, b.max.y, b.max.z};
  for (int i = 0; i < 3; ++i) {
    // Parallel to this pair of faces: dividing would blow up, and the ray is either between them
    // all the way or never.
    if (std::abs(d[i]) < 1e-12f) {
      if (o[i] < lo[i] || o[i] > hi[i]) return false;
      continue;
    }
    float t1 = (lo[i] - o[i]) / d[i], t2 = (hi[i] - o[i]) / d[i];
    if (t1 > t2) std::swap(t1, t2);
    tmin = std::max(tmin, t1);
    tmax = std::min(tmax, t2);
    if (tmin > tmax) return false;
  }
  t = tmin;
  return true;
}

bool RaySphere(Vec3 origin, Vec3 dir, Vec3 center, float r, float& t) {
  Vec3 oc = origin - center;
  // Solves t * t + 2 * b * t + c = 0 for a unit direction. A centre 5 ahead with radius 1 gives b
  // = -5, c = 24, h = 1 and a hit at 5 - 1 = 4.
  float b = Dot(oc, dir), c = Dot(oc, oc) - r * r;
  float h = b * b - c;
  if (h < 0) return false;
  float hit = -b - std::sqrt(h);
  // The near crossing lies behind the origin: the sphere is behind, or the origin is inside it.
  if (hit < 0) return false;
  t = hit;
  return true;
}

Vec3 ClosestOnSegment(Vec3 p, Vec3 a, Vec3 b) {
  Vec3 ab = b - a;
  float len2 = Dot(ab, ab);
  // Both ends coincide, so there is no direction to project on.
  if (len2 <= 0) return a;
  return a + ab * std::clamp(Dot(p - a, ab) / len2, 0.0f, 1.0f);
}

// Entry distance into the capsule around segment a-b; the origin lies outside it.
bool RayCapsule(Vec3 origin, Vec3 dir, Vec3 a, Vec3 b, float r, float& t) {
  float best = std::numeric_limits<float>::max();
  Vec3 ba = b - a, oa = origin - a;
  float baba = Dot(ba, ba), bard = Dot(ba, dir), baoa = Dot(ba, oa), rdoa = Dot(dir, oa), oaoa = Dot(oa, oa);
  float qa = baba - bard * bard;
  // The side is tested as an endless cylinder. qa approaches zero when the ray runs along the
  // axis; then only the end spheres can be entered.
  if (baba > 0 && qa > 1e-9f) {
    float qb = baba * rdoa - baoa * bard, qc = baba * oaoa - baoa * baoa - r * r * baba;
    float h = qb * qb - qa * qc;
    if (h >= 0) {
      float hit = (-qb - std::sqrt(h)) / qa;
      float y = baoa + hit * bard;
      // y is the hit's position along the axis scaled by its squared length, so 0..baba means
      // between the end points. Hits beyond them are left to the spheres.
      if (hit >= 0 && y > 0 && y < baba) best = hit;
    }
  }
  float s;
  if (RaySphere(origin, dir, a, r, s)) best = std::min(best, s);
  if (RaySphere(origin, dir, b, r, s)) best = std::min(best, s);
  if (best == std::numeric_limits<float>::max()) return false;
  t = best;
  return true;
}
}  // namespace

VARNHOLD_COMPONENT(Collider);

void Collider::SetBox(Vec3 c, Vec3 s) {
  shape = Shape::Box;
  center = c;
  size = s;
}

void Collider::SetCapsule(Vec3 c, float r, float h) {
  shape = Shape::Capsule;
  center = c;
  radius = r;
  height = h;
}

void Collider::Configure(const Properties& p) {
  // Unlike the other properties, a missing shape does not keep the current one: anything but
  // "capsule" selects the box.
  shape = p.String("shape", "box") == "capsule" ? Shape::Capsule : Shape::Box;
  center = Vec3Property(p, "center", center);
  size = Vec3Property(p, "size", size);
  radius = static_cast<float>(p.Number("radius", radius));
  height = static_cast<float>(p.Number("height", height));
}

void Collider::OnEnable() { Registered().push_back(this); }

void Collider::OnDisable() { std::erase(Registered(), this); }

std::vector<Collider*> Collider::Active() {
  std::vector<Collider*> out;
  out.reserve(Registered().size());
  for (Collider* c : Registered())
    if (c->IsActiveAndEnabled()) out.push_back(c);
  return out;
}

void Collider::WorldSegment(Vec3& bottom, Vec3& top) const {
  Vec3 c = Object()->Position() + Object()->Rotation() * center;
  // The caps take one radius at each end: height 2 and radius 0.5 leave 0.5 on each side of the
  // centre. A height below two radii collapses to a sphere.
  float half = std::max(height / 2 - radius, 0.0f);
  bottom = c - Vec3{0, half, 0};
  top = c + Vec3{0, half, 0};
}

Bounds Collider::WorldBounds() const {
  if (shape == Shape::Capsule) {
    Vec3 bottom, top;
    WorldSegment(bottom, top);
    return {bottom - Vec3{radius, radius, radius}, top + Vec3{radius, radius, radius}};
  }
  Quaternion q = Object()->Rotation();
  Vec3 c = Object()->Position() + q * center;
  Vec3 ax = q * Vec3{size.x / 2, 0, 0}, ay = q * Vec3{0, size.y / 2, 0}, az = q * Vec3{0, 0, size.z / 2};
  // Summing the absolute parts of the turned half-axes gives the enclosing box. A quarter turn
  // about y changes half sizes 2, 0.5, 1 into 1, 0.5, 2.
  Vec3 half{std::abs(ax.x) + std::abs(ay.x) + std::abs(az.x), std::abs(ax.y) + std::abs(ay.y) + std::abs(az.y),
            std::abs(ax.z) + std::abs(ay.z) + std::abs(az.z)};
  return {c - half, c + half};
}

namespace Physics {
bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit* hit) {
  Vec3 dir = Normalized(direction);
  if (Length(dir) == 0 || maxDistance < 0) return false;
  Collider* best = nullptr;
  float bestT = maxDistance;
  for (Collider* c : Collider::Active()) {
    float t;
    if (c->shape == Collider::Shape::Box) {
      Bounds b = c->WorldBounds();
      if (Inside(b, origin) || !RayBox(origin, dir, b, t)) continue;
    } else {
      Vec3 bottom, top;
      c->WorldSegment(bottom, top);
      // Also establishes what RayCapsule requires, an origin outside the capsule.
      if (Distance(origin, ClosestOnSegment(origin, bottom, top)) < c->radius) continue;
      if (!RayCapsule(origin, dir, bottom, top, c->radius, t)) continue;
    }
    // A hit exactly at maxDistance counts, but between equal distances the collider enabled first
    // stays.
    if (t <= bestT && (!best || t < bestT)) {
      best = c;
      bestT = t;
    }
  }
  if (!best) return false;
  if (hit) *hit = {best, best->Object(), origin + dir * bestT, bestT};
  return true;
}

// The end point itself is within reach. Equal points give no direction, hence no hit.
bool Linecast(Vec3 start, Vec3 end, RaycastHit* hit) {
  float length = Distance(start, end);
  if (length == 0) return false;
  return Raycast(start, end - start, length, hit);
}
}  // namespace Physics

}  // namespace platform
