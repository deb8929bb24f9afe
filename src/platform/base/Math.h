// Math types of the engine layer: GLM vectors and quaternions in world units, colours as
// RGBA floats, and the one Euler convention of the game.
//
// Euler angles are in degrees and are applied z first, then x, then y (q = qy * qx * qz),
// the convention of the scene data. Reading a rotation back gives each angle in [0, 360).
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

namespace rs {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// RGBA, each channel 0..1.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float inR, float inG, float inB, float inA = 1.0f) : r(inR), g(inG), b(inB), a(inA) {}
  bool operator==(const Color&) const = default;
  Vec4 ToVec4() const { return {r, g, b, a}; }
};

// Rotation from Euler angles in degrees (z, then x, then y).
Quat EulerToQuat(const Vec3& inDegrees);
// Euler angles in degrees, each in [0, 360), of a rotation (inverse of EulerToQuat).
Vec3 QuatToEuler(const Quat& inRotation);
// An angle in degrees wrapped to [0, 360).
float WrapDegrees360(float inDegrees);
// Component-wise approximate equality, for tests and change detection.
bool NearlyEqual(const Vec3& a, const Vec3& b, float inEpsilon = 1e-4f);

}  // namespace rs
