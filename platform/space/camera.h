#pragma once
#include <optional>

#include "platform/engine/object.h"
#include "platform/engine/types.h"

namespace platform {

struct Ray {
  Vec3 origin;
  Vec3 direction;  // unit length
};

// A view into the 3D scene from its object's world placement, looking along the object's
// forward. The main camera is the first camera that became enabled and still is.
class Camera : public Component {
 public:
  float fieldOfView = 60;  // vertical, degrees

  static Camera* Main();
  // The ray from the camera through a screen point; `screen` is the size that the point's
  // coordinates span (origin top-left, y growing down, as pointer positions are given).
  Ray ScreenPointToRay(Vec2 point, Vec2 screen) const;
  // Where a world point shows on that screen: the point whose ray passes through it; none for a
  // point not in front of the camera.
  std::optional<Vec2> WorldToScreenPoint(Vec3 world, Vec2 screen) const;

 protected:
  void Configure(const Properties& p) override;
  void OnEnable() override;
  void OnDisable() override;
};

// The scene's ambient light colour (white until set).
namespace lighting {
void SetAmbientLight(Color color);
Color AmbientLight();
}  // namespace lighting

}  // namespace platform
