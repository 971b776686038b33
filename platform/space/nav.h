#pragma once
#include <cstdint>
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/types.h"

namespace platform {

// Where agents may walk, built at run time from the colliders under the scene's top-level
// objects "Floor", "Wall", "Ceil" and "Decoration": the ground is the level's square cells
// (`cellSize`), each refined into `divisions` × `divisions` fine cells. A fine cell is open
// where a floor collider lies under it and nothing standing on that floor up to `agentHeight`
// comes within `agentRadius` of it, so an agent's centre in an open cell keeps its body off
// walls and decoration footprints. Paths are searched over the cells first, then over the fine
// cells along that corridor, and then straightened where the line of sight is open.
// Template properties: "cellSize", "divisions", "agentRadius", "agentHeight".
class NavGrid : public Component {
 public:
  float cellSize = 2;
  int divisions = 8;
  float agentRadius = 0.4f;
  float agentHeight = 1.8f;

  // (Re)builds from what the four parents hold now; the grid agents use from then on.
  void Build();
  bool IsBuilt() const { return width_ > 0; }
  static NavGrid* Current();

  bool IsOpen(Vec3 point) const;
  // No closed fine cell touches the segment (heights are ignored).
  bool LineOfSight(Vec3 from, Vec3 to) const;
  // Corners from `from` to `to`, both included, at `from`'s height. When `to` cannot be reached
  // the path ends at the reachable point nearest to it; false only without any open cell near
  // `from`.
  bool FindPath(Vec3 from, Vec3 to, std::vector<Vec3>& corners) const;

 protected:
  void Configure(const Properties& p) override;
  void OnDestroy() override;

 private:
  float Fine() const { return cellSize / static_cast<float>(divisions); }
  bool Cell(Vec3 p, int& x, int& z) const;
  bool Open(int x, int z) const { return x >= 0 && z >= 0 && x < width_ && z < height_ && open_[z * width_ + x]; }
  Vec3 CentreOf(int index, float y) const;
  int NearestOpen(Vec3 p) const;
  void BuildRegions();
  // The coarse cells along a way over regions from the region of fine cell `from` to that of
  // `to`, or to the region nearest to it when there is none.
  std::vector<int> CoarsePath(int from, int to, bool& reached) const;
  // A* over the fine cells, limited to `allowed` coarse cells when given; to the reachable cell
  // nearest to `goal` when `goal` is out of reach.
  std::vector<int> FinePath(int start, int goal, const std::vector<uint8_t>* allowed, bool& reached) const;

  float originX_ = 0, originZ_ = 0;
  int width_ = 0, height_ = 0;  // fine cells
  std::vector<uint8_t> open_;
  // A region is a connected piece of the open fine cells within one coarse cell; a crate may
  // split a cell in two. Regions of neighbouring cells that touch are linked.
  std::vector<int> regionOf_;  // per fine cell, -1 when closed
  std::vector<int> regionCell_;  // per region, its coarse cell
  std::vector<std::vector<int>> regionLinks_;
  // Search scratch, reused between queries: a cell's values count only when its stamp is the
  // current one.
  mutable std::vector<uint32_t> stamp_;
  mutable std::vector<float> cost_;
  mutable std::vector<int> from_;
  mutable uint32_t search_ = 0;
};

// Walks its object over the current NavGrid toward a destination: the speed grows and falls by
// `acceleration`, it stops once the rest of the path is within `stoppingDistance` (braking
// beforehand with `autoBraking`), and it turns toward where it goes by at most `angularSpeed`
// degrees per second. The object keeps its own height. Template properties: "speed",
// "angularSpeed", "acceleration", "stoppingDistance", "autoBraking".
class NavAgent : public Component {
 public:
  float speed = 3.5f;
  float angularSpeed = 120;
  float acceleration = 8;
  float stoppingDistance = 0;
  bool autoBraking = true;

  void SetDestination(Vec3 point);
  Vec3 Destination() const { return destination_; }
  bool HasDestination() const { return hasDestination_; }
  Vec3 Velocity() const { return velocity_; }
  // Along the path from the object to the destination; 0 without one.
  float RemainingDistance() const;
  // The corners still ahead, the destination's point last.
  const std::vector<Vec3>& Corners() const { return corners_; }

 protected:
  void Configure(const Properties& p) override;
  void Update() override;

 private:
  void Plan(const NavGrid& grid, Vec3 position);
  Vec3 destination_;
  bool hasDestination_ = false;
  bool planned_ = false;
  Vec3 plannedFor_;
  Vec3 lastPosition_;
  std::vector<Vec3> corners_;
  float currentSpeed_ = 0;
  Vec3 velocity_;
};

}  // namespace platform
