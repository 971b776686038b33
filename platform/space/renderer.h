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
  std::map<std::string, int> values;
  std::set<std::string> keywords;
  int renderQueue = -1;
};

// Draws its object's mesh with materials of its own: every copy of a template gets its own, so
// tinting one object never tints another. Template property: "color".
class Renderer : public Component {
 public:
  Material& GetMaterial() { return materials_.front(); }
  const Material& GetMaterial() const { return materials_.front(); }
  std::vector<Material>& Materials() { return materials_; }

 protected:
  void Configure(const Properties& p) override;

 private:
  std::vector<Material> materials_{Material{}};
};

// A particle effect: plays for `duration` seconds of game time, or until stopped when it loops.
// Template properties: "duration", "loop", "playOnAwake" (true unless set).
class ParticleEffect : public Component {
 public:
  double duration = 1;
  bool loop = false;
  bool playOnAwake = true;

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
