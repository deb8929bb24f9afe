// The settings of a rigid body, which a Rigidbody is made of (its public fields are these):
// one list of fields and defaults for both. The defaults are a dynamic body of mass 1 under
// gravity.
//
//   AddBody(root, {.isKinematic = true, .useGravity = false});  // moved by code only
#pragma once

namespace rs {

class GameObject;
class Rigidbody;

struct BodyDef {
  float mass = 1.0f;       // kilograms (any consistent unit), > 0; dynamic bodies only
  bool isKinematic = false;
  bool useGravity = true;  // dynamic bodies accelerate by PhysicsWorld::gravity
  // Fraction of the velocity lost per second, 0..1 (0: none, as a throw's prediction needs).
  float linearDamping = 0.0f;
  float angularDamping = 0.05f;
};

// Adds a Rigidbody with inDef's settings to ioObject.
Rigidbody* AddBody(GameObject* ioObject, const BodyDef& inDef);

}  // namespace rs

#include "platform/physics/Rigidbody.h"  // IWYU pragma: export
