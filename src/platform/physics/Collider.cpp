/*
 * Registers a volume with the current physics world on enable and withdraws it on disable.
 */
#include "platform/physics/Collider.h"

#include "platform/base/FieldWriter.h"
#include "platform/physics/Physics.h"

namespace rs {

void Collider::OnEnable() {
  if (PhysicsWorld* w = PhysicsWorld::Get()) w->AddCollider(*this);
}

void Collider::OnDisable() {
  // Uses the world that took the volume, not the current one; null if none did or it was destroyed
  // since.
  if (world_ != nullptr) world_->RemoveCollider(*this);
}

void Collider::Describe(FieldWriter& ioOut) const {
  static constexpr const char* kShapeNames[] = {"Box", "Sphere", "Capsule"};
  const int s = static_cast<int>(shape);
  ioOut.Field("shape", (s >= 0 && s <= 2) ? kShapeNames[s] : "?");
  ioOut.Field("center", center);
  ioOut.Field("size", size);
  ioOut.Field("isTrigger", isTrigger);
}

}  // namespace rs
