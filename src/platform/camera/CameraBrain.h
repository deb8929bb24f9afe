// The camera brain, on the main camera's object: the live virtual camera of the scene
// (VirtualCamera.h: highest priority, then most recently enabled) drives the main camera's
// transform and field of view.
//
// Each frame (the brain's Update, and `Refresh` when code wants it at once):
// 1. Every competing virtual camera of the scene computes its pose.
// 2. If the live camera differs from the previous frame's, a blend starts from where the
//    main camera is to the new live camera's (moving) pose. Its length is the first entry
//    of `customBlends` that names the two cameras (an empty name stands for any camera),
//    else `blendTime`; 0 is a cut. The very first live camera is a cut. A switch during a
//    blend starts a new blend from the blended pose, so the picture never jumps.
// 3. Without any live camera the main camera stays where it is.
//
// How a blend moves, so that it frames what the cameras film rather than sweeping across
// the world:
// - The starting pose is held in the frame of the outgoing camera's follow target (its
//   position and heading), so it travels on with a runner instead of staying behind, and a
//   target that is put somewhere else (a new level) takes the start of the blend along.
// - Position and field of view are interpolated, eased by `blendEase` (in-out). When both
//   ends look at a point, the point looked at is interpolated too and the camera looks at
//   it, upright: the view stays on the subject all the way and never turns through the sky
//   or the ground. Otherwise the rotation is interpolated spherically.
// - A blend whose straight path would come closer than `blendClearance` to that follow
//   target (a switch between cameras on opposite sides of it) is a cut instead.
//
// The brain's Update should run after the targets have moved this frame; components update
// in creation order, so build the main camera after the objects it films.
//
// Lifetime: a plain component; its only references are weak. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/time/Ease.h"
#include "platform/scene/Scene.h"
#include "platform/camera/VirtualCamera.h"

namespace rs {

class Camera;

class CameraBrain : public Component {
 public:
  // A blend length for one pair of cameras, named by their objects; "" is any camera.
  struct CustomBlend {
    std::string from;
    std::string to;
    float time = 0.0f;  // seconds; 0 cuts
  };

  // Seconds of a blend between two live cameras; 0 cuts. Typical 0.4..1.
  float blendTime = 0.6f;
  Ease blendEase = Ease::InOutQuad;
  // Pairs that blend otherwise than blendTime; the first match counts.
  std::vector<CustomBlend> customBlends;
  // World units: a blend that would pass closer than this to the outgoing camera's follow
  // target cuts instead; 0 never cuts for that. Typical 2..4 for a runner.
  float blendClearance = 0.0f;

  // The camera driving the picture now, or null.
  VirtualCamera* liveCamera() const { return live_.get(); }
  bool isBlending() const { return blending_; }
  // 0..1 progress of the running blend (1 when not blending).
  float blendProgress() const;
  // Seconds the blend from inFrom to inTo takes by the rules above (either may be null).
  float BlendTimeBetween(const VirtualCamera* inFrom, const VirtualCamera* inTo) const;

  // Runs one brain step now, for inDeltaTime seconds of game time.
  void Refresh(float inDeltaTime);

  void Update() override;
  const char* TypeName() const override { return "CameraBrain"; }
  void Describe(FieldWriter& ioOut) const override;

 private:
  void Apply(const CameraPose& inPose);
  void StartBlend(const VirtualCamera* inFrom, const VirtualCamera& inTo);
  CameraPose BlendStart();  // the starting pose in world space, this frame

  Ref<VirtualCamera> live_;
  bool hadLive_ = false;
  bool blending_ = false;
  float blendElapsed_ = 0.0f;
  float blendLength_ = 0.0f;
  CameraPose applied_;  // the pose the brain put on the main camera last
  bool hasApplied_ = false;
  // The live camera's follow target when applied_ was taken, and where it stood then.
  ObjRef appliedPivot_;
  Vec3 appliedPivotPosition_{0.0f};
  Quat appliedPivotHeading_{1, 0, 0, 0};
  // The starting pose: in the pivot's heading frame while the pivot lives, else in world.
  CameraPose blendFrom_;
  ObjRef pivot_;
  bool pivotFrame_ = false;
  CameraPose blendFromWorld_;  // the starting pose in world space, as last computed
};

}  // namespace rs
