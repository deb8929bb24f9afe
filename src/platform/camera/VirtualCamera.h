// A virtual camera: a camera pose that follows one target and looks at another, for the
// CameraBrain on the main camera to take up. Virtual cameras draw nothing themselves.
//
// Pose, computed when the brain asks (UpdatePose, once per frame for every competitor):
// - Position: the `follow` target's world position plus `followOffset`. The offset is
//   turned by the target's heading (its yaw about world up only, so a target that leans or
//   rolls does not tip the camera), or taken as it is with `worldSpaceOffset`. Without a
//   follow target the camera stays where its own object is.
//   With `positionDamping` above 0 the camera trails the wanted point: each frame closes
//   the share 1 - exp(-dt / positionDamping) of the gap (about 63 % per positionDamping
//   seconds), independent of the frame rate. The first pose after the camera is enabled
//   is exact, so a camera that goes live never swoops in from where it was last used.
// - Rotation: looking from that position at the `lookAt` target's world position plus
//   `lookAtOffset` (turned by that target's heading unless `worldSpaceOffset`), with world
//   up kept up. Without a look-at target the camera keeps its own object's rotation.
// - Lens: `fieldOfView`, vertical degrees.
// The pose is written to the virtual camera's own transform as well, so a scene dump shows
// where every camera sits.
//
// Competition: a virtual camera competes while it is enabled on an object that is active in
// the hierarchy (switching cameras is activating and deactivating their objects). The live
// camera is the competitor with the highest `priority`; among equal priorities, the one that
// was enabled most recently.
//
// Lifetime: registered while enabled; a destroyed camera leaves the competition at once.
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/Math.h"
#include "platform/scene/Scene.h"

namespace rs {

// Where a camera sits and how it sees: world position, world rotation (looking along its
// +z), vertical field of view in degrees, and, for a camera that looks at a target, the
// world point it looks at (the brain blends that point rather than the rotation).
struct CameraPose {
  Vec3 position{0.0f};
  Quat rotation{1, 0, 0, 0};
  float fieldOfView = 60.0f;
  bool hasLookPoint = false;
  Vec3 lookPoint{0.0f};
};

class VirtualCamera : public Component {
 public:
  ~VirtualCamera() override;

  // Higher wins; typical 10. Equal priorities: the most recently enabled camera wins.
  int priority = 10;
  // The object whose position the camera keeps its offset from; empty: the camera stays put.
  ObjRef follow;
  // The object the camera looks at; empty: the camera keeps its own rotation.
  ObjRef lookAt;
  // World units from the follow target, in the target's heading frame (x right, y up, z
  // ahead of the target) unless worldSpaceOffset. Typical (0, 6, -8): behind and above.
  Vec3 followOffset{0.0f, 6.0f, -8.0f};
  // World units from the look-at target to the point looked at, in the same kind of frame.
  Vec3 lookAtOffset{0.0f};
  // Take both offsets along the world axes instead of the targets' headings.
  bool worldSpaceOffset = false;
  // Seconds; 0 is rigid. Typical 0.1..0.4 for a camera that trails a runner smoothly.
  float positionDamping = 0.0f;
  // Vertical degrees; typical 40..70.
  float fieldOfView = 60.0f;

  // Computes this frame's pose (inDeltaTime seconds since the last call, for the damping),
  // writes it to the camera's transform and returns it.
  const CameraPose& UpdatePose(float inDeltaTime);
  // The pose of the last UpdatePose (the object's pose before the first one).
  const CameraPose& pose() const { return pose_; }

  // Enabled on an object active in the hierarchy.
  bool isCompeting() const { return isActiveAndEnabled(); }
  // Grows with every enable across all virtual cameras: larger is more recent.
  uint64_t activationSerial() const { return serial_; }

  // The rotation about world up that turns +z to the object's forward (its heading; the
  // frame the offsets are taken in).
  static Quat HeadingOf(const Transform& inTarget);
  // A rotation whose +z points along inDirection with world up kept up; inFallback when the
  // direction is too short (and its up when the direction is vertical).
  static Quat LookRotation(const Vec3& inDirection, const Quat& inFallback);

  // The live camera of a scene by the rule above, or null when none competes.
  static VirtualCamera* Live(const Scene& inScene);
  // Every enabled virtual camera of every scene, in the order they were enabled (the list
  // changes when cameras are enabled or disabled: do not keep it across such calls).
  static const std::vector<VirtualCamera*>& Registered();

  const char* TypeName() const override { return "VirtualCamera"; }
  void Describe(FieldWriter& ioOut) const override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Unregister();
  CameraPose pose_;
  uint64_t serial_ = 0;
  bool snap_ = true;  // the next pose is exact (first one after an enable)
};

}  // namespace rs
