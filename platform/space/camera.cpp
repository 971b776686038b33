/*
 * Tracks enabled cameras in order and converts between screen points and world rays. Both
 * conversions use the same field of view and aspect, so a change to one must be mirrored in the
 * other.
 */
#include "platform/space/camera.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/engine/properties.h"
#include "platform/engine/registry.h"
#include "platform/engine/transform3d.h"

namespace platform {
namespace {
std::vector<Ref<Camera>>& Cameras() {
  static std::vector<Ref<Camera>> cameras;
  return cameras;
}
Color& Ambient() {
  static Color ambient;
  return ambient;
}
}  // namespace

VARNHOLD_COMPONENT(Camera);

void Camera::Configure(const Properties& p) { fieldOfView = static_cast<float>(p.Number("fieldOfView", fieldOfView)); }

void Camera::OnEnable() { Cameras().push_back(this); }

void Camera::OnDisable() { std::erase(Cameras(), Ref<Camera>(this)); }

Camera* Camera::Main() {
  auto& cameras = Cameras();
  // Drops references whose camera is gone, so the front one can be returned.
  std::erase_if(cameras, [](const Ref<Camera>& c) { return !c; });
  return cameras.empty() ? nullptr : cameras.front().Get();
}

Ray Camera::ScreenPointToRay(Vec2 point, Vec2 screen) const {
  // Maps the screen to -1..1 with y turned upward: on 800 by 600, the point (400, 0) becomes (0,
  // 1).
  float nx = screen.x > 0 ? 2 * point.x / screen.x - 1 : 0;
  float ny = screen.y > 0 ? 1 - 2 * point.y / screen.y : 0;
  float aspect = screen.y > 0 ? screen.x / screen.y : 1;
  // Dividing by 360 halves the angle and converts it to radians; 60 degrees gives tan(30°), about
  // 0.577.
  float halfHeight = std::tan(fieldOfView * std::numbers::pi_v<float> / 360);
  Vec3 local{nx * halfHeight * aspect, ny * halfHeight, 1};
  return {Object()->Position(), Normalized(Object()->Rotation() * local)};
}

std::optional<Vec2> Camera::WorldToScreenPoint(Vec3 world, Vec2 screen) const {
  const Vec3 local = Inverse(Object()->Rotation()) * (world - Object()->Position());
  // Dividing by a depth of zero fails, and a negative one would mirror points behind the camera
  // onto the screen.
  if (local.z <= 0 || screen.x <= 0 || screen.y <= 0) return std::nullopt;
  const float aspect = screen.x / screen.y;
  const float halfHeight = std::tan(fieldOfView * std::numbers::pi_v<float> / 360);
  const float nx = local.x / (local.z * halfHeight * aspect), ny = local.y / (local.z * halfHeight);
  return Vec2{(nx + 1) / 2 * screen.x, (1 - ny) / 2 * screen.y};
}

namespace lighting {
void SetAmbientLight(Color color) { Ambient() = color; }
Color AmbientLight() { return Ambient(); }
}  // namespace lighting

}  // namespace platform
