/*
 * Keeps a process-wide list of enabled cameras, picks the live one of a scene and turns targets
 * into camera poses. OnEnable adds a camera and arms an exact first pose; Live then chooses by
 * priority and serial, while UpdatePose works out position first and rotation second, since the
 * view direction starts from the damped position. The result goes to both pose_ and the transform,
 * and the next call reads both back.
 */
#include "platform/camera/VirtualCamera.h"

#include <algorithm>
#include <cmath>

#include "platform/base/FieldWriter.h"

namespace rs {

namespace {

// Raw, non-owning pointers shared by all scenes, which is why the destructor as well as OnDisable
// must take a camera out.
std::vector<VirtualCamera*>& Enabled() {
  static std::vector<VirtualCamera*> cameras;
  return cameras;
}

uint64_t gNextSerial = 0;

}  // namespace

// Works on the horizontal part of forward alone. Forward (1, 0, 0) gives atan2(1, 0), a quarter
// turn, so an offset of (0, 6, -8) becomes (-8, 6, 0): still behind the target.
Quat VirtualCamera::HeadingOf(const Transform& inTarget) {
  const Vec3 f = inTarget.forward();
  if (f.x * f.x + f.z * f.z < 1e-10f) return Quat(1, 0, 0, 0);  // looking straight up or down
  return glm::angleAxis(std::atan2(f.x, f.z), Vec3(0, 1, 0));
}

Quat VirtualCamera::LookRotation(const Vec3& inDirection, const Quat& inFallback) {
  const float length = glm::length(inDirection);
  if (length < 1e-6f) return inFallback;
  const Vec3 forward = inDirection / length;
  // World up, unless the camera looks straight up or down: then its old up (or forward).
  Vec3 up(0, 1, 0);
  // Within about 0.8 degrees of vertical the cross product below nears zero and could not be
  // normalized. Looking along (0, -1, 0) with an identity fallback, the old up is parallel too, so
  // the old forward (0, 0, 1) serves as up.
  if (std::fabs(glm::dot(forward, up)) > 0.9999f) up = inFallback * Vec3(0, 1, 0);
  if (std::fabs(glm::dot(forward, up)) > 0.9999f) up = inFallback * Vec3(0, 0, 1);
  const Vec3 right = glm::normalize(glm::cross(up, forward));
  const Vec3 trueUp = glm::cross(forward, right);
  return glm::normalize(glm::quat_cast(glm::mat3(right, trueUp, forward)));
}

VirtualCamera::~VirtualCamera() { Unregister(); }

void VirtualCamera::Awake() {
  pose_.position = transform().position();
  pose_.rotation = transform().rotation();
  pose_.fieldOfView = fieldOfView;
}

void VirtualCamera::OnEnable() {
  auto& list = Enabled();
  if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
  // A camera enabled again gets a new serial, so recency rests on this number and not on the place
  // in the list.
  serial_ = ++gNextSerial;
  snap_ = true;
}

void VirtualCamera::OnDisable() { Unregister(); }

void VirtualCamera::Unregister() {
  auto& list = Enabled();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

const std::vector<VirtualCamera*>& VirtualCamera::Registered() { return Enabled(); }

VirtualCamera* VirtualCamera::Live(const Scene& inScene) {
  VirtualCamera* best = nullptr;
  for (VirtualCamera* c : Enabled()) {
    if (&c->scene() != &inScene || !c->isCompeting() || c->gameObject()->isPendingDestroy()) continue;
    if (best == nullptr || c->priority > best->priority ||
        (c->priority == best->priority && c->serial_ > best->serial_)) {
      best = c;
    }
  }
  return best;
}

const CameraPose& VirtualCamera::UpdatePose(float inDeltaTime) {
  Transform& self = transform();
  Vec3 position = self.position();
  if (GameObject* target = follow.get()) {
    const Transform& t = target->transform();
    const Vec3 offset = worldSpaceOffset ? followOffset : HeadingOf(t) * followOffset;
    const Vec3 wanted = t.position() + offset;
    if (snap_ || positionDamping <= 0.0f) {
      position = wanted;
    } else if (inDeltaTime <= 0.0f) {
      position = pose_.position;  // no time passed: no closing in
    } else {
      // The exponential makes steps compose: with damping 0.2, a 1/60 s step closes about 8 % of
      // the gap, and two of them close the same 15 % as one 1/30 s step towards a target at rest.
      const float share = 1.0f - std::exp(-inDeltaTime / positionDamping);
      position = pose_.position + (wanted - pose_.position) * share;
    }
  }
  Quat rotation = self.rotation();
  pose_.hasLookPoint = false;
  if (GameObject* target = lookAt.get()) {
    const Transform& t = target->transform();
    const Vec3 offset = worldSpaceOffset ? lookAtOffset : HeadingOf(t) * lookAtOffset;
    pose_.hasLookPoint = true;
    pose_.lookPoint = t.position() + offset;
    rotation = LookRotation(pose_.lookPoint - position, rotation);
  }
  snap_ = false;
  pose_.position = position;
  pose_.rotation = rotation;
  pose_.fieldOfView = fieldOfView;
  // Without a follow target the next call starts from this transform, so a camera whose target has
  // gone stays at its last pose.
  self.SetPosition(position);
  self.SetRotation(rotation);
  return pose_;
}

void VirtualCamera::Describe(FieldWriter& ioOut) const {
  ioOut.Field("priority", priority);
  ioOut.Field("follow", follow.get());
  ioOut.Field("lookAt", lookAt.get());
  ioOut.Field("followOffset", followOffset);
  ioOut.Field("lookAtOffset", lookAtOffset);
  ioOut.Field("worldSpaceOffset", worldSpaceOffset);
  ioOut.Field("positionDamping", positionDamping);
  ioOut.Field("fieldOfView", fieldOfView);
  ioOut.Field("competing", isCompeting());
}

}  // namespace rs
