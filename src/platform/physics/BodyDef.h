// A rigid body on an object; the defaults are Rigidbody's own (a dynamic body of mass 1
// under gravity).
//
//   AddBody(root, {.isKinematic = true, .useGravity = false});  // moved by code only
#pragma once

#include "platform/physics/Rigidbody.h"

namespace rs {

struct BodyDef {
  float mass = 1.0f;  // > 0; dynamic bodies only
  bool isKinematic = false;
  bool useGravity = true;
  float linearDamping = 0.0f;  // fraction of the velocity lost per second, 0..1
  float angularDamping = 0.05f;
};

Rigidbody* AddBody(GameObject* ioObject, const BodyDef& inDef);

}  // namespace rs
