// A throwable object of the throw mode: tagged "tag_ThrowObject", with a rigid body and a
// volume the pick ray can hit. It rests kinematic at its start position until it is
// picked (jumped to the throw position) and launched by an impulse; once launched it stays
// with the physics for good (`ObjectThrowed` is never cleared).
#pragma once

#include "platform/base/Math.h"
#include "platform/scene/Scene.h"

namespace rs {

class Rigidbody;

class ThrowObject : public Component {
 public:
  // The hop between the start position and the throw position.
  static constexpr float kJumpPower = 1.0f;  // world units
  static constexpr float kJumpTime = 0.5f;   // seconds

  Ref<Rigidbody> rb;           // its own rigid body, looked up when the object is created
  Vec3 startPosition{0.0f};    // world position when created; where it returns to
  bool ObjectThrowed = false;  // launched; never cleared

  // Its current world position.
  Vec3 pos() const { return transform().position(); }
  // Applies inForce as an impulse (launch velocity = force / mass), then marks it thrown.
  void Push(const Vec3& inForce);
  // Hands the body to the physics (non-kinematic).
  void ActivateRb();
  // Stops the body and makes it kinematic (moved only by code).
  void DesactivateRb();
  // Hops back to startPosition, turning upright, over kJumpTime.
  void GoStartPosition();

  void Awake() override;
  void Start() override;
  const char* TypeName() const override { return "ThrowObject"; }
  void Describe(FieldWriter& ioOut) const override;
};

}  // namespace rs
