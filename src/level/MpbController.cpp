#include "level/MpbController.h"

#include "platform/base/FieldWriter.h"

namespace rs {

void MpbController::Start() {
  renderer = GetComponent<MeshRenderer>();
  _materialPropertyBlock = MaterialPropertyBlock();
  _materialPropertyBlock.SetColor("_BaseColor", color);
  // An object without a renderer is a set-up error: nothing to colour.
  if (MeshRenderer* r = renderer.get()) r->SetPropertyBlock(_materialPropertyBlock);
}

void MpbController::Describe(FieldWriter& ioOut) const {
  ioOut.Field("color", color);
  ioOut.Field("renderer", renderer ? renderer->gameObject() : nullptr);
}

}  // namespace rs
