/*
 * Watches one target each frame and reports to its score once, when it leaves its starting pose.
 */
#include "controls/ThrowTarget.h"

#include <algorithm>
#include <cmath>

#include "controls/ThrowScore.h"
#include "platform/base/FieldWriter.h"

namespace rs {

void ThrowTarget::Awake() {
  startPosition = transform().position();
  startRotation_ = transform().rotation();
}

void ThrowTarget::Update() {
  if (Knocked) return;
  const Vec3 up = transform().rotation() * Vec3(0.0f, 1.0f, 0.0f);
  const Vec3 upAtStart = startRotation_ * Vec3(0.0f, 1.0f, 0.0f);
  // Only the up axes are compared, so turning about that axis adds no tilt. Rounding can push the
  // dot product just past 1, where acos gives NaN, hence the clamp.
  const float tilt = glm::degrees(std::acos(std::clamp(glm::dot(up, upAtStart), -1.0f, 1.0f)));
  if (glm::length(transform().position() - startPosition) <= kMoveToCount && tilt <= kTiltToCount) return;
  Knocked = true;
  if (ThrowScore* s = score.get()) s->CountHit();
}

void ThrowTarget::Describe(FieldWriter& ioOut) const {
  ioOut.Field("startPosition", startPosition);
  ioOut.Field("Knocked", Knocked);
}

}  // namespace rs
