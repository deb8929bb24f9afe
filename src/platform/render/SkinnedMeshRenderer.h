// A mesh renderer with blend-shape weights. The game's shimmer effects swing the weight of
// blend shape 0 between about 1 and 100; the renderer shows it as a pulse: the mesh swells
// by up to `pulseScale` and glows by up to `pulseGlow` at weight 100.
//
// Weights are percentages, typically 0..100, stored as given (a driver may overshoot by a
// frame's step). Indices outside 0..blendShapeCount()-1 read 0 and are not stored; the
// first such write logs a warning so a scene set-up error does not go unseen.
#pragma once

#include <vector>

#include "platform/render/MeshRenderer.h"

namespace rs {

class SkinnedMeshRenderer : public MeshRenderer {
 public:
  SkinnedMeshRenderer() : weights_(1, 0.0f) {}
  SkinnedMeshRenderer(MeshId inMesh, Material* inMaterial) : MeshRenderer(inMesh, inMaterial), weights_(1, 0.0f) {}

  float pulseScale = 0.08f;  // extra size at weight 100 (0.08 = 8 % larger)
  float pulseGlow = 0.35f;   // added brightness at weight 100, 0..1

  int blendShapeCount() const { return static_cast<int>(weights_.size()); }
  // Number of blend shapes the mesh has (1 unless set); new shapes start at weight 0.
  void SetBlendShapeCount(int inCount);
  float GetBlendShapeWeight(int inIndex) const;
  void SetBlendShapeWeight(int inIndex, float inWeight);
  // Blend shape 0 as a 0..1 pulse amount, clamped: what the renderer swells and glows by.
  float pulse() const;

  const char* TypeName() const override { return "SkinnedMeshRenderer"; }
  void Describe(FieldWriter& ioOut) const override;

 private:
  std::vector<float> weights_;
  bool warned_ = false;
};

}  // namespace rs
