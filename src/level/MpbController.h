// Scenery: gives its object's renderer its own colour through a per-renderer property
// block ("_BaseColor"), so objects that share one material show different colours
// without copies of the material (and stay in one draw batch).
#pragma once

#include "platform/Material.h"
#include "platform/Math.h"
#include "platform/MeshRenderer.h"
#include "platform/Scene.h"

namespace rs {

class MpbController : public Component {
 public:
  Color color;                                    // RGBA 0..1
  Ref<MeshRenderer> renderer;                     // the object's own renderer, taken at start-up
  MaterialPropertyBlock _materialPropertyBlock;   // made at start-up

  void Start() override;
  void Describe(FieldWriter& ioOut) const override;
};

}  // namespace rs
