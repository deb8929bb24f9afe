#include "level/ObjectScale.h"

#include "platform/base/FieldWriter.h"

namespace rs {

void ObjectScale::Start() {
  if (isScaling) ScaleMe();
}

void ObjectScale::ScaleMe() {
  Tweens::Get().ScaleTo(gameObject(), Vec3(valueX, valueY, valueZ), time).SetLoops(loopCount, loopType).SetEase(ease);
}

void ObjectScale::Describe(FieldWriter& ioOut) const {
  ioOut.Field("isScaling", isScaling);
  ioOut.Field("valueX", valueX);
  ioOut.Field("valueY", valueY);
  ioOut.Field("valueZ", valueZ);
  ioOut.Field("time", time);
  ioOut.Field("ease", EaseName(ease));
  ioOut.Field("loopType", LoopTypeName(loopType));
  ioOut.Field("loopCount", static_cast<int>(loopCount));
}

}  // namespace rs
