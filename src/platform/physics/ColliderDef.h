// The settings of a physics volume, which a Collider is made of (its public fields are
// these): shape, offset and size, trigger or solid. The defaults are a unit box trigger at
// the object's origin.
//
//   AddCollider(root, {.center = {0, 1.5f, 0}, .size = {8, 3, 0.5f}});                  // a trigger
//   AddCollider(ball, {.shape = Collider::Sphere, .isTrigger = false});                  // a solid
#pragma once

#include "platform/base/Math.h"

namespace rs {

class Collider;
class GameObject;

struct ColliderDef {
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
};

// Adds a Collider with inDef's settings to ioObject.
Collider* AddCollider(GameObject* ioObject, const ColliderDef& inDef);

}  // namespace rs

#include "platform/physics/Collider.h"  // IWYU pragma: export
