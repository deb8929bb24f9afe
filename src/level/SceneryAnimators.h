// The scenery animators that level and environment files may put on a placed object, by
// component name, with the settings each accepts. The validator checks files against
// `Specs()`; the level builder calls `Apply`.
//
// An animator goes on the object's animated part: the descendant named "Pivot" when the
// kind built one (a windmill's blades, a balloon's body), otherwise the object itself.
// When the part already carries that component (a kind's own default animation), only
// the settings written in the file change; otherwise the component is added, switched on
// (`isMoving`, `isRotating`, `isScaling` default to true) and set from the file.
// ObstacleTween's `goPos` is the marker's position relative to the object; a marker
// object "goPos" is made there.
//
// Each animator's settings are its component's table (`Settings()`, AnimatorField.h), which
// also writes its dump; only what is not a plain field is handled here: the marker, and
// SimAnimation's `mat`, a library material by name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "level/PrefabParams.h"
#include "level/PrefabRegistry.h"
#include "platform/scene/Scene.h"

namespace rs {

class SceneryAnimators {
 public:
  struct Spec {
    std::string name;
    std::vector<PrefabRegistry::FieldSpec> fields;
  };

  static const std::vector<Spec>& Specs();
  static const Spec* Find(std::string_view inName);
  // The descendant named "Pivot", or the object itself.
  static GameObject& AnimatedPart(GameObject& inRoot);
  // Puts the named animator on the object (see the note above); null for an unknown name.
  static Component* Apply(GameObject& ioRoot, std::string_view inName, const PrefabParams& inParams);
};

}  // namespace rs
