#include "platform/engine/transform3d.h"

#include <algorithm>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine/object.h"

namespace platform {
namespace {
glm::quat G(Quaternion q) { return glm::quat(q.w, q.x, q.y, q.z); }
Quaternion P(glm::quat q) { return {q.x, q.y, q.z, q.w}; }
glm::vec3 G(Vec3 v) { return {v.x, v.y, v.z}; }
Vec3 P(glm::vec3 v) { return {v.x, v.y, v.z}; }

float Radians(float degrees) { return glm::radians(degrees); }
float Degrees(float radians) { return glm::degrees(radians); }

float Wrap360(float degrees) {
  float d = std::fmod(degrees, 360.0f);
  if (d < 0) d += 360.0f;
  return d >= 360.0f ? 0.0f : d;
}
}  // namespace

Vec3 Normalized(Vec3 a) {
  float length = Length(a);
  return length > 1e-6f ? a / length : Vec3{};
}

Vec3 MoveTowards(Vec3 current, Vec3 target, float maxStep) {
  Vec3 delta = target - current;
  float distance = Length(delta);
  if (distance <= maxStep || distance == 0) return target;
  return current + delta * (maxStep / distance);
}

Quaternion operator*(Quaternion a, Quaternion b) { return P(G(a) * G(b)); }
Vec3 operator*(Quaternion q, Vec3 v) { return P(G(q) * G(v)); }
Quaternion Inverse(Quaternion q) { return P(glm::inverse(G(q))); }

Quaternion AngleAxis(float degrees, Vec3 axis) { return P(glm::angleAxis(Radians(degrees), glm::normalize(G(axis)))); }

Quaternion Euler(float x, float y, float z) {
  return AngleAxis(y, {0, 1, 0}) * AngleAxis(x, {1, 0, 0}) * AngleAxis(z, {0, 0, 1});
}

Vec3 EulerAngles(Quaternion q) {
  // The rotation matrix of y·x·z, read by rows r and columns c as m[c][r].
  glm::mat3 m = glm::mat3_cast(G(q));
  // The cosine of x from the other two entries of its column keeps x steady near ±90°.
  float cx = std::hypot(m[2][0], m[2][2]);
  float x = std::atan2(-m[2][1], cx);
  float y, z;
  if (cx > 1e-4f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {  // looking straight up or down: the z turn folds into y
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  return {Wrap360(Degrees(x)), Wrap360(Degrees(y)), Wrap360(Degrees(z))};
}

Quaternion LookRotation(Vec3 forward, Vec3 up) {
  glm::vec3 f = G(Normalized(forward));
  if (glm::length(f) == 0) return {};
  glm::vec3 right = glm::cross(G(up), f);
  if (glm::length(right) < 1e-6f) {
    // Along the up hint itself: any up across the direction will do, this one is steady.
    glm::vec3 hint = std::abs(f.y) > 0.5f ? glm::vec3(0, 0, f.y > 0 ? -1 : 1) : glm::vec3(0, 1, 0);
    right = glm::cross(hint, f);
  }
  right = glm::normalize(right);
  glm::vec3 realUp = glm::cross(f, right);
  return P(glm::normalize(glm::quat_cast(glm::mat3(right, realUp, f))));
}

Quaternion Slerp(Quaternion a, Quaternion b, float t) {
  return P(glm::normalize(glm::slerp(G(a), G(b), std::clamp(t, 0.0f, 1.0f))));
}

float Angle(Quaternion a, Quaternion b) {
  // From the turn between them; steadier for small angles than the arc cosine of their dot.
  glm::quat d = glm::inverse(G(a)) * G(b);
  return Degrees(2 * std::atan2(std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z), std::abs(d.w)));
}

Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
  float angle = Angle(from, to);
  if (angle <= maxDegrees || angle == 0) return to;
  return Slerp(from, to, std::max(maxDegrees, 0.0f) / angle);
}

// ---- world placement of scene objects ----

Quaternion GameObject::Rotation() const {
  Quaternion q = localRotation;
  for (const GameObject* p = parent_; p; p = p->parent_) q = p->localRotation * q;
  return q;
}

Vec3 GameObject::Position() const {
  Vec3 v = localPosition;
  for (const GameObject* p = parent_; p; p = p->parent_) v = p->localPosition + p->localRotation * v;
  return v;
}

void GameObject::SetPosition(Vec3 world) {
  localPosition = parent_ ? Inverse(parent_->Rotation()) * (world - parent_->Position()) : world;
}

void GameObject::SetRotation(Quaternion world) {
  localRotation = parent_ ? Inverse(parent_->Rotation()) * world : world;
}

Vec3 GameObject::Forward() const { return Rotation() * Vec3{0, 0, 1}; }
Vec3 GameObject::Right() const { return Rotation() * Vec3{1, 0, 0}; }
Vec3 GameObject::Down() const { return Rotation() * Vec3{0, -1, 0}; }

}  // namespace platform
