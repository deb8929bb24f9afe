#include "level/ObstacleRotation.h"

#include "platform/base/FieldWriter.h"
#include "platform/time/Time.h"

namespace rs {

void ObstacleRotation::Update() { transform().RotateLocal(Vec3(0.0f, 0.0f, speed * Time::deltaTime())); }

void ObstacleRotation::Describe(FieldWriter& ioOut) const { ioOut.Field("speed", speed); }

}  // namespace rs
