// A physics volume on an object: shape, offset and size, trigger or solid. The defaults are
// Collider's own (a unit box trigger at the origin).
//
//   AddCollider(root, {.center = {0, 1.5f, 0}, .size = {8, 3, 0.5f}});                  // a trigger
//   AddCollider(ball, {.shape = Collider::Sphere, .isTrigger = false});                  // a solid
#pragma once

#include "platform/base/Math.h"
#include "platform/physics/Collider.h"

namespace rs {

struct ColliderDef {
  Collider::Shape shape = Collider::Box;
  Vec3 center{0.0f};  // offset from the object's origin, local units
  Vec3 size{1.0f};    // local units; see Collider::size for what each shape reads
  bool isTrigger = true;
};

Collider* AddCollider(GameObject* ioObject, const ColliderDef& inDef);

}  // namespace rs
