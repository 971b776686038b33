/*
 * Keeps the enabled colliders in one shared index and answers ray and region queries against them.
 * Static colliders store their world bounds when they are added and are sorted into a ground-plane
 * grid, which is rebuilt on the next query after a change; moving ones are visited one by one with
 * their current pose. A ray goes from Linecast through Raycast, which normalises the direction, to
 * RaycastAll, which tests the moving colliders and then walks the grid. Ties and result order
 * follow the order of adding. Queries also write to the index and to the colliders' visit marks,
 * so they must not run at the same time.
 */
#include "platform/space/physics.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/properties.h"
#include "platform/engine/registry.h"
#include "platform/engine/transform3d.h"

namespace platform {

// The switched-on colliders: all of them, the moving ones apart, and a grid over the static ones
// in the ground plane, rebuilt on the first query after the static set changed.
struct ColliderIndex {
  std::vector<Collider*> all;
  std::vector<Collider*> moving;
  // Rises with each Add, so a collider that is switched off and on again moves to the end of the
  // order.
  uint64_t nextOrder = 1;
  // Number of the current query. A collider spanning several grid cells is stamped with it and so
  // handled once per query.
  uint32_t visit = 0;

  bool dirty = true;
  float cell = 2, originX = 0, originZ = 0;
  int width = 0, depth = 0;
  std::vector<std::vector<Collider*>> cells;

  // Unordered lists with each collider's place in them, so that the whole level leaving at the
  // end of a scene costs no search per collider.
  static void Put(std::vector<Collider*>& list, Collider* c, size_t& slot) {
    slot = list.size();
    list.push_back(c);
  }
  // Fills the gap with the last element and updates that element's stored slot; `member` says
  // which of the two slot fields belongs to this list. Removing the last element works too, as it
  // is assigned to itself and popped. The list order is lost, which is why sorting uses order_.
  static void Take(std::vector<Collider*>& list, size_t slot, size_t Collider::*member) {
    Collider* last = list.back();
    list[slot] = last;
    last->*member = slot;
    list.pop_back();
  }

  void Add(Collider* c) {
    c->order_ = nextOrder++;
    Put(all, c, c->slot_);
    // Records how the collider was filed, so that Remove takes it out of the same place even if
    // isStatic_ has changed since.
    c->indexedStatic_ = c->isStatic_;
    if (c->indexedStatic_) {
      // Fixed from here on: moving a static object does not update these bounds until it is
      // reshaped or added again.
      c->staticBounds_ = c->ComputeBounds();
      dirty = true;
    } else {
      Put(moving, c, c->movingSlot_);
    }
  }
  void Remove(Collider* c) {
    Take(all, c->slot_, &Collider::slot_);
    if (c->indexedStatic_) {
      // The grid still holds the removed pointer until it is rebuilt, so each query must call
      // Ready() before it reads the cells.
      dirty = true;
    } else {
      Take(moving, c->movingSlot_, &Collider::movingSlot_);
    }
  }

  static bool Earlier(const Collider* a, const Collider* b) { return a->order_ < b->order_; }

  uint32_t NextVisit() {
    // When the counter wraps to 0, all marks are cleared so that none left from long ago equals a
    // new number.
    if (++visit == 0) {
      for (Collider* c : all) c->visited_ = 0;
      visit = 1;
    }
    return visit;
  }

  // Both ends are inclusive, so bounds that touch a cell border count in the cell beyond it. With
  // an empty grid the upper ends are -1 and the result is false.
  bool CellRange(const Bounds& b, int& x0, int& x1, int& z0, int& z1) const {
    x0 = std::max(0, static_cast<int>(std::floor((b.min.x - originX) / cell)));
    z0 = std::max(0, static_cast<int>(std::floor((b.min.z - originZ) / cell)));
    x1 = std::min(width - 1, static_cast<int>(std::floor((b.max.x - originX) / cell)));
    z1 = std::min(depth - 1, static_cast<int>(std::floor((b.max.z - originZ) / cell)));
    return x0 <= x1 && z0 <= z1;
  }

  void Rebuild() {
    dirty = false;
    cells.clear();
    width = depth = 0;
    bool any = false;
    Bounds span;
    for (Collider* c : all) {
      if (!c->indexedStatic_) continue;
      const Bounds& b = c->staticBounds_;
      if (!any) span = b;
      span.min = {std::min(span.min.x, b.min.x), 0, std::min(span.min.z, b.min.z)};
      span.max = {std::max(span.max.x, b.max.x), 0, std::max(span.max.z, b.max.z)};
      any = true;
    }
    if (!any) return;
    originX = span.min.x;
    originZ = span.min.z;
    // Cells of one level cell, coarser only for a very wide scene.
    cell = std::max({2.0f, (span.max.x - span.min.x) / 1024, (span.max.z - span.min.z) / 1024});
    width = static_cast<int>((span.max.x - originX) / cell) + 1;
    depth = static_cast<int>((span.max.z - originZ) / cell) + 1;
    cells.assign(static_cast<size_t>(width) * static_cast<size_t>(depth), {});
    for (Collider* c : all) {
      int x0, x1, z0, z1;
      if (!c->indexedStatic_ || !CellRange(c->staticBounds_, x0, x1, z0, z1)) continue;
      // A collider is entered in every cell its bounds touch; the ray walk relies on this when it
      // stops early.
      for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) cells[static_cast<size_t>(z) * width + x].push_back(c);
    }
  }
  void Ready() {
    if (dirty) Rebuild();
  }
};

namespace {
ColliderIndex& Index() {
  static ColliderIndex index;
  return index;
}

// Falls back as a whole when the key is absent or does not hold exactly three numbers; there is no
// partial result.
Vec3 Vec3Property(const Properties& p, std::string_view key, Vec3 fallback) {
  if (!p.Has(key)) return fallback;
  std::vector<double> v = p.Numbers(key);
  if (v.size() != 3) return fallback;
  return {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])};
}

// Strict comparisons: a point on a face is not inside, so a ray that starts on a surface is still
// tested against that box.
bool Inside(const Bounds& b, Vec3 p) {
  return p.x > b.min.x && p.x < b.max.x && p.y > b.min.y && p.y < b.max.y && p.z > b.min.z && p.z < b.max.z;
}

// Entry distance of the ray into the box, or none.
bool RayBox(Vec3 origin, Vec3 dir, const Bounds& b, float& t) {
  // Narrows the range of distances within which the ray is between both faces of each axis; the
  // box is hit if something remains. For a box from 2 to 4 on x and a ray from 0 along x, the
  // range is 2 to 4 and the entry 2. Starting at 0 excludes what lies behind the origin.
  float tmin = 0, tmax = std::numeric_limits<float>::max();
  const float o[3] = {origin.x, origin.y, origin.z};
  const float d[3] = {dir.x, dir.y, dir.z};
  const float lo[3] = {b.min.x, b.min.y, b.min.z};
  const float hi[3] = {b.max.x, b.max.y, b.max.z};
  for (int i = 0; i < 3; ++i) {
    // Parallel to this pair of faces, so dividing would be meaningless; the origin just has to lie
    // between them.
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
  // Touching the box only at the start, on the way out of it (a line cast up from the floor it
  // stands on), crosses nothing; the tolerance takes in the rounding of a turned box's faces.
  if (tmax <= 1e-5f) return false;
  t = tmin;
  return true;
}

// Expects a direction of length 1, as the quadratic is solved without its leading coefficient. A
// centre 5 ahead with radius 1 gives b = -5, c = 24, h = 1 and a hit at 4. From inside, the nearer
// root is negative and nothing is reported.
bool RaySphere(Vec3 origin, Vec3 dir, Vec3 center, float r, float& t) {
  Vec3 oc = origin - center;
  float b = Dot(oc, dir), c = Dot(oc, oc) - r * r;
  float h = b * b - c;
  if (h < 0) return false;
  float hit = -b - std::sqrt(h);
  if (hit < 0) return false;
  t = hit;
  return true;
}

Vec3 ClosestOnSegment(Vec3 p, Vec3 a, Vec3 b) {
  Vec3 ab = b - a;
  float len2 = Dot(ab, ab);
  // Both ends coincide, as for a capsule no taller than its diameter; returning here avoids a
  // division by zero.
  if (len2 <= 0) return a;
  return a + ab * std::clamp(Dot(p - a, ab) / len2, 0.0f, 1.0f);
}

// Entry distance into the capsule around segment a-b; the origin lies outside it.
bool RayCapsule(Vec3 origin, Vec3 dir, Vec3 a, Vec3 b, float r, float& t) {
  float best = std::numeric_limits<float>::max();
  Vec3 ba = b - a, oa = origin - a;
  float baba = Dot(ba, ba), bard = Dot(ba, dir), baoa = Dot(ba, oa), rdoa = Dot(dir, oa), oaoa = Dot(oa, oa);
  // Close to zero when the ray runs along the axis. The side cannot then be the entry, and only
  // the end spheres are tested.
  float qa = baba - bard * bard;
  if (baba > 0 && qa > 1e-9f) {
    float qb = baba * rdoa - baoa * bard, qc = baba * oaoa - baoa * baoa - r * r * baba;
    float h = qb * qb - qa * qc;
    if (h >= 0) {
      float hit = (-qb - std::sqrt(h)) / qa;
      // Position of the hit along the axis, scaled by the squared length, so 0 to baba spans the
      // segment. Outside it the endless cylinder was hit beyond the capsule's side, and the
      // spheres decide.
      float y = baoa + hit * bard;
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
  // Last, because it recomputes the bounds from the fields set above.
  Reshaped();
}

void Collider::SetCapsule(Vec3 c, float r, float h) {
  shape = Shape::Capsule;
  center = c;
  radius = r;
  height = h;
  Reshaped();
}

// The flag changes between the two calls because Add files the collider by it. Being added again
// also gives it a new place in the order.
void Collider::SetStatic(bool isStatic) {
  if (isStatic == isStatic_) return;
  if (indexed_) Index().Remove(this);
  isStatic_ = isStatic;
  if (indexed_) Index().Add(this);
}

// Only filed static colliders keep stored bounds. The others have theirs computed on demand, or on
// being enabled.
void Collider::Reshaped() {
  if (!indexed_ || !indexedStatic_) return;
  staticBounds_ = ComputeBounds();
  Index().dirty = true;
}

void Collider::Configure(const Properties& p) {
  shape = p.String("shape", "box") == "capsule" ? Shape::Capsule : Shape::Box;
  center = Vec3Property(p, "center", center);
  size = Vec3Property(p, "size", size);
  radius = static_cast<float>(p.Number("radius", radius));
  height = static_cast<float>(p.Number("height", height));
  isStatic_ = p.Bool("static", isStatic_);
}

void Collider::OnEnable() {
  Index().Add(this);
  indexed_ = true;
}

void Collider::OnDisable() {
  Index().Remove(this);
  indexed_ = false;
}

// Moving colliders are returned without comparing them to the region, and static ones by their
// bounds alone, so the caller still has to make the exact test.
std::vector<Collider*> Collider::Near(const Bounds& region) {
  ColliderIndex& index = Index();
  index.Ready();
  std::vector<Collider*> out;
  for (Collider* c : index.moving)
    if (c->IsActiveAndEnabled()) out.push_back(c);
  int x0, x1, z0, z1;
  if (index.CellRange(region, x0, x1, z0, z1)) {
    const uint32_t visit = index.NextVisit();
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x)
        for (Collider* c : index.cells[static_cast<size_t>(z) * index.width + x]) {
          if (c->visited_ == visit) continue;
          c->visited_ = visit;
          const Bounds& b = c->staticBounds_;
          bool overlaps = b.min.x <= region.max.x && b.max.x >= region.min.x && b.min.y <= region.max.y &&
                          b.max.y >= region.min.y && b.min.z <= region.max.z && b.max.z >= region.min.z;
          if (overlaps && c->IsActiveAndEnabled()) out.push_back(c);
        }
  }
  // Restores a repeatable order, which neither the moving list nor the grid walk provides.
  std::sort(out.begin(), out.end(), ColliderIndex::Earlier);
  return out;
}

void Collider::WorldSegment(Vec3& bottom, Vec3& top) const {
  Vec3 c = Object()->Position() + Object()->Rotation() * center;
  // Height includes the round ends: height 2 and radius 0.5 give a segment reaching 0.5 up and
  // down. At a height of twice the radius or less it shrinks to a point and the capsule to a
  // sphere. The object's rotation turns only the centre's offset.
  float half = std::max(height / 2 - radius, 0.0f);
  bottom = c - Vec3{0, half, 0};
  top = c + Vec3{0, half, 0};
}

Bounds Collider::WorldBounds() const { return indexed_ && indexedStatic_ ? staticBounds_ : ComputeBounds(); }

Bounds Collider::ComputeBounds() const {
  if (shape == Shape::Capsule) {
    Vec3 bottom, top;
    WorldSegment(bottom, top);
    return {bottom - Vec3{radius, radius, radius}, top + Vec3{radius, radius, radius}};
  }
  Quaternion q = Object()->Rotation();
  Vec3 c = Object()->Position() + q * center;
  Vec3 ax = q * Vec3{size.x / 2, 0, 0}, ay = q * Vec3{0, size.y / 2, 0}, az = q * Vec3{0, 0, size.z / 2};
  // Adds the absolute shares of the three turned half axes on each world axis. A cube of side 2
  // turned by 45 degrees about y reaches about 1.41 in x and z instead of 1.
  Vec3 half{std::abs(ax.x) + std::abs(ay.x) + std::abs(az.x), std::abs(ax.y) + std::abs(ay.y) + std::abs(az.y),
            std::abs(ax.z) + std::abs(ay.z) + std::abs(az.z)};
  return {c - half, c + half};
}

namespace {
struct Nearest {
  Collider* collider = nullptr;
  float t = 0;
};

// The ray against one collider, kept when it is nearer than the best so far (on a tie, the one
// switched on first).
void Consider(Collider* c, Vec3 origin, Vec3 dir, float maxDistance, uint32_t layerMask, Nearest& best) {
  // Bit n of the mask admits layer n.
  if (!c->IsActiveAndEnabled() || !((layerMask >> c->Object()->Layer()) & 1u)) return;
  float t;
  if (c->shape == Collider::Shape::Box) {
    Bounds b = c->WorldBounds();
    // Boxes are tested by their world-axis bounds, also when turned. A ray starting inside gets no
    // hit from that box.
    if (Inside(b, origin) || !RayBox(origin, dir, b, t)) return;
  } else {
    Vec3 bottom, top;
    c->WorldSegment(bottom, top);
    // Starting inside gives no hit, and this check also provides what RayCapsule requires of its
    // origin.
    if (Distance(origin, ClosestOnSegment(origin, bottom, top)) < c->radius) return;
    if (!RayCapsule(origin, dir, bottom, top, c->radius, t)) return;
  }
  if (t > maxDistance) return;
  if (!best.collider || t < best.t || (t == best.t && ColliderIndex::Earlier(c, best.collider))) best = {c, t};
}
}  // namespace

bool Collider::RaycastAll(Vec3 origin, Vec3 dir, float maxDistance, RaycastHit* hit, uint32_t layerMask) {
  ColliderIndex& index = Index();
  index.Ready();
  Nearest best;
  // The moving colliders come first, so a near hit among them can cut the grid walk short.
  for (Collider* c : index.moving) Consider(c, origin, dir, maxDistance, layerMask, best);
  if (index.width > 0) {
    // The grid cells under the ray, nearest first, until a hit lies before the next cell.
    const float cell = index.cell;
    const float ox = (origin.x - index.originX) / cell, oz = (origin.z - index.originZ) / cell;
    const float dx = dir.x / cell, dz = dir.z / cell;  // cells per unit of distance
    float t0 = 0, t1 = maxDistance;
    // Limits t0 to t1 to the stretch of the ray above the grid. A ray parallel to the axis either
    // lies within its extent for the whole length or misses it.
    auto clip = [&](float o, float d, float count) {
      if (std::abs(d) < 1e-12f) return o >= 0 && o <= count;
      float a = (0 - o) / d, b = (count - o) / d;
      if (a > b) std::swap(a, b);
      t0 = std::max(t0, a);
      t1 = std::min(t1, b);
      return t0 <= t1;
    };
    if (clip(ox, dx, static_cast<float>(index.width)) && clip(oz, dz, static_cast<float>(index.depth))) {
      // The clamp is for entry on the far edge, where the floor yields one past the last cell.
      int x = std::clamp(static_cast<int>(std::floor(ox + dx * t0)), 0, index.width - 1);
      int z = std::clamp(static_cast<int>(std::floor(oz + dz * t0)), 0, index.depth - 1);
      const int stepX = dx > 0 ? 1 : -1, stepZ = dz > 0 ? 1 : -1;
      constexpr float kNever = std::numeric_limits<float>::max();
      const float deltaX = std::abs(dx) > 1e-12f ? 1 / std::abs(dx) : kNever;
      const float deltaZ = std::abs(dz) > 1e-12f ? 1 / std::abs(dz) : kNever;
      // Distance to the first border ahead: the cell's far side when moving up the axis, its near
      // side when moving down.
      float nextX = std::abs(dx) > 1e-12f ? ((dx > 0 ? x + 1 : x) - ox) / dx : kNever;
      float nextZ = std::abs(dz) > 1e-12f ? ((dz > 0 ? z + 1 : z) - oz) / dz : kNever;
      const uint32_t visit = index.NextVisit();
      float enter = t0;
      while (x >= 0 && z >= 0 && x < index.width && z < index.depth && enter <= t1) {
        // Whatever the remaining cells add is entered at this distance or later, so a closer hit
        // is final. An equal distance goes on, leaving the tie to Consider.
        if (best.collider && best.t < enter) break;
        for (Collider* c : index.cells[static_cast<size_t>(z) * index.width + x]) {
          if (c->visited_ == visit) continue;
          c->visited_ = visit;
          Consider(c, origin, dir, maxDistance, layerMask, best);
        }
        if (nextX < nextZ) {
          enter = nextX;
          nextX += deltaX;
          x += stepX;
        } else {
          enter = nextZ;
          nextZ += deltaZ;
          z += stepZ;
        }
      }
    }
  }
  if (!best.collider) return false;
  if (hit) *hit = {best.collider, best.collider->Object(), origin + dir * best.t, best.t};
  return true;
}

namespace Physics {
bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit* hit, uint32_t layerMask) {
  Vec3 dir = Normalized(direction);
  // Without a direction there is nothing to cast. Past this point the direction has length 1, so
  // the hit's distance is in world units.
  if (Length(dir) == 0 || maxDistance < 0) return false;
  return Collider::RaycastAll(origin, dir, maxDistance, hit, layerMask);
}

bool Linecast(Vec3 start, Vec3 end, RaycastHit* hit, uint32_t layerMask) {
  float length = Distance(start, end);
  if (length == 0) return false;
  // The segment's length is the limit, so a collider beyond `end` is not reported.
  return Raycast(start, end - start, length, hit, layerMask);
}
}  // namespace Physics

}  // namespace platform
