/*
 * Drives a two-way pulse whose position lives in the mesh: each frame reads the current weight
 * back, and increase holds only the direction. A frame that finds the bound reached just flips the
 * direction, and movement resumes on the next one.
 */
#include "player/ShimmerAnimation.h"

#include "platform/base/FieldWriter.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/time/Time.h"

namespace rs {

void ShimmerAnimation::Start() {
  skinnedMeshRenderer = GetComponent<SkinnedMeshRenderer>();
  increase = true;
}

void ShimmerAnimation::Update() {
  SkinnedMeshRenderer* mesh = skinnedMeshRenderer.get();
  if (mesh == nullptr) return;
  const float w = mesh->GetBlendShapeWeight(0);
  const float dt = Time::deltaTime();
  if (increase) {
    if (w < 100.0f) {
      mesh->SetBlendShapeWeight(0, w + smoothTime * 5.0f * dt);
    } else {
      increase = false;
    }
  } else {
    // With smoothTime2 at 10 and a 0.02 s frame the step is 10 * 5 * 0.02 = 1, so a weight of 1
    // still falls to 0 before the turn.
    if (w >= 1.0f) {
      mesh->SetBlendShapeWeight(0, w - smoothTime2 * 5.0f * dt);
    } else {
      increase = true;
    }
  }
}

void ShimmerAnimation::Describe(FieldWriter& ioOut) const {
  ioOut.Field("smoothTime", smoothTime);
  ioOut.Field("smoothTime2", smoothTime2);
  ioOut.Field("increase", increase);
  ioOut.Field("weight", skinnedMeshRenderer ? skinnedMeshRenderer->GetBlendShapeWeight(0) : 0.0f);
}

}  // namespace rs
