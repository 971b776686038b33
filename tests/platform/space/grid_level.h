#pragma once
// A dungeon-like level for the 3D tests and benchmarks: cells of 2 × 2 units, cell (x, z) from
// (2x, 2z − 2) to (2x + 2, 2z); floor tiles, ceiling tiles and walls placed and turned the way
// the level builder does, each with the box collider its template would carry.
#include <string>
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/transform3d.h"
#include "platform/space/physics.h"

namespace grid_level {

struct Decoration {
  int x, z;             // cell
  platform::Vec3 offset;  // from the cell's corner (2x, 0, 2z)
  platform::Vec3 size;    // footprint and height of its box
};

struct Level {
  platform::GameObject* floor = nullptr;
  platform::GameObject* wall = nullptr;
  platform::GameObject* ceil = nullptr;
  platform::GameObject* decoration = nullptr;
};

inline platform::GameObject* Piece(platform::GameObject* parent, const std::string& name, platform::Vec3 position,
                                   platform::Vec3 euler, platform::Vec3 center, platform::Vec3 size, bool isStatic) {
  platform::GameObject* o = platform::GameObject::Create(name, parent);
  o->localPosition = position;
  o->localRotation = platform::Euler(euler);
  platform::Collider* c = o->AddComponent<platform::Collider>();
  c->SetStatic(isStatic);
  c->SetBox(center, size);
  return o;
}

// `rows` from z = 0 upward, each a row of cells from x = 0; '#' is rock, anything else floor.
// The pieces are static colliders, as the level's templates make them, unless told otherwise.
inline Level Build(const std::vector<std::string>& rows, const std::vector<Decoration>& decorations = {},
                   bool isStatic = true) {
  using platform::GameObject;
  Level level{GameObject::Create("Floor"), GameObject::Create("Wall"), GameObject::Create("Ceil"),
              GameObject::Create("Decoration")};
  const int depth = static_cast<int>(rows.size());
  auto width = [&](int z) { return static_cast<int>(rows[static_cast<size_t>(z)].size()); };
  auto floorAt = [&](int x, int z) {
    return x >= 0 && z >= 0 && z < depth && x < width(z) && rows[static_cast<size_t>(z)][static_cast<size_t>(x)] != '#';
  };
  const platform::Vec3 wallCenter{1, -1, 0}, wallSize{2, 2, 0.1f};
  for (int z = 0; z < depth; ++z) {
    for (int x = 0; x < width(z); ++x) {
      if (!floorAt(x, z)) continue;
      const float fx = 2.0f * static_cast<float>(x), fz = 2.0f * static_cast<float>(z);
      const std::string at = "_x" + std::to_string(x) + "_z" + std::to_string(z);
      Piece(level.floor, "Floor" + at, {fx, 0, fz}, {-90, 0, 0}, {1, 1, -0.05f}, {2, 2, 0.1f}, isStatic);
      Piece(level.ceil, "Ceil" + at, {fx, 2, fz}, {90, 0, 0}, {1, -1, -0.05f}, {2, 2, 0.1f}, isStatic);
      if (!floorAt(x - 1, z)) Piece(level.wall, "Wall1" + at, {fx, 2, fz}, {0, 90, 0}, wallCenter, wallSize, isStatic);
      if (!floorAt(x + 1, z)) Piece(level.wall, "Wall2" + at, {fx + 2, 2, fz - 2}, {0, -90, 0}, wallCenter, wallSize, isStatic);
      if (!floorAt(x, z - 1)) Piece(level.wall, "Wall3" + at, {fx, 2, fz - 2}, {0, 0, 0}, wallCenter, wallSize, isStatic);
      if (!floorAt(x, z + 1)) Piece(level.wall, "Wall4" + at, {fx + 2, 2, fz}, {0, 180, 0}, wallCenter, wallSize, isStatic);
    }
  }
  for (const Decoration& d : decorations) {
    platform::Vec3 corner{2.0f * static_cast<float>(d.x), 0, 2.0f * static_cast<float>(d.z)};
    Piece(level.decoration, "Decoration", corner + d.offset, {0, 0, 0}, {0, d.size.y / 2, 0}, d.size, isStatic);
  }
  return level;
}

// The centre of cell (x, z) at height y.
inline platform::Vec3 Centre(int x, int z, float y = 0) {
  return {2.0f * static_cast<float>(x) + 1, y, 2.0f * static_cast<float>(z) - 1};
}

}  // namespace grid_level
