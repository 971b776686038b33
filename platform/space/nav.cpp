/*
 * Turns the bounds of the level's colliders into a grid of walkable squares, finds paths over it
 * and moves agents along the resulting corners. Build must run before any query: it makes its grid
 * the current one, fills open_ and derives the regions from it. FindPath tries the straight line
 * first, then a search over regions that marks a corridor, then A* over the fine cells inside it,
 * and finally drops corners by sight checks. Each agent's Update reads the current grid, replans
 * when needed and uses up its corners from the front. The searches write to mutable scratch
 * arrays, so even const path queries on one grid must not run at the same time.
 */
#include "platform/space/nav.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>

#include "platform/engine/clock.h"
#include "platform/engine/properties.h"
#include "platform/engine/registry.h"
#include "platform/engine/scene.h"
#include "platform/engine/transform3d.h"
#include "platform/space/physics.h"

namespace platform {
namespace {
// A function-local static is constructed on first use, so it does not depend on the initialisation
// order of other translation units.
Ref<NavGrid>& CurrentGrid() {
  static Ref<NavGrid> grid;
  return grid;
}

// Walks depth first, an object before its children. A disabled collider drops out alone; the
// children of its object are still visited.
void CollectColliders(GameObject* object, std::vector<Collider*>& out) {
  for (Collider* c : object->GetComponents<Collider>())
    if (c->IsActiveAndEnabled()) out.push_back(c);
  for (size_t i = 0; i < object->ChildCount(); ++i) CollectColliders(object->Child(i), out);
}

// Several roots may share the name and all of them contribute. Without a match the list is empty,
// which Build takes as "no such group".
std::vector<Collider*> CollidersUnder(const char* rootName) {
  std::vector<Collider*> out;
  for (GameObject* root : RootObjects())
    if (root->Name() == rootName && !root->IsDestroyed()) CollectColliders(root, out);
  return out;
}

// Distance in the ground plane. Leaving height out lets a corner count as reached although its y
// differs from the agent's.
float Horizontal(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// The square root of two: the length of a diagonal step when a straight one costs 1.
constexpr float kDiagonal = 1.41421356f;

// With std::greater the smallest f is on top; ties go to the smaller h, then to the smaller index,
// so equal inputs give the same path. Entries are not changed in place: a cheaper way pushes a
// second entry, and the outdated one is skipped when it surfaces already closed.
struct OpenEntry {
  float f;
  float h;
  int index;
  bool operator>(const OpenEntry& o) const {
    if (f != o.f) return f > o.f;
    if (h != o.h) return h > o.h;
    return index > o.index;
  }
};
using OpenList = std::priority_queue<OpenEntry, std::vector<OpenEntry>, std::greater<OpenEntry>>;

// Cost over an empty grid with eight directions: for offsets 5 and 2 that is 3 straight steps plus
// 2 diagonal ones, about 5.83. Obstacles can only lengthen the way, so it does not overestimate,
// which A* needs to find a shortest path.
float Octile(int x0, int z0, int x1, int z1) {
  int dx = std::abs(x0 - x1), dz = std::abs(z0 - z1);
  return static_cast<float>(std::max(dx, dz) - std::min(dx, dz)) + kDiagonal * static_cast<float>(std::min(dx, dz));
}
}  // namespace

VARNHOLD_COMPONENT(NavGrid);
VARNHOLD_COMPONENT(NavAgent);

// ---- NavGrid ----

void NavGrid::Configure(const Properties& p) {
  cellSize = static_cast<float>(p.Number("cellSize", cellSize));
  // At least 1, because Fine() divides by it and BuildRegions uses it as a loop stride.
  divisions = std::max(1, static_cast<int>(p.Number("divisions", divisions)));
  agentRadius = static_cast<float>(p.Number("agentRadius", agentRadius));
  agentHeight = static_cast<float>(p.Number("agentHeight", agentHeight));
}

// Only the current grid clears the reference; an older grid destroyed after its successor was
// built leaves the successor in place.
void NavGrid::OnDestroy() {
  if (CurrentGrid() == Ref<NavGrid>(this)) CurrentGrid() = {};
}

NavGrid* NavGrid::Current() { return CurrentGrid().Get(); }

void NavGrid::Build() {
  CurrentGrid() = this;
  // Reset before the early return below, so a level without floors leaves IsBuilt() false instead
  // of keeping the previous layout.
  width_ = height_ = 0;
  open_.clear();
  std::vector<Bounds> floors;
  for (Collider* c : CollidersUnder("Floor")) floors.push_back(c->WorldBounds());
  if (floors.empty()) return;
  const float fine = Fine();
  float minX = floors[0].min.x, minZ = floors[0].min.z, maxX = floors[0].max.x, maxZ = floors[0].max.z;
  for (const Bounds& b : floors) {
    minX = std::min(minX, b.min.x);
    minZ = std::min(minZ, b.min.z);
    maxX = std::max(maxX, b.max.x);
    maxZ = std::max(maxZ, b.max.z);
  }
  // Whole level cells, so that fine cells never straddle two of them.
  constexpr float kSlack = 1e-3f;
  // The slack absorbs rounding in the bounds. With cells of 2, a minimum of -0.0005 still gives
  // origin 0 rather than -2, and a maximum of 10.0005 gives 5 cells rather than 6.
  originX_ = std::floor((minX + kSlack) / cellSize) * cellSize;
  originZ_ = std::floor((minZ + kSlack) / cellSize) * cellSize;
  width_ = static_cast<int>(std::ceil((maxX - kSlack - originX_) / cellSize)) * divisions;
  height_ = static_cast<int>(std::ceil((maxZ - kSlack - originZ_) / cellSize)) * divisions;
  const size_t cells = static_cast<size_t>(width_) * static_cast<size_t>(height_);
  open_.assign(cells, 0);
  // The highest floor top per cell, from which clearance is measured. It starts at the lowest
  // float so that the first floor found replaces it.
  std::vector<float> ground(cells, -std::numeric_limits<float>::max());

  // The fine cells whose square overlaps [lo, hi] in x and z (strictly).
  auto span = [&](float lo, float hi, float origin, int count, int& first, int& last) {
    // The upper end is exclusive. With fine cells of 0.25 and origin 0, the range 0.5 to 1.0 gives
    // cells 2 to 3; cell 4 merely touches 1.0 and stays out. The clamps can leave an empty range,
    // reported as false.
    first = std::max(0, static_cast<int>(std::floor((lo - origin) / fine)));
    last = std::min(count - 1, static_cast<int>(std::ceil((hi - origin) / fine)) - 1);
    return first <= last;
  };
  for (const Bounds& b : floors) {
    // A cell is floor where the collider lies under its centre.
    int x0, x1, z0, z1;
    if (!span(b.min.x - fine / 2, b.max.x - fine / 2, originX_, width_, x0, x1)) continue;
    if (!span(b.min.z - fine / 2, b.max.z - fine / 2, originZ_, height_, z0, z1)) continue;
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x) {
        size_t i = static_cast<size_t>(z) * width_ + x;
        open_[i] = 1;
        ground[i] = std::max(ground[i], b.max.y);
      }
  }
  // Must follow the whole floor pass: the height test needs the final ground, and a later floor
  // would open a blocked cell again.
  for (const char* group : {"Wall", "Ceil", "Decoration"}) {
    for (Collider* c : CollidersUnder(group)) {
      Bounds b = c->WorldBounds();
      int x0, x1, z0, z1;
      // Growing the obstacle by the agent's radius lets the searches treat the agent as a point. A
      // wall from 4.0 to 4.2 with radius 0.4 blocks every cell that overlaps 3.6 to 4.6.
      if (!span(b.min.x - agentRadius, b.max.x + agentRadius, originX_, width_, x0, x1)) continue;
      if (!span(b.min.z - agentRadius, b.max.z + agentRadius, originZ_, height_, z0, z1)) continue;
      for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) {
          size_t i = static_cast<size_t>(z) * width_ + x;
          if (!open_[i]) continue;
          // In the way only between the floor's top and the agent's head.
          if (b.max.y > ground[i] + 0.01f && b.min.y < ground[i] + agentHeight) open_[i] = 0;
        }
    }
  }
  // Regions are derived from open_, so this waits until the last obstacle has been applied.
  BuildRegions();
  // Stamps of 0 belong to no search, since FinePath raises search_ before using it and its first
  // stamp is therefore 2.
  stamp_.assign(cells, 0);
  cost_.assign(cells, 0);
  from_.assign(cells, -1);
  search_ = 0;
}

bool NavGrid::Cell(Vec3 p, int& x, int& z) const {
  x = static_cast<int>(std::floor((p.x - originX_) / Fine()));
  z = static_cast<int>(std::floor((p.z - originZ_) / Fine()));
  return x >= 0 && z >= 0 && x < width_ && z < height_;
}

// Undoes index = z * width_ + x: the remainder is the column and the quotient the row. The added
// half moves from the cell's edge to its middle.
Vec3 NavGrid::CentreOf(int index, float y) const {
  const float fine = Fine();
  return {originX_ + (static_cast<float>(index % width_) + 0.5f) * fine, y,
          originZ_ + (static_cast<float>(index / width_) + 0.5f) * fine};
}

bool NavGrid::IsOpen(Vec3 point) const {
  int x, z;
  return Cell(point, x, z) && Open(x, z);
}

// Returns -1 when no open cell lies within two coarse cells, which is 16 rings at 8 divisions. The
// search ends with the first ring that holds an open cell, so distance ranks only cells of the
// same ring.
int NavGrid::NearestOpen(Vec3 p) const {
  int cx, cz;
  Cell(p, cx, cz);
  if (Open(cx, cz)) return cz * width_ + cx;
  // Rings of growing size around the cell; the nearest centre wins, the first one on a tie.
  const int reach = divisions * 2;
  int best = -1;
  float bestDistance = std::numeric_limits<float>::max();
  for (int r = 1; r <= reach && best < 0; ++r) {
    for (int z = cz - r; z <= cz + r; ++z)
      for (int x = cx - r; x <= cx + r; ++x) {
        // Keeps just the outline of the square; its inside was covered by the smaller rings.
        if (std::max(std::abs(x - cx), std::abs(z - cz)) != r || !Open(x, z)) continue;
        int index = z * width_ + x;
        float d = Horizontal(CentreOf(index, 0), p);
        if (d < bestDistance) {
          bestDistance = d;
          best = index;
        }
      }
  }
  return best;
}

bool NavGrid::LineOfSight(Vec3 from, Vec3 to) const {
  if (!IsBuilt()) return false;
  const float fine = Fine();
  // Cell walk along the segment (Amanatides and Woo); where it passes a cell corner exactly,
  // both cells beside the corner must be open.
  float fx = (from.x - originX_) / fine, fz = (from.z - originZ_) / fine;
  float tx = (to.x - originX_) / fine, tz = (to.z - originZ_) / fine;
  int x = static_cast<int>(std::floor(fx)), z = static_cast<int>(std::floor(fz));
  const int endX = static_cast<int>(std::floor(tx)), endZ = static_cast<int>(std::floor(tz));
  float dx = tx - fx, dz = tz - fz;
  int stepX = dx > 0 ? 1 : (dx < 0 ? -1 : 0), stepZ = dz > 0 ? 1 : (dz < 0 ? -1 : 0);
  constexpr float kInf = std::numeric_limits<float>::max();
  // Positions along the segment run from 0 to 1. maxX is where the next column border is crossed
  // and deltaX the gap between two such borders. Going from 0.5 to 4.5 in cell units gives deltaX
  // 0.25 and crossings at 0.125, 0.375, 0.625 and 0.875, four steps to cell 4. An axis without
  // motion gets kInf, so the other one is chosen.
  float deltaX = stepX ? std::abs(1 / dx) : kInf, deltaZ = stepZ ? std::abs(1 / dz) : kInf;
  float maxX = stepX > 0 ? (std::floor(fx) + 1 - fx) * deltaX : (stepX < 0 ? (fx - std::floor(fx)) * deltaX : kInf);
  float maxZ = stepZ > 0 ? (std::floor(fz) + 1 - fz) * deltaZ : (stepZ < 0 ? (fz - std::floor(fz)) * deltaZ : kInf);
  // The loop tests only cells it enters, so the starting cell is tested here.
  if (!Open(x, z)) return false;
  // The guard bounds the walk if rounding makes it miss the end cell; a walk across the whole grid
  // needs fewer steps than this.
  for (int guard = 0; (x != endX || z != endZ) && guard < width_ + height_ + 4; ++guard) {
    // Both borders are met at practically the same point. Testing both side cells matches the rule
    // in FinePath, so straightening a path cannot cut a corner that the search avoided.
    if (std::abs(maxX - maxZ) < 1e-6f) {
      if (!Open(x + stepX, z) || !Open(x, z + stepZ)) return false;
      x += stepX;
      z += stepZ;
      maxX += deltaX;
      maxZ += deltaZ;
    } else if (maxX < maxZ) {
      // The next border lies beyond the segment's end, so only rounding keeps the end cell from
      // matching. The walk stops and the cells tested so far decide.
      if (maxX > 1) break;
      x += stepX;
      maxX += deltaX;
    } else {
      if (maxZ > 1) break;
      z += stepZ;
      maxZ += deltaZ;
    }
    if (!Open(x, z)) return false;
  }
  return true;
}

// Regions are numbered in scan order, and regionOf_ doubles as the visited mark. The coarse
// indices rely on width_ being a multiple of divisions, as Build makes it.
void NavGrid::BuildRegions() {
  const int cw = width_ / divisions;
  regionOf_.assign(open_.size(), -1);
  regionCell_.clear();
  regionLinks_.clear();
  std::vector<int> stack;
  // Flood fill within each coarse cell, with the fine search's own moves (diagonals only where
  // both cells beside them are open).
  for (int start = 0; start < static_cast<int>(open_.size()); ++start) {
    if (!open_[start] || regionOf_[start] >= 0) continue;
    const int region = static_cast<int>(regionCell_.size());
    const int sx = start % width_, sz = start / width_;
    const int cx = sx / divisions, cz = sz / divisions;
    // A region's number is its index in this list, so exactly one entry is added per region.
    regionCell_.push_back(cz * cw + cx);
    regionOf_[start] = region;
    stack.assign(1, start);
    while (!stack.empty()) {
      const int i = stack.back();
      stack.pop_back();
      const int x = i % width_, z = i / width_;
      for (int dz = -1; dz <= 1; ++dz)
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = x + dx, nz = z + dz;
          // The tests for negative values are needed because integer division truncates toward
          // zero: -1 / 8 is 0, which would pass for the first coarse cell.
          if ((!dx && !dz) || nx / divisions != cx || nz / divisions != cz || nx < 0 || nz < 0) continue;
          if (!Open(nx, nz) || regionOf_[nz * width_ + nx] >= 0) continue;
          if (dx && dz && (!Open(x + dx, z) || !Open(x, z + dz))) continue;
          // Marked when pushed rather than when popped, so a cell cannot be on the stack twice.
          regionOf_[nz * width_ + nx] = region;
          stack.push_back(nz * width_ + nx);
        }
    }
  }
  regionLinks_.resize(regionCell_.size());
  // Links are added to both lists together, so looking in one is enough to find a duplicate. Eight
  // open cell pairs along one side between the same two regions still give a single link; closed
  // cells carry -1 and are ignored.
  auto link = [&](int a, int b) {
    if (a < 0 || b < 0 || a == b) return;
    auto& la = regionLinks_[static_cast<size_t>(a)];
    if (std::find(la.begin(), la.end(), b) == la.end()) {
      la.push_back(b);
      regionLinks_[static_cast<size_t>(b)].push_back(a);
    }
  };
  // Across every side between two coarse cells.
  for (int z = 0; z < height_; ++z)
    for (int x = divisions - 1; x + 1 < width_; x += divisions) link(regionOf_[z * width_ + x], regionOf_[z * width_ + x + 1]);
  // With 8 divisions this compares rows 7 and 8, then 15 and 16, and so on. Diagonal neighbours
  // need no link of their own: a diagonal step requires both cells beside it to be open, and those
  // already connect the two regions across the sides.
  for (int z = divisions - 1; z + 1 < height_; z += divisions)
    for (int x = 0; x < width_; ++x) link(regionOf_[z * width_ + x], regionOf_[(z + 1) * width_ + x]);
}

// A* with a cost of 1 per link. Both arguments must be open fine cells, because closed ones have
// no region to start from. The result runs from the end back to the start and may repeat a cell
// that holds two regions; the caller only marks cells, so neither matters.
std::vector<int> NavGrid::CoarsePath(int from, int to, bool& reached) const {
  const int cw = width_ / divisions;
  const int start = regionOf_[from], goal = regionOf_[to];
  const size_t n = regionCell_.size();
  std::vector<float> cost(n, std::numeric_limits<float>::max());
  std::vector<int> parent(n, -1);
  std::vector<uint8_t> closed(n, 0);
  OpenList open;
  const int gx = regionCell_[goal] % cw, gz = regionCell_[goal] / cw;
  // A link moves one cell sideways or lengthwise, so this distance cannot exceed the number of
  // links still to go.
  auto h = [&](int region) { return Octile(regionCell_[region] % cw, regionCell_[region] / cw, gx, gz); };
  cost[start] = 0;
  open.push({h(start), h(start), start});
  int best = start;
  float bestH = h(start);
  reached = false;
  while (!open.empty()) {
    OpenEntry e = open.top();
    open.pop();
    if (closed[e.index]) continue;
    closed[e.index] = 1;
    if (e.index == goal) {
      best = goal;
      reached = true;
      break;
    }
    // Remembers the closed region nearest to the goal, which becomes the end of the path when the
    // goal's region is not linked to the start.
    if (e.h < bestH) {
      bestH = e.h;
      best = e.index;
    }
    for (int next : regionLinks_[static_cast<size_t>(e.index)]) {
      if (closed[next]) continue;
      float c = cost[e.index] + 1;
      if (c < cost[next]) {
        cost[next] = c;
        parent[next] = e.index;
        open.push({c + h(next), h(next), next});
      }
    }
  }
  std::vector<int> cells;
  // The start has parent -1, which ends the walk back.
  for (int r = best; r >= 0; r = parent[r]) cells.push_back(regionCell_[r]);
  return cells;
}

std::vector<int> NavGrid::FinePath(int start, int goal, const std::vector<uint8_t>* allowed, bool& reached) const {
  // stamp_ holds 2·search for a cell reached in this search and 2·search + 1 once it is closed.
  if (++search_ >= 0x7fffffffu) {
    // Restarting before the doubled counter would overflow 32 bits, with all stamps cleared, keeps
    // an old stamp from passing for a current one.
    std::fill(stamp_.begin(), stamp_.end(), 0);
    search_ = 1;
  }
  const uint32_t seen = search_ * 2;
  const int cw = width_ / divisions;
  const int gx = goal % width_, gz = goal / width_;
  auto usable = [&](int x, int z) {
    if (!Open(x, z)) return false;
    return !allowed || (*allowed)[(z / divisions) * cw + x / divisions];
  };
  OpenList open;
  stamp_[start] = seen;
  cost_[start] = 0;
  from_[start] = -1;
  open.push({Octile(start % width_, start / width_, gx, gz), 0, start});
  int best = start;
  float bestH = Octile(start % width_, start / width_, gx, gz);
  reached = false;
  while (!open.empty()) {
    OpenEntry e = open.top();
    open.pop();
    if (stamp_[e.index] == seen + 1) continue;
    stamp_[e.index] = seen + 1;
    if (e.index == goal) {
      best = goal;
      reached = true;
      break;
    }
    const int x = e.index % width_, z = e.index / width_;
    // Tracks the closed cell nearest to the goal as a substitute end; the strict comparison keeps
    // the earlier one on a tie.
    if (float h = Octile(x, z, gx, gz); h < bestH) {
      bestH = h;
      best = e.index;
    }
    for (int dz = -1; dz <= 1; ++dz)
      for (int dx = -1; dx <= 1; ++dx) {
        if (!dx && !dz) continue;
        int nx = x + dx, nz = z + dz;
        if (!usable(nx, nz)) continue;
        // No corner cutting: a diagonal step needs both cells beside it.
        if (dx && dz && (!usable(x + dx, z) || !usable(x, z + dz))) continue;
        int ni = nz * width_ + nx;
        if (stamp_[ni] == seen + 1) continue;
        float c = cost_[e.index] + (dx && dz ? kDiagonal : 1.0f);
        // A different stamp means cost_ still holds a value of an earlier search, so it must be
        // tested before the cost is compared.
        if (stamp_[ni] != seen || c < cost_[ni]) {
          stamp_[ni] = seen;
          cost_[ni] = c;
          from_[ni] = e.index;
          float h = Octile(nx, nz, gx, gz);
          open.push({c + h, h, ni});
        }
      }
  }
  std::vector<int> path;
  // The start's predecessor is -1, and best begins as the start, so the path has at least one cell
  // and callers may take its back().
  for (int i = best; i >= 0; i = from_[i]) path.push_back(i);
  std::reverse(path.begin(), path.end());
  return path;
}

bool NavGrid::FindPath(Vec3 from, Vec3 to, std::vector<Vec3>& corners) const {
  corners.clear();
  if (!IsBuilt()) return false;
  const int start = NearestOpen(from);
  if (start < 0) return false;
  const float y = from.y;
  // The exact position is kept when it is open; otherwise the path begins at the nearest open
  // centre, which leads a displaced agent back onto the grid.
  Vec3 begin = IsOpen(from) ? from : CentreOf(start, y);
  int goal = NearestOpen(to);
  // A closed target is replaced by the nearest open centre. With none in reach the end becomes the
  // beginning, and the sight check below returns a path of that single corner.
  Vec3 end = IsOpen(to) ? Vec3{to.x, y, to.z} : (goal >= 0 ? CentreOf(goal, y) : begin);
  if (goal < 0) goal = start;
  corners.push_back(begin);
  if (LineOfSight(begin, end)) {
    if (Horizontal(begin, end) > 0) corners.push_back(end);
    return true;
  }
  // The corridor: the cells of the coarse path and their neighbours.
  const int cw = width_ / divisions, ch = height_ / divisions;
  std::vector<uint8_t> allowed(static_cast<size_t>(cw) * static_cast<size_t>(ch), 0);
  bool linked;
  // Widening the coarse path by one cell on each side gives the fine search room for shorter ways
  // than the chain of cells itself.
  for (int c : CoarsePath(start, goal, linked)) {
    for (int dz = -1; dz <= 1; ++dz)
      for (int dx = -1; dx <= 1; ++dx) {
        int x = c % cw + dx, z = c / cw + dz;
        if (x >= 0 && z >= 0 && x < cw && z < ch) allowed[z * cw + x] = 1;
      }
  }
  bool reached;
  std::vector<int> cells = FinePath(start, goal, &allowed, reached);
  // The regions promise a way inside the corridor; should it still miss, the whole grid.
  if (!reached && linked) cells = FinePath(start, goal, nullptr, reached);
  // The last cell is then the reachable one nearest to the goal, so the path ends there instead of
  // at the requested point.
  if (!reached) end = CentreOf(cells.back(), y);
  // Straightened: from each corner on to the farthest cell still in sight.
  std::vector<Vec3> points;
  // The first and last cells are left out, since begin and end stand for them with exact
  // positions.
  for (size_t i = 1; i + 1 < cells.size(); ++i) points.push_back(CentreOf(cells[i], y));
  points.push_back(end);
  size_t at = 0;
  Vec3 corner = begin;
  while (at < points.size()) {
    size_t far = at;
    // Tries the farthest point first and stops short of the next one, which is taken without a
    // test so that each round advances. If point 3 of 6 is the farthest in sight, it becomes a
    // corner and the search resumes at point 4.
    for (size_t j = points.size(); j-- > at + 1;) {
      if (LineOfSight(corner, points[j])) {
        far = j;
        break;
      }
    }
    corner = points[far];
    corners.push_back(corner);
    at = far + 1;
  }
  return true;
}

// ---- NavAgent ----

void NavAgent::Configure(const Properties& p) {
  speed = static_cast<float>(p.Number("speed", speed));
  angularSpeed = static_cast<float>(p.Number("angularSpeed", angularSpeed));
  acceleration = static_cast<float>(p.Number("acceleration", acceleration));
  stoppingDistance = static_cast<float>(p.Number("stoppingDistance", stoppingDistance));
  autoBraking = p.Bool("autoBraking", autoBraking);
}

// Only stores the point; the next Update decides whether it needs a new plan, so several calls in
// one frame cause at most one search.
void NavAgent::SetDestination(Vec3 point) {
  destination_ = point;
  hasDestination_ = true;
}

float NavAgent::RemainingDistance() const {
  if (corners_.empty()) return 0;
  Vec3 at = Object()->Position();
  float total = 0;
  for (const Vec3& c : corners_) {
    total += Horizontal(at, c);
    at = c;
  }
  return total;
}

void NavAgent::Plan(const NavGrid& grid, Vec3 position) {
  grid.FindPath(position, destination_, corners_);
  // The first corner is where the agent stands, unless it stands off the open cells: then it
  // walks back onto them first.
  if (!corners_.empty() && Horizontal(corners_.front(), position) < 1e-4f) corners_.erase(corners_.begin());
  // Set even when no path was found, so a failed search is not repeated each frame but waits until
  // the agent or its destination moves.
  planned_ = true;
  plannedFor_ = destination_;
}

void NavAgent::Update() {
  const float dt = static_cast<float>(clock::DeltaTime());
  const NavGrid* grid = NavGrid::Current();
  // Cleared before the early return, so an agent with nothing to do reports standing still. The
  // test on dt also protects the division by it at the end.
  velocity_ = {};
  if (dt <= 0 || !grid || !hasDestination_) return;
  Vec3 position = Object()->Position();
  // A new plan when something else moved the object off its path, or when the destination
  // moved by half a fine cell, or by a tenth of the way for an agent still far from it: a
  // chaser need not plan anew for every step of a distant quarry.
  const float fine = grid->cellSize / static_cast<float>(grid->divisions);
  // With fine cells of 0.25, a destination 20 away may shift by up to 2 before a new plan, one 1
  // away by only 0.125.
  const float drift = std::max(fine / 2, 0.1f * Horizontal(position, destination_));
  if (!planned_ || Horizontal(plannedFor_, destination_) >= drift || Horizontal(lastPosition_, position) > 1e-4f) {
    Plan(*grid, position);
  } else if (grid->IsOpen(destination_)) {
    // Between plans the path's end follows the destination while the last leg stays clear.
    Vec3 from = corners_.size() > 1 ? corners_[corners_.size() - 2] : position;
    Vec3 end{destination_.x, position.y, destination_.z};
    if (grid->LineOfSight(from, end)) {
      if (corners_.empty()) {
        corners_.push_back(end);
      } else {
        corners_.back() = end;
      }
    }
  }
  // Measured after the path may have been replanned or its end moved, because both speed and
  // travel depend on it.
  const float remaining = RemainingDistance();
  float target = 0;
  if (remaining > stoppingDistance && speed > 0) {
    target = speed;
    // The speed from which constant braking stops exactly at the stopping distance. At
    // acceleration 8, 0.25 left allows 2, while 1 left allows 4 and so does not limit a speed of
    // 3.5.
    if (autoBraking && acceleration > 0) target = std::min(target, std::sqrt(2 * acceleration * (remaining - stoppingDistance)));
  }
  if (remaining <= stoppingDistance) {
    currentSpeed_ = 0;
  } else if (currentSpeed_ < target) {
    currentSpeed_ = std::min(target, currentSpeed_ + acceleration * dt);
  } else {
    // Without autoBraking the speed drops to the target at once instead of by the acceleration.
    currentSpeed_ = autoBraking ? std::max(target, currentSpeed_ - acceleration * dt) : target;
  }
  // Along the corners, never past the point where the stopping distance begins.
  float travel = std::min(currentSpeed_ * dt, std::max(0.0f, remaining - stoppingDistance));
  const Vec3 start = position;
  Vec3 heading;
  while (travel > 0 && !corners_.empty()) {
    Vec3 corner{corners_.front().x, position.y, corners_.front().z};
    float d = Horizontal(position, corner);
    if (d > 0) heading = (corner - position) / d;
    // The unused part of the travel carries on around the corner: with 0.5 to go and the corner
    // 0.2 away, 0.3 is spent on the next leg.
    if (d <= travel) {
      position = corner;
      travel -= d;
      corners_.erase(corners_.begin());
    } else {
      position += heading * travel;
      travel = 0;
    }
  }
  if (corners_.empty()) currentSpeed_ = 0;
  Object()->SetPosition(position);
  // The next frame compares the object's position with this one to notice that something else
  // moved it.
  lastPosition_ = position;
  // Net displacement over the frame, so it can be below currentSpeed_ when the agent rounds a
  // corner.
  velocity_ = (position - start) / dt;
  if (Length(heading) > 0 && Length(velocity_) > 0) {
    Quaternion goal = LookRotation(heading);
    Object()->SetRotation(RotateTowards(Object()->Rotation(), goal, angularSpeed * dt));
  }
}

}  // namespace platform
