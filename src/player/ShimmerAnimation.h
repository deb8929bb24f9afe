// Swings the weight of blend shape 0 of the mesh on its own object between about 1 and
// 100 (a shimmering pulse): rising by smoothTime * 5 per second until it reaches 100,
// then falling by smoothTime2 * 5 per second until it drops below 1, and so on. Each
// bound may be overshot by one frame's step.
#pragma once

#include "platform/scene/Scene.h"

namespace rs {

class SkinnedMeshRenderer;

class ShimmerAnimation : public Component {
 public:
  Ref<SkinnedMeshRenderer> skinnedMeshRenderer;  // found on this object before the first frame
  float smoothTime = 10.0f;                      // rise speed factor (weight units per second / 5)
  float smoothTime2 = 10.0f;                     // fall speed factor
  bool increase = true;                          // direction of the pulse

  void Start() override;
  void Update() override;
  void Describe(FieldWriter& ioOut) const override;
};

}  // namespace rs
