#include "level/ObjectMove.h"

#include "platform/engine/Engine.h"
#include "platform/base/FieldWriter.h"

namespace rs {

void ObjectMove::Start() {
  if (!isMoving) return;
  if (randomDelay) delayTime = Engine::random().Range(0.0f, delayTime);
  MoveMe();
}

void ObjectMove::MoveMe() {
  Tweens::Get()
      .MoveLocal(gameObject(), Vec3(valueX, valueY, valueZ), time)
      .SetLoops(loopCount, loopType)
      .SetEase(ease)
      .SetDelay(delayTime);
}

void ObjectMove::Describe(FieldWriter& ioOut) const {
  ioOut.Field("isMoving", isMoving);
  ioOut.Field("valueX", valueX);
  ioOut.Field("valueY", valueY);
  ioOut.Field("valueZ", valueZ);
  ioOut.Field("time", time);
  ioOut.Field("ease", EaseName(ease));
  ioOut.Field("loopType", LoopTypeName(loopType));
  ioOut.Field("loopCount", static_cast<int>(loopCount));
  ioOut.Field("delayTime", delayTime);
  ioOut.Field("randomDelay", randomDelay);
}

}  // namespace rs
