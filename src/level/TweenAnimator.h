// What the three scenery tween animators (ObjectMove, ObjectRotate, ObjectScale) share: a
// target (valueX, valueY, valueZ) for one local property of their object, reached in `time`
// seconds a loop with an ease and a number of loops. Each animator names the property, its
// switch and anything else it adds (a rotation mode, a start delay).
#pragma once

#include <cstdint>

#include "platform/base/Math.h"
#include "platform/scene/Scene.h"
#include "platform/time/Ease.h"
#include "platform/time/Tweens.h"

namespace rs {

class TweenAnimator : public Component {
 public:
  float valueX = 0.0f;  // the target, in the animated property's units
  float valueY = 0.0f;
  float valueZ = 0.0f;
  float time = 0.0f;    // seconds per loop
  Ease ease = Ease::Linear;
  LoopType loopType = LoopType::Restart;
  int32_t loopCount = 1;  // loops in total, -1 without end

 protected:
  Vec3 target() const { return Vec3(valueX, valueY, valueZ); }
  // ioTween with this animator's loops and ease.
  Tween& ApplyLoopsAndEase(Tween& ioTween) const { return ioTween.SetLoops(loopCount, loopType).SetEase(ease); }
};

}  // namespace rs
