// A physics volume on its object: a box, a sphere or a capsule (upright, along local y).
//
// The volume follows its object's world pose (position, rotation and lossy scale, read
// from the Transform at every physics step), offset by `center`. A trigger overlaps other
// volumes and reports OnTriggerEnter/OnTriggerExit to the components of its object (and of
// the nearest ancestor with a Rigidbody, see PhysicsWorld); a solid volume (isTrigger
// false) also stops dynamic bodies. The fields may change at any time; the next step
// picks them up.
//
// Lifetime: registered with the current PhysicsWorld while the component is enabled on an
// active object, so an inactive or destroyed object never reports. Enabled while no world
// exists, it does nothing until it is enabled again.
#pragma once

#include "platform/base/Math.h"
#include "platform/physics/ColliderDef.h"
#include "platform/scene/Scene.h"

namespace rs {

class PhysicsWorld;

// Its settings (shape, center, size, isTrigger; the Shape names) are the fields of
// ColliderDef.
class Collider : public Component, public ColliderDef {
 public:

  void OnEnable() override;
  void OnDisable() override;
  void Describe(FieldWriter& ioOut) const override;

  // The world this volume is registered with, or null while disabled or without a world.
  PhysicsWorld* world() const { return world_; }

 private:
  friend class PhysicsBackend;
  PhysicsWorld* world_ = nullptr;
  int slot_ = -1;  // index in the world's collider table
};

}  // namespace rs
