#include "platform/camera/CameraBrain.h"

#include <algorithm>

#include "platform/camera/Camera.h"
#include "platform/base/FieldWriter.h"
#include "platform/time/Time.h"

namespace rs {

float CameraBrain::blendProgress() const {
  if (!blending_ || blendTime <= 0.0f) return 1.0f;
  return std::clamp(blendElapsed_ / blendTime, 0.0f, 1.0f);
}

CameraPose CameraBrain::Current() const {
  CameraPose p;
  p.position = transform().position();
  p.rotation = transform().rotation();
  if (const Camera* camera = GetComponent<Camera>()) p.fieldOfView = camera->fieldOfView;
  return p;
}

void CameraBrain::Apply(const CameraPose& inPose) {
  transform().SetPosition(inPose.position);
  transform().SetRotation(inPose.rotation);
  if (Camera* camera = GetComponent<Camera>()) camera->fieldOfView = inPose.fieldOfView;
}

void CameraBrain::Update() { Refresh(Time::deltaTime()); }

void CameraBrain::Refresh(float inDeltaTime) {
  // 1. Every competitor keeps its pose (and damping) current, live or not.
  for (VirtualCamera* c : VirtualCamera::Registered()) {
    if (&c->scene() == &scene() && c->isCompeting()) c->UpdatePose(inDeltaTime);
  }
  VirtualCamera* best = VirtualCamera::Live(scene());
  // 2. A change of the live camera.
  if (best != live_.get()) {
    if (best != nullptr && hadLive_ && blendTime > 0.0f) {
      blendFrom_ = Current();
      blendElapsed_ = 0.0f;
      blending_ = true;
    } else {
      blending_ = false;
    }
    live_ = best;
  }
  // 3. Nothing live: the camera stays.
  if (best == nullptr) return;
  hadLive_ = true;
  const CameraPose& target = best->pose();
  if (!blending_) {
    Apply(target);
    return;
  }
  blendElapsed_ += inDeltaTime;
  const float w = Evaluate(blendEase, blendProgress());
  CameraPose mixed;
  mixed.position = blendFrom_.position + (target.position - blendFrom_.position) * w;
  mixed.rotation = glm::normalize(glm::slerp(blendFrom_.rotation, target.rotation, w));
  mixed.fieldOfView = blendFrom_.fieldOfView + (target.fieldOfView - blendFrom_.fieldOfView) * w;
  if (blendElapsed_ >= blendTime) blending_ = false;
  Apply(mixed);
}

void CameraBrain::Describe(FieldWriter& ioOut) const {
  ioOut.Field("blendTime", blendTime);
  ioOut.Field("liveCamera", live_ ? live_->gameObject() : nullptr);
  ioOut.Field("blending", blending_);
}

}  // namespace rs
