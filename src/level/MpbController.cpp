/*
 * Start-up finds the mesh renderer on the same object, fills a property block with the colour and
 * hands it over once. Nothing here applies the colour again, so a colour changed after Start needs
 * its own SetColor and SetPropertyBlock.
 */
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

namespace {

constexpr AnimatorField<MpbController> kSettings[] = {
    {.name = "color", .member = &MpbController::color, .required = true}};

}  // namespace

std::span<const AnimatorField<MpbController>> MpbController::Settings() { return kSettings; }

void MpbController::Describe(FieldWriter& ioOut) const {
  DescribeAnimatorFields(Settings(), *this, ioOut);
  // The reference is empty until Start has found a renderer, so the test keeps Describe usable
  // before that and on an object without one.
  ioOut.Field("renderer", renderer ? renderer->gameObject() : nullptr);
}

}  // namespace rs
