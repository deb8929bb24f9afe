/*
 * Builds scene objects from definitions: CreateChild takes the scene from its parent and hands
 * over to CreateObject, which applies the definition through ApplyObjectDef.
 */
#include "platform/scene/ObjectDef.h"

#include <string>

#include "platform/base/Assert.h"

namespace rs {

void ApplyObjectDef(GameObject& ioObject, const ObjectDef& inDef) {
  Transform& t = ioObject.transform();
  t.SetLocalPosition(inDef.position);
  t.SetLocalEulerAngles(inDef.euler);
  t.SetLocalScale(inDef.scale);
  ioObject.SetLayer(inDef.layer);
  ioObject.SetTag(std::string(inDef.tag));
}

GameObject* CreateObject(Scene& ioScene, GameObject* inParent, const ObjectDef& inDef) {
  GameObject* o = ioScene.CreateObject(std::string(inDef.name), inParent);
  ApplyObjectDef(*o, inDef);
  // A GameObject starts with activeSelf_ true, so only false needs a call.
  if (!inDef.active) o->SetActive(false);
  return o;
}

GameObject* CreateChild(GameObject* inParent, const ObjectDef& inDef) {
  // The scene is read through inParent, so null cannot mean a root here.
  RS_ASSERT(inParent != nullptr, "CreateChild needs a parent; use CreateObject for a root");
  return CreateObject(inParent->scene(), inParent, inDef);
}

}  // namespace rs
