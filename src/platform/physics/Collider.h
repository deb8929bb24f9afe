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
#include "platform/scene/Scene.h"

namespace rs {

class PhysicsWorld;

class Collider : public Component {
 public:
  enum Shape { Box, Sphere, Capsule };

  Shape shape = Box;
  // Offset of the volume from the object's origin, in the object's local units.
  Vec3 center{0.0f};
  // Local units, scaled by the object's lossy scale. Box: full extents (x, y, z). Sphere:
  // size.x is the diameter (scaled by the largest scale component). Capsule: size.x is the
  // diameter, size.y the total height including both caps (at least the diameter).
  Vec3 size{1.0f};
  // Triggers report overlaps and let everything pass; solid volumes collide with bodies.
  bool isTrigger = true;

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
