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
  std::erase_if(cameras, [](const Ref<Camera>& c) { return !c; });
  return cameras.empty() ? nullptr : cameras.front().Get();
}

Ray Camera::ScreenPointToRay(Vec2 point, Vec2 screen) const {
  float nx = screen.x > 0 ? 2 * point.x / screen.x - 1 : 0;
  float ny = screen.y > 0 ? 1 - 2 * point.y / screen.y : 0;
  float aspect = screen.y > 0 ? screen.x / screen.y : 1;
  float halfHeight = std::tan(fieldOfView * std::numbers::pi_v<float> / 360);
  Vec3 local{nx * halfHeight * aspect, ny * halfHeight, 1};
  return {Object()->Position(), Normalized(Object()->Rotation() * local)};
}

namespace lighting {
void SetAmbientLight(Color color) { Ambient() = color; }
Color AmbientLight() { return Ambient(); }
}  // namespace lighting

}  // namespace platform
