// Scenery: gives its object's renderer its own colour through a per-renderer property
// block ("_BaseColor"), so objects that share one material show different colours
// without copies of the material (and stay in one draw batch).
#pragma once

#include <span>

#include "level/AnimatorField.h"
#include "platform/render/Material.h"
#include "platform/base/Math.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Scene.h"

namespace rs {

class MpbController : public Component {
 public:
  Color color;                                    // RGBA 0..1
  Ref<MeshRenderer> renderer;                     // the object's own renderer, taken at start-up
  MaterialPropertyBlock _materialPropertyBlock;   // made at start-up

  void Start() override;
  void Describe(FieldWriter& ioOut) const override;
  // The settings a level file may give (AnimatorField.h).
  static std::span<const AnimatorField<MpbController>> Settings();
};

}  // namespace rs
