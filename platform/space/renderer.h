#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/types.h"

namespace platform {

// One material of the standard 3D shader: its colour, named shader values, switched keywords
// and the drawing queue (-1: the shader's own).
struct Material {
  Color color;
  std::string picture;  // resource path of its picture, multiplied by the colour; none: the colour alone
  std::map<std::string, int> values;
  std::set<std::string> keywords;
  int renderQueue = -1;
};

// Draws its object with materials of its own: every copy of a template gets its own, so
// tinting one object never tints another. The shape drawn is the object's box colliders, each a
// box with the picture on every face (a thin slab: on its two broad faces), or with `facing` a
// picture turned to the camera, standing on the bottom of its collider and as tall as it (its
// box's longest side), or `size` wide and tall at the object's placement plus `offset` (its own
// axes) when it has none. Template properties: "color", "picture", "facing", "size", "offset".
class Renderer : public Component {
 public:
  bool facing = false;
  float size = 1;
  Vec3 offset;

  Material& GetMaterial() { return materials_.front(); }
  const Material& GetMaterial() const { return materials_.front(); }
  std::vector<Material>& Materials() { return materials_; }

 protected:
  void Configure(const Properties& p) override;

 private:
  std::vector<Material> materials_{Material{}};
};

// A particle effect: plays for `duration` seconds of game time, or until stopped when it loops;
// while it plays its `picture` flickers about its object's place, `size` wide, turned to the
// camera and lit by itself. Template properties: "duration", "loop", "playOnAwake" (true unless
// set), "picture", "size".
class ParticleEffect : public Component {
 public:
  double duration = 1;
  bool loop = false;
  bool playOnAwake = true;
  std::string picture;
  float size = 0.5f;

  void Play();
  void Stop() { playing_ = false; }
  bool IsPlaying() const;

 protected:
  void Configure(const Properties& p) override;
  void Awake() override;

 private:
  bool playing_ = false;
  double started_ = 0;
};

}  // namespace platform
