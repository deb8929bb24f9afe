/*
 * Keeps a list of weights beside the inherited mesh and material, with bounds-checked access.
 * pulse derives its amount from weight 0 at each call, so writing that weight is all it takes to
 * drive the effect.
 */
#include "platform/render/SkinnedMeshRenderer.h"

#include <algorithm>
#include <string>

#include "platform/base/FieldWriter.h"
#include "platform/base/Log.h"

namespace rs {

void SkinnedMeshRenderer::SetBlendShapeCount(int inCount) {
  // Existing weights survive a resize: going from one shape at 40 to three gives 40, 0, 0.
  weights_.resize(static_cast<size_t>(std::max(0, inCount)), 0.0f);
}

float SkinnedMeshRenderer::GetBlendShapeWeight(int inIndex) const {
  if (inIndex < 0 || inIndex >= blendShapeCount()) return 0.0f;
  return weights_[static_cast<size_t>(inIndex)];
}

void SkinnedMeshRenderer::SetBlendShapeWeight(int inIndex, float inWeight) {
  if (inIndex < 0 || inIndex >= blendShapeCount()) {
    // The flag is never cleared, so a renderer written to every frame logs just once.
    if (!warned_) {
      warned_ = true;
      Log::Warning("SkinnedMeshRenderer on \"" + (gameObject() != nullptr ? gameObject()->name() : std::string()) +
                   "\": blend shape " + std::to_string(inIndex) + " does not exist (the mesh has " +
                   std::to_string(blendShapeCount()) + ")");
    }
    return;
  }
  weights_[static_cast<size_t>(inIndex)] = inWeight;
}

// A weight of 40 gives 0.4 and 130 gives 1; with no shapes the read returns 0.
float SkinnedMeshRenderer::pulse() const { return std::clamp(GetBlendShapeWeight(0) / 100.0f, 0.0f, 1.0f); }

void SkinnedMeshRenderer::Describe(FieldWriter& ioOut) const {
  MeshRenderer::Describe(ioOut);
  ioOut.Field("blendShapeWeight0", GetBlendShapeWeight(0));
}

}  // namespace rs
