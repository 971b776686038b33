#pragma once
#include <cstddef>
#include <memory>
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/sprite.h"
#include "platform/engine/types.h"

namespace platform {

class Camera;

// A light on its object whose strength falls off to nothing at `range`: a torch, the hero's
// lantern. It adds to the ambient light. Template properties: "color", "range".
class PointLight : public Component {
 public:
  Color color{1, 1, 1, 1};
  float range = 5;

 protected:
  void Configure(const Properties& p) override;
};

// What the 3D scene shows through a camera, flattened into textured triangles for a back end that
// draws them in order without a depth buffer.
struct SceneVertex {
  Vec2 position;  // on the view's screen (origin top-left, y down)
  Vec2 uv;
  Color color;  // the light on it times its material's colour, with its opacity
  float depth = 0;  // its distance along the view, for the picture's perspective and what hides what
};
struct SceneRun {
  std::shared_ptr<const Sprite> picture;  // none: the colour alone
  size_t first = 0, count = 0;            // vertices, three per triangle
  bool blended = false;                   // see-through: a picture with a rim, or a fading material
};
struct SceneView {
  Vec2 screen;
  std::vector<SceneVertex> vertices;  // in drawing order
  std::vector<SceneRun> runs;
};
bool SameView(const SceneView& a, const SceneView& b);

// The scene through `camera` onto a screen `screen` units large, by the projection that
// ScreenPointToRay inverts, so a point drawn at p is where the ray through p meets it. The solid
// faces come first, from the nearest to the farthest (a depth buffer then passes over what they
// hide), then the see-through ones from the farthest to the nearest, so each blends over what
// lies behind it. Faces turned away are left out, everything is cut at the near plane and a
// little outside the view, and what lies beyond `farDistance` is not drawn. `out`'s buffers are
// reused.
void BuildSceneView(const Camera& camera, Vec2 screen, SceneView& out, float farDistance = 40);

}  // namespace platform
