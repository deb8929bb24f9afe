// What a new scene object starts as: name, local pose, layer, tag, activity.
//
// Filled with designated initializers, naming only what differs from the defaults, so a
// position can never be read as a scale:
//
//   GameObject* arch = CreateChild(root, {.name = "Arch", .position = {0, 0, 2}, .scale = {2, 1, 1}});
//
// Lifetime: a definition is read during the call that takes it; its `name` and `tag` are
// copied into the object and need to outlive only that call.
#pragma once

#include <string_view>

#include "platform/base/Math.h"
#include "platform/scene/Scene.h"

namespace rs {

struct ObjectDef {
  std::string_view name{};
  Vec3 position{0.0f};  // local, in the parent's units (canvas pixels under a canvas)
  Vec3 euler{0.0f};     // local Euler angles, degrees
  Vec3 scale{1.0f};     // local
  int layer = 0;
  std::string_view tag = "Untagged";
  // Applied last, after anything the same call adds (see CreateMeshChild): an object made
  // inactive here wakes nothing until it is shown.
  bool active = true;
};

// A new object under inParent (non-null), set from the definition.
GameObject* CreateChild(GameObject* inParent, const ObjectDef& inDef);
// The same in a given scene; a root object when inParent is null.
GameObject* CreateObject(Scene& ioScene, GameObject* inParent, const ObjectDef& inDef);
// Sets the pose, layer and tag of an existing object (not its activity).
void ApplyObjectDef(GameObject& ioObject, const ObjectDef& inDef);

}  // namespace rs
