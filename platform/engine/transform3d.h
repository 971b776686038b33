#pragma once
// Vector and rotation arithmetic of the 3D scene. The world's y axis points up; an object looks
// along its local +z, its right is local +x. Angles are in degrees.
#include <cmath>

#include "platform/engine/types.h"

namespace platform {

inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator-(Vec3 a) { return {-a.x, -a.y, -a.z}; }
inline Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline Vec3 operator*(float s, Vec3 a) { return a * s; }
inline Vec3 operator/(Vec3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
inline Vec3& operator+=(Vec3& a, Vec3 b) { return a = a + b; }
inline Vec3& operator-=(Vec3& a, Vec3 b) { return a = a - b; }
inline bool operator==(Vec3 a, Vec3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

inline float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 Cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline float Length(Vec3 a) { return std::sqrt(Dot(a, a)); }
inline float Distance(Vec3 a, Vec3 b) { return Length(a - b); }
// Zero for a vector too short to have a direction.
Vec3 Normalized(Vec3 a);
// From `current` toward `target` by at most `maxStep`, never beyond it.
Vec3 MoveTowards(Vec3 current, Vec3 target, float maxStep);

Quaternion operator*(Quaternion a, Quaternion b);  // b first, then a
Vec3 operator*(Quaternion q, Vec3 v);
Quaternion Inverse(Quaternion q);
// Turns by z about the z axis, then by x about the x axis, then by y about the y axis.
Quaternion Euler(float x, float y, float z);
inline Quaternion Euler(Vec3 degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
// Angles that give `q` back through Euler, each in [0, 360).
Vec3 EulerAngles(Quaternion q);
Quaternion AngleAxis(float degrees, Vec3 axis);
// Looks along `forward` with its up as close to `up` as the direction allows; identity for a
// zero direction.
Quaternion LookRotation(Vec3 forward, Vec3 up = {0, 1, 0});
// Spherical interpolation along the shorter way; `t` is clamped to [0, 1].
Quaternion Slerp(Quaternion a, Quaternion b, float t);
// From `from` toward `to` by at most `maxDegrees`.
Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegrees);
// The smallest turn between two rotations, 0 to 180.
float Angle(Quaternion a, Quaternion b);

}  // namespace platform
