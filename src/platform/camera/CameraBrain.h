// The camera brain, on the main camera's object: the live virtual camera of the scene
// (VirtualCamera.h: highest priority, then most recently enabled) drives the main camera's
// transform and field of view.
//
// Each frame (the brain's Update, and `Refresh` when code wants it at once):
// 1. Every competing virtual camera of the scene computes its pose.
// 2. If the live camera differs from the previous frame's, a blend starts: for `blendTime`
//    seconds of game time the main camera moves from where it was at the switch to the
//    new live camera's (moving) pose, position and field of view interpolated and rotation
//    spherically, eased by `blendEase` (in-out). The very first live camera, and any switch
//    while blendTime is 0, is a cut. A switch during a blend starts a new blend from the
//    blended pose, so the picture never jumps.
// 3. Without any live camera the main camera stays where it is.
//
// The brain's Update should run after the targets have moved this frame; components update
// in creation order, so build the main camera after the objects it films.
//
// Lifetime: a plain component; its only references are weak. Main thread only.
#pragma once

#include "platform/time/Ease.h"
#include "platform/scene/Scene.h"
#include "platform/camera/VirtualCamera.h"

namespace rs {

class Camera;

class CameraBrain : public Component {
 public:
  // Seconds of a blend between two live cameras; 0 cuts. Typical 0.4..1.
  float blendTime = 0.6f;
  Ease blendEase = Ease::InOutQuad;

  // The camera driving the picture now, or null.
  VirtualCamera* liveCamera() const { return live_.get(); }
  bool isBlending() const { return blending_; }
  // 0..1 progress of the running blend (1 when not blending).
  float blendProgress() const;

  // Runs one brain step now, for inDeltaTime seconds of game time.
  void Refresh(float inDeltaTime);

  void Update() override;
  const char* TypeName() const override { return "CameraBrain"; }
  void Describe(FieldWriter& ioOut) const override;

 private:
  void Apply(const CameraPose& inPose);
  CameraPose Current() const;

  Ref<VirtualCamera> live_;
  bool hadLive_ = false;
  bool blending_ = false;
  float blendElapsed_ = 0.0f;
  CameraPose blendFrom_;
};

}  // namespace rs
