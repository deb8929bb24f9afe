// The throw mode: pick one of the scene's throwable objects by touching it, pull back with
// the finger as with a slingshot while the dots show the flight, release to launch it.
//
// Every frame while GameManager.GameActive, four steps in this order ("ready": a current
// object and a trajectory are set, isCanThrow, and the current object not yet thrown):
//   1 press    button down, ready, not dragging: start a drag (startPoint = the object's
//              position), hide the dots, reset the pull
//   2 release  button up, ready, dragging: launch the object with the last force (its body
//              to the physics, then the force as an impulse), hide the dots, reset the pull
//   3 hold     button held, dragging, ready: from the previous frame's points compute
//              distance, direction and force = direction × distance × pushForce, move and
//              show the dots; then add this frame's "Mouse X" / "Mouse Y" × frame time to
//              mouseX / mouseZ and set startPoint = P (the throw position) and
//              endPoint = P + (mouseX × throwControlSpeed, mouseZ × throwControlSpeed, -0.5)
//   4 pick     button down: hide the dots, cast a ray from the main camera through the
//              pointer; a hit on an object tagged "tag_ThrowObject" with a ThrowObject that
//              is neither thrown nor current becomes current (the old current, unless
//              thrown, hops back to its start) and hops to the throw position (height 1,
//              0.5 s) while turning upright; only the end of that hop sets isCanThrow
// "Reset the pull": mouseX = 0, mouseZ = -0.15, startPoint = endPoint = P.
//
// So a held pull is (-mouseX × throwControlSpeed, -mouseZ × throwControlSpeed, 0.5): the
// throw goes against the drag, always forward (+z) by 0.5 × pushForce, and upward by
// 0.15 × throwControlSpeed × pushForce before the finger moves.
//
// The mode reads the pointer (Input.h), GameManager.GameActive and CameraManager.MainCamera
// (or the engine's main camera when the scene has no CameraManager).
#pragma once

#include "platform/base/Math.h"
#include "platform/scene/Scene.h"

namespace rs {

class ThrowObject;
class ThrowTrajectory;

class ThrowManager : public Component {
 public:
  // mouseZ at the start of every pull.
  static constexpr float kPullStartZ = -0.15f;
  // World units the pulled point lies behind the throw position.
  static constexpr float kPullBack = 0.5f;

  Ref<rs::ThrowObject> ThrowObject;    // the current object: held, or the last one thrown
  Ref<ThrowTrajectory> trajectory;     // the dot row
  float pushForce = 4.0f;              // force per world unit of pull
  bool isDragging = false;             // a drag is in progress
  bool isCanThrow = false;             // the current object has arrived at the throw position
  Vec3 startPoint{0.0f};               // world: anchor of the pull (the throw position)
  Vec3 endPoint{0.0f};                 // world: the pulled point
  Vec3 direction{0.0f};                // unit vector from endPoint to startPoint, as last computed
  Vec3 force{0.0f};                    // launch force, as last computed
  float distance = 0.0f;               // |startPoint - endPoint|, as last computed
  float mouseX = 0.0f;                 // accumulated horizontal pointer movement of the drag
  float mouseZ = 0.0f;                 // accumulated vertical pointer movement, from -0.15
  TransformRef throwPosition;          // where a picked object waits; required
  float throwControlSpeed = 0.0f;      // world units of pull per unit of pointer movement

  void Update() override;
  const char* TypeName() const override { return "ThrowManager"; }
  void Describe(FieldWriter& ioOut) const override;

 private:
  bool Ready() const;
  void OnDragStart();
  void OnDrag();
  void OnDragEnd();
  void ResetPull();
  void Pick();
  Vec3 ThrowPoint() const;
};

}  // namespace rs
