#include "platform/base/Math.h"

#include <cmath>

namespace rs {

Quat EulerToQuat(const Vec3& inDegrees) {
  const Vec3 r = glm::radians(inDegrees);
  const Quat qx = glm::angleAxis(r.x, Vec3(1, 0, 0));
  const Quat qy = glm::angleAxis(r.y, Vec3(0, 1, 0));
  const Quat qz = glm::angleAxis(r.z, Vec3(0, 0, 1));
  return qy * qx * qz;
}

float WrapDegrees360(float inDegrees) {
  float a = std::fmod(inDegrees, 360.0f);
  if (a < 0.0f) a += 360.0f;
  if (a >= 360.0f) a -= 360.0f;
  // Snap values that are 360 up to rounding to 0 so that "0" reads back as 0.
  if (a > 359.9999f) a = 0.0f;
  return a;
}

Vec3 QuatToEuler(const Quat& inRotation) {
  // R = Ry * Rx * Rz. With m = mat3 (column-major, m[col][row]):
  // m[2][1] = -sin(x); m[2][0] = sin(y)cos(x); m[2][2] = cos(y)cos(x);
  // m[0][1] = cos(x)sin(z); m[1][1] = cos(x)cos(z).
  const glm::mat3 m = glm::mat3_cast(glm::normalize(inRotation));
  const float sx = glm::clamp(-m[2][1], -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  if (std::fabs(sx) < 0.99999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: fold z into y.
    z = 0.0f;
    y = std::atan2(-m[0][2], m[0][0]);
  }
  return {WrapDegrees360(glm::degrees(x)), WrapDegrees360(glm::degrees(y)), WrapDegrees360(glm::degrees(z))};
}

bool NearlyEqual(const Vec3& a, const Vec3& b, float inEpsilon) {
  return std::fabs(a.x - b.x) <= inEpsilon && std::fabs(a.y - b.y) <= inEpsilon && std::fabs(a.z - b.z) <= inEpsilon;
}

}  // namespace rs
