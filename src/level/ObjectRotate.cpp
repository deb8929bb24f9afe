#include "level/ObjectRotate.h"

#include "platform/base/FieldWriter.h"

namespace rs {

void ObjectRotate::Start() {
  if (isRotating) RotateMe();
}

void ObjectRotate::RotateMe() {
  Tweens::Get()
      .RotateLocal(gameObject(), Vec3(valueX, valueY, valueZ), time, rotateMode)
      .SetLoops(loopCount, loopType)
      .SetEase(ease);
}

void ObjectRotate::Describe(FieldWriter& ioOut) const {
  ioOut.Field("isRotating", isRotating);
  ioOut.Field("rotateMode", RotateModeName(rotateMode));
  ioOut.Field("valueX", valueX);
  ioOut.Field("valueY", valueY);
  ioOut.Field("valueZ", valueZ);
  ioOut.Field("time", time);
  ioOut.Field("ease", EaseName(ease));
  ioOut.Field("loopType", LoopTypeName(loopType));
  ioOut.Field("loopCount", static_cast<int>(loopCount));
}

}  // namespace rs
