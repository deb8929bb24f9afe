#include "platform/physics/BodyDef.h"

namespace rs {

Rigidbody* AddBody(GameObject* ioObject, const BodyDef& inDef) {
  auto* body = ioObject->AddComponent<Rigidbody>();
  body->mass = inDef.mass;
  body->isKinematic = inDef.isKinematic;
  body->useGravity = inDef.useGravity;
  body->linearDamping = inDef.linearDamping;
  body->angularDamping = inDef.angularDamping;
  return body;
}

}  // namespace rs
