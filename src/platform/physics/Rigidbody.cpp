/*
 * Serves a body's velocities from two places: the physics world while world_ is set, and the
 * component's own stored values otherwise. OnEnable and OnDisable ask a world to take or drop the
 * body. None of the methods here assigns world_, so each one tests it before choosing a side.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/base/FieldWriter.h"
#include "platform/physics/Physics.h"

namespace rs {

Vec3 Rigidbody::velocity() const {
  return world_ != nullptr ? world_->BodyVelocity(*this, false) : storedVelocity_;
}

void Rigidbody::SetVelocity(const Vec3& inVelocity) {
  if (world_ != nullptr) {
    world_->SetBodyVelocity(*this, inVelocity, false);
  } else if (!isKinematic) {
    storedVelocity_ = inVelocity;
  }
}

Vec3 Rigidbody::angularVelocity() const {
  return world_ != nullptr ? world_->BodyVelocity(*this, true) : storedAngularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vec3& inRadiansPerSecond) {
  if (world_ != nullptr) {
    world_->SetBodyVelocity(*this, inRadiansPerSecond, true);
  } else if (!isKinematic) {
    storedAngularVelocity_ = inRadiansPerSecond;
  }
}

// The stored path divides by mass, so a body whose mass is not positive ignores the impulse. An
// impulse of 6 on a mass of 2 adds 3 to the stored velocity.
void Rigidbody::AddImpulse(const Vec3& inImpulse) {
  if (world_ != nullptr) {
    world_->AddBodyImpulse(*this, inImpulse);
  } else if (!isKinematic && mass > 0) {
    storedVelocity_ += inImpulse / mass;
  }
}

void Rigidbody::SetKinematic(bool inKinematic) {
  if (isKinematic == inKinematic) return;
  // Set before RefreshBody, which takes up the changed fields.
  isKinematic = inKinematic;
  if (world_ != nullptr) {
    world_->RefreshBody(*this);
  } else {
    storedVelocity_ = Vec3(0.0f);
    storedAngularVelocity_ = Vec3(0.0f);
  }
}

void Rigidbody::OnEnable() {
  if (PhysicsWorld* w = PhysicsWorld::Get()) w->AddBody(*this);
}

void Rigidbody::OnDisable() {
  // Goes through world_, not PhysicsWorld::Get(), so the body leaves the world it joined.
  if (world_ != nullptr) world_->RemoveBody(*this);
}

void Rigidbody::Describe(FieldWriter& ioOut) const {
  ioOut.Field("mass", mass);
  ioOut.Field("isKinematic", isKinematic);
  ioOut.Field("useGravity", useGravity);
  ioOut.Field("velocity", velocity());
}

}  // namespace rs
