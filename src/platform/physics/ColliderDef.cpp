#include "platform/physics/ColliderDef.h"

namespace rs {

Collider* AddCollider(GameObject* ioObject, const ColliderDef& inDef) {
  auto* c = ioObject->AddComponent<Collider>();
  c->shape = inDef.shape;
  c->center = inDef.center;
  c->size = inDef.size;
  c->isTrigger = inDef.isTrigger;
  return c;
}

}  // namespace rs
