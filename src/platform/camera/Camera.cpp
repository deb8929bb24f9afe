/*
 * Registers enabled cameras per engine context, picks the main one, and converts between world
 * points and screen pixels. Both directions rest on the object's position and rotation, the
 * current screen size and verticalFieldOfView(), so a change to one conversion must be mirrored in
 * the others or points stop matching the picture.
 */
#include "platform/camera/Camera.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <vector>

#include "platform/base/Context.h"
#include "platform/base/FieldWriter.h"

namespace rs {

namespace {
// Enabled cameras in the order they were enabled, one list per engine context. A camera
// leaves the list when it is disabled or destroyed, so `Camera::main()` never hands out a
// dead camera.
struct EnabledCameraList {
  std::vector<Camera*> cameras;
};
std::vector<Camera*>& EnabledCameras() { return Context::Current().Own<EnabledCameraList>().cameras; }
}  // namespace

Camera::~Camera() { Unregister(); }

void Camera::OnEnable() {
  auto& list = EnabledCameras();
  // A repeated enable must not add a second entry; the camera also keeps its place in the order
  // that main() falls back on.
  if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void Camera::OnDisable() { Unregister(); }

void Camera::Unregister() {
  // A camera can be destroyed after its context is gone, and then there is no list to leave.
  // Removing a camera that is not listed does nothing, so disabling and then destroying is fine.
  if (!Context::installed()) return;
  auto& list = EnabledCameras();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

Camera* Camera::main() {
  Camera* first = nullptr;
  for (Camera* c : EnabledCameras()) {
    // Being listed is not enough: the state is asked again here, and an inactive camera is passed
    // over.
    if (!c->isActiveAndEnabled()) continue;
    if (c->gameObject()->CompareTag("MainCamera")) return c;
    if (first == nullptr) first = c;
  }
  return first;
}

Mat4 Camera::view() const {
  const Transform& t = transform();
  // Camera space has +z forward; OpenGL eye space looks down -z, hence the flip of z.
  const Mat4 flipZ = glm::scale(Mat4(1.0f), Vec3(1.0f, 1.0f, -1.0f));
  // For a unit quaternion the conjugate is the inverse. The product works right to left: move the
  // camera to the origin, undo its rotation, flip z. A point 5 units ahead ends at eye z -5.
  const Mat4 inverseRotation = glm::mat4_cast(glm::conjugate(t.rotation()));
  return flipZ * inverseRotation * glm::translate(Mat4(1.0f), -t.position());
}

float Camera::verticalFieldOfView() const {
  const float screenAspect = aspect();
  if (referenceAspect <= 0.0f || screenAspect >= referenceAspect) return fieldOfView;
  // Keeps tan(half angle) times aspect constant, which is the picture's half width at distance 1.
  // With 60 degrees, reference 0.5625 and screen 0.45, the tangent grows by 1.25 and the view
  // opens to about 71.6 degrees. Once the 120 degree cap applies, the width does shrink.
  const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f) * referenceAspect / screenAspect;
  return std::min(glm::degrees(2.0f * std::atan(tanHalf)), 120.0f);
}

Mat4 Camera::projection() const {
  return glm::perspective(glm::radians(verticalFieldOfView()), aspect(), nearClip, farClip);
}

Vec3 Camera::WorldToScreenPoint(const Vec3& inWorld) const {
  const Vec4 eye = view() * Vec4(inWorld, 1.0f);
  const Vec4 clip = projection() * eye;
  float w = clip.w;  // equals the distance in front of the camera
  // Keeps the division finite for points in the camera's plane, without changing the side they
  // count as.
  if (std::fabs(w) < 1e-6f) w = w < 0.0f ? -1e-6f : 1e-6f;
  const float ndcX = clip.x / w;
  const float ndcY = clip.y / w;
  return {(ndcX * 0.5f + 0.5f) * static_cast<float>(screenWidth()),
          (ndcY * 0.5f + 0.5f) * static_cast<float>(screenHeight()), -eye.z};
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& inScreen) const {
  const float tanHalf = std::tan(glm::radians(verticalFieldOfView()) * 0.5f);
  const float ndcX = inScreen.x / static_cast<float>(screenWidth()) * 2.0f - 1.0f;
  const float ndcY = inScreen.y / static_cast<float>(screenHeight()) * 2.0f - 1.0f;
  // Undoes the projection: at distance z the half height is tanHalf * z and the half width is that
  // times the aspect. The centre pixel gives (0, 0, z).
  const Vec3 local(ndcX * tanHalf * aspect() * inScreen.z, ndcY * tanHalf * inScreen.z, inScreen.z);
  const Transform& t = transform();
  return t.position() + t.rotation() * local;
}

Ray Camera::ScreenPointToRay(const Vec2& inPixel) const {
  const float tanHalf = std::tan(glm::radians(verticalFieldOfView()) * 0.5f);
  const float ndcX = inPixel.x / static_cast<float>(screenWidth()) * 2.0f - 1.0f;
  const float ndcY = inPixel.y / static_cast<float>(screenHeight()) * 2.0f - 1.0f;
  const Vec3 local(ndcX * tanHalf * aspect(), ndcY * tanHalf, 1.0f);  // z = 1: one unit ahead
  const Transform& t = transform();
  const Quat r = t.rotation();
  Ray ray;
  // local has z = 1, so scaling it by nearClip lands exactly on the near plane. It must still be
  // unnormalized here; distances along the ray count from this origin, not from the camera.
  ray.origin = t.position() + r * (local * nearClip);
  ray.direction = glm::normalize(r * local);
  return ray;
}

void Camera::Describe(FieldWriter& ioOut) const {
  // The configured angle, not the one widened for narrow screens.
  ioOut.Field("fieldOfView", fieldOfView);
  ioOut.Field("referenceAspect", referenceAspect);
  ioOut.Field("nearClip", nearClip);
  ioOut.Field("farClip", farClip);
}

}  // namespace rs
