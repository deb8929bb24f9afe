// A rigid body on its object, shaped by the object's first Collider (a body without a
// Collider is a point mass that collides with nothing).
//
// Dynamic bodies (isKinematic false) are moved by the simulation: gravity, impulses and
// contacts with solid volumes; after each physics step their world pose is written back
// to the Transform (the object may have a parent). Kinematic bodies follow their Transform
// like any volume, and their velocity is the motion of the last step. Either kind makes
// its object the "body" that the volumes of its body-less descendants report to.
//
// Fields may change at any time. Switching between kinematic and dynamic starts the body
// at rest; velocity changes (SetVelocity, AddImpulse) on a kinematic body are ignored.
//
// Lifetime: registered with the current PhysicsWorld while the component is enabled on an
// active object. While not registered, the velocity setters store values that the body
// takes up when it registers.
#pragma once

#include "platform/base/Math.h"
#include "platform/physics/BodyDef.h"
#include "platform/scene/Scene.h"

namespace rs {

class PhysicsWorld;

// Its settings (mass, isKinematic, useGravity, linearDamping, angularDamping) are the
// fields of BodyDef.
class Rigidbody : public Component, public BodyDef {
 public:

  // World units per second.
  Vec3 velocity() const;
  void SetVelocity(const Vec3& inVelocity);
  // Radians per second about the world axes.
  Vec3 angularVelocity() const;
  void SetAngularVelocity(const Vec3& inRadiansPerSecond);
  // An instant change of momentum through the centre of mass: velocity += impulse / mass.
  void AddImpulse(const Vec3& inImpulse);
  void SetKinematic(bool inKinematic);

  void OnEnable() override;
  void OnDisable() override;
  void Describe(FieldWriter& ioOut) const override;

 private:
  friend class PhysicsBackend;
  PhysicsWorld* world_ = nullptr;
  int slot_ = -1;  // index in the world's body table
  // Velocities while not registered (kept from the body when it unregisters).
  Vec3 storedVelocity_{0.0f};
  Vec3 storedAngularVelocity_{0.0f};
};

}  // namespace rs
