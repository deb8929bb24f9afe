/*
 * Shifts the object one amplitude left of its rest and lets an endless yoyo tween carry it to the
 * same distance right, half a period each way.
 */
#include "controls/HintSwing.h"

#include "platform/base/FieldWriter.h"
#include "platform/time/Tweens.h"

namespace rs {

void HintSwing::OnEnable() {
  rest_ = transform().localPosition();
  transform().SetLocalPosition(rest_ - Vec3(amplitude, 0.0f, 0.0f));
  Tweens::Get()
      .MoveLocalX(gameObject(), rest_.x + amplitude, period * 0.5f)
      .SetEase(Ease::InOutSine)
      .SetLoops(-1, LoopType::Yoyo)
      .SetUpdate(true);
}

void HintSwing::OnDisable() {
  // Stop the tween first, or it could overwrite the restored position.
  Tweens::Get().Kill(gameObject());
  transform().SetLocalPosition(rest_);
}

void HintSwing::Describe(FieldWriter& ioOut) const {
  ioOut.Field("amplitude", amplitude);
  ioOut.Field("period", period);
}

}  // namespace rs
