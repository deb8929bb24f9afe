/*
 * Adds a Collider, then overwrites its ColliderDef base with the given settings.
 */
#include "platform/physics/ColliderDef.h"

namespace rs {

Collider* AddCollider(GameObject* ioObject, const ColliderDef& inDef) {
  auto* c = ioObject->AddComponent<Collider>();
  static_cast<ColliderDef&>(*c) = inDef;
  return c;
}

}  // namespace rs
