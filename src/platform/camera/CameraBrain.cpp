/*
 * Drives the object's transform, and its Camera if it has one, from the live virtual camera of the
 * scene. Refresh updates the competing cameras, detects a change of the live one, and applies
 * either its pose or a mix with the blend's start. When the old camera followed a target, that
 * start is stored relative to the target and travels with it. The pose and target placement
 * recorded in one refresh are what the next change starts from, so the order of steps in Refresh
 * matters.
 */
#include "platform/camera/CameraBrain.h"

#include <algorithm>

#include "platform/camera/Camera.h"
#include "platform/base/FieldWriter.h"
#include "platform/time/Time.h"

namespace rs {

namespace {

bool Matches(const std::string& inName, const VirtualCamera* inCamera) {
  // An empty name matches anything, even no camera at all; a given name never matches null.
  return inName.empty() || (inCamera != nullptr && inCamera->gameObject()->name() == inName);
}

// Distance from inPoint to the segment from inA to inB.
float DistanceToSegment(const Vec3& inPoint, const Vec3& inA, const Vec3& inB) {
  const Vec3 ab = inB - inA;
  const float lengthSquared = glm::dot(ab, ab);
  // The clamp keeps the nearest point between the ends: from (0,0,0) to (10,0,0), the point
  // (13,4,0) gets t = 1 and distance 5. A segment of almost no length counts as its start, which
  // avoids dividing by zero.
  const float t = lengthSquared > 1e-12f ? std::clamp(glm::dot(inPoint - inA, ab) / lengthSquared, 0.0f, 1.0f) : 0.0f;
  return glm::length(inPoint - (inA + ab * t));
}

}  // namespace

float CameraBrain::blendProgress() const {
  if (!blending_ || blendLength_ <= 0.0f) return 1.0f;
  return std::clamp(blendElapsed_ / blendLength_, 0.0f, 1.0f);
}

float CameraBrain::BlendTimeBetween(const VirtualCamera* inFrom, const VirtualCamera* inTo) const {
  // The first match wins, so an entry with empty names hides more specific ones after it.
  for (const CustomBlend& b : customBlends) {
    if (Matches(b.from, inFrom) && Matches(b.to, inTo)) return b.time;
  }
  return blendTime;
}

void CameraBrain::Apply(const CameraPose& inPose) {
  transform().SetPosition(inPose.position);
  transform().SetRotation(inPose.rotation);
  if (Camera* camera = GetComponent<Camera>()) camera->fieldOfView = inPose.fieldOfView;
  // Remembered so that a later blend can begin at the picture last shown.
  applied_ = inPose;
  hasApplied_ = true;
}

void CameraBrain::StartBlend(const VirtualCamera* inFrom, const VirtualCamera& inTo) {
  // Cleared first, so every early return below means a cut, even in the middle of another blend.
  // The very first live camera also cuts.
  blending_ = false;
  blendLength_ = BlendTimeBetween(inFrom, &inTo);
  if (!hadLive_ || blendLength_ <= 0.0f) return;
  // Where the picture is now: the pose last applied (a blend in progress included).
  CameraPose from = applied_;
  if (!hasApplied_) {
    from.position = transform().position();
    from.rotation = transform().rotation();
    from.hasLookPoint = false;
    if (const Camera* camera = GetComponent<Camera>()) from.fieldOfView = camera->fieldOfView;
  }
  GameObject* pivot = inFrom != nullptr ? inFrom->follow.get() : nullptr;
  // Tests the straight line between the two positions. With a clearance of 1, a path passing 0.5
  // from the target would sweep the picture through it.
  if (pivot != nullptr && blendClearance > 0.0f &&
      DistanceToSegment(pivot->transform().position(), from.position, inTo.pose().position) < blendClearance) {
    return;  // the way there runs through the target: cut
  }
  blendFromWorld_ = from;
  pivot_ = pivot;
  pivotFrame_ = pivot != nullptr;
  if (pivotFrame_) {
    // Relative to where the target stood when that pose was taken (it has moved since).
    const bool sameTarget = appliedPivot_.get() == pivot;
    // Say the camera was applied at z 4 with the target at 10, and the target is now at 12,
    // heading unchanged. The stored offset is -6, so the start moves on to 6; measuring from 12
    // would give -8 and leave the start behind at 4.
    const Vec3 origin = sameTarget ? appliedPivotPosition_ : pivot->transform().position();
    const Quat toLocal =
        glm::conjugate(sameTarget ? appliedPivotHeading_ : VirtualCamera::HeadingOf(pivot->transform()));
    from.position = toLocal * (from.position - origin);
    from.rotation = glm::normalize(toLocal * from.rotation);
    from.lookPoint = toLocal * (from.lookPoint - origin);
  }
  blendFrom_ = from;
  blendElapsed_ = 0.0f;
  blending_ = true;
}

CameraPose CameraBrain::BlendStart() {
  if (!pivotFrame_) return blendFromWorld_;
  GameObject* pivot = pivot_.get();
  if (pivot == nullptr) {
    pivotFrame_ = false;  // the target is gone: the start stays where it was last
    return blendFromWorld_;
  }
  const Vec3 origin = pivot->transform().position();
  const Quat heading = VirtualCamera::HeadingOf(pivot->transform());
  // Turns the stored start back into world space at the target's present position and heading. The
  // result is saved so that the blend can go on from there if the target disappears.
  CameraPose world = blendFrom_;
  world.position = origin + heading * blendFrom_.position;
  world.rotation = glm::normalize(heading * blendFrom_.rotation);
  world.lookPoint = origin + heading * blendFrom_.lookPoint;
  blendFromWorld_ = world;
  return world;
}

void CameraBrain::Update() { Refresh(Time::deltaTime()); }

void CameraBrain::Refresh(float inDeltaTime) {
  // 1. Every competitor keeps its pose (and damping) current, live or not.
  for (VirtualCamera* c : VirtualCamera::Registered()) {
    // Must come before the live camera is chosen and used: StartBlend and the code below read its
    // pose.
    if (&c->scene() == &scene() && c->isCompeting()) c->UpdatePose(inDeltaTime);
  }
  VirtualCamera* best = VirtualCamera::Live(scene());
  // 2. A change of the live camera.
  if (best != live_.get()) {
    if (best != nullptr) {
      // Runs before live_ and the appliedPivot_ fields are overwritten, since it needs the
      // previous camera and where its target stood.
      StartBlend(live_.get(), *best);
    } else {
      blending_ = false;
    }
    live_ = best;
  }
  // 3. Nothing live: the camera stays.
  if (best == nullptr) return;
  hadLive_ = true;
  // Stored together with the pose applied below, as the reference for the next change of camera.
  // Without a target the old position stays, but it goes unused because appliedPivot_ then matches
  // no target.
  appliedPivot_ = best->follow;
  if (GameObject* pivot = best->follow.get()) {
    appliedPivotPosition_ = pivot->transform().position();
    appliedPivotHeading_ = VirtualCamera::HeadingOf(pivot->transform());
  }
  const CameraPose& target = best->pose();
  if (!blending_) {
    Apply(target);
    return;
  }
  // Time counts from the refresh that starts the blend, so the first mixed picture has already
  // moved on by one step.
  blendElapsed_ += inDeltaTime;
  // Ends on the target's exact pose, and the following refreshes skip the mixing.
  if (blendElapsed_ >= blendLength_) {
    blending_ = false;
    Apply(target);
    return;
  }
  const float w = Evaluate(blendEase, blendProgress());
  const CameraPose from = BlendStart();
  CameraPose mixed;
  mixed.position = from.position + (target.position - from.position) * w;
  mixed.fieldOfView = from.fieldOfView + (target.fieldOfView - from.fieldOfView) * w;
  const Quat turned = glm::normalize(glm::slerp(from.rotation, target.rotation, w));
  // When both poses have a look point, the point itself is blended and the camera turned towards
  // it from the mixed position. Blending rotations alone could let the subject drift out of the
  // centre while the camera moves.
  if (from.hasLookPoint && target.hasLookPoint) {
    mixed.hasLookPoint = true;
    mixed.lookPoint = from.lookPoint + (target.lookPoint - from.lookPoint) * w;
    mixed.rotation = VirtualCamera::LookRotation(mixed.lookPoint - mixed.position, turned);
  } else {
    mixed.rotation = turned;
  }
  Apply(mixed);
}

void CameraBrain::Describe(FieldWriter& ioOut) const {
  ioOut.Field("blendTime", blendTime);
  ioOut.Field("blendClearance", blendClearance);
  // Written as a count, not entry by entry.
  ioOut.Field("customBlends", static_cast<int>(customBlends.size()));
  ioOut.Field("liveCamera", live_ ? live_->gameObject() : nullptr);
  ioOut.Field("blending", blending_);
}

}  // namespace rs
