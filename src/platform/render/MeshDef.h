// A drawn mesh on an object: which built-in mesh, which shared material, and an optional
// colour of its own (a property block, so objects of one material still batch together).
//
//   CreateMeshChild(root, {.name = "trunk", .position = {0, 0.6f, 0}},
//                   {.mesh = "cylinder", .material = scenery, .color = kTrunk});
#pragma once

#include <optional>
#include <string_view>

#include "platform/base/Math.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/ObjectDef.h"

namespace rs {

struct MeshDef {
  std::string_view mesh{};       // a built-in mesh name (MeshLibrary::BuiltinNames)
  Material* material = nullptr;  // shared; owned by the MaterialLibrary
  // "_BaseColor" of the renderer's property block, over the material's colour.
  std::optional<Color> color{};
};

// Adds a MeshRenderer drawing the definition to the object.
MeshRenderer* AddMesh(GameObject* ioObject, const MeshDef& inDef);
// A new child (see CreateChild) with the mesh on it; the object's `active` is applied after
// the renderer is added.
GameObject* CreateMeshChild(GameObject* inParent, const ObjectDef& inObject, const MeshDef& inMesh);

}  // namespace rs
