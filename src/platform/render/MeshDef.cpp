/*
 * Turns a MeshDef into a MeshRenderer on a given object or on a new child, keeping its colour out
 * of the shared material.
 */
#include "platform/render/MeshDef.h"

#include "platform/render/Mesh.h"

namespace rs {

MeshRenderer* AddMesh(GameObject* ioObject, const MeshDef& inDef) {
  auto* renderer = ioObject->AddComponent<MeshRenderer>(MeshLibrary::Get().Builtin(inDef.mesh), inDef.material);
  if (inDef.color) {
    MaterialPropertyBlock block;
    block.SetColor("_BaseColor", *inDef.color);
    renderer->SetPropertyBlock(block);
  }
  return renderer;
}

GameObject* CreateMeshChild(GameObject* inParent, const ObjectDef& inObject, const MeshDef& inMesh) {
  ObjectDef shown = inObject;
  // Set on the copy so the renderer is added before the requested inactive state is applied.
  shown.active = true;
  GameObject* o = CreateChild(inParent, shown);
  AddMesh(o, inMesh);
  if (!inObject.active) o->SetActive(false);
  return o;
}

}  // namespace rs
