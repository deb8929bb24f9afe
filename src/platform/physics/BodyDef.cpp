/*
 * Adds a Rigidbody, then overwrites its BodyDef base with the given settings.
 */
#include "platform/physics/BodyDef.h"

namespace rs {

Rigidbody* AddBody(GameObject* ioObject, const BodyDef& inDef) {
  auto* body = ioObject->AddComponent<Rigidbody>();
  static_cast<BodyDef&>(*body) = inDef;
  return body;
}

}  // namespace rs
