#include "level/SwingTween.h"

#include "platform/base/FieldWriter.h"
#include "platform/time/Tweens.h"

namespace rs {

void SwingTween::Start() {
  Tweens::Get().Rotate(gameObject(), rotAxis, time, RotateMode::Fast).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
}

void SwingTween::Describe(FieldWriter& ioOut) const {
  ioOut.Field("rotAxis", rotAxis);
  ioOut.Field("time", time);
}

}  // namespace rs
