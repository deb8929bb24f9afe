/*
 * Adds a small turn about the local z axis each frame, with no stored angle, so a changed speed
 * takes effect on the next update.
 */
#include "level/ObstacleRotation.h"

#include "platform/base/FieldWriter.h"
#include "platform/time/Time.h"

namespace rs {

// Multiplying by the frame's seconds makes speed a rate: 90 degrees per second over a 0.02 s frame
// turns 1.8 degrees.
void ObstacleRotation::Update() { transform().RotateLocal(Vec3(0.0f, 0.0f, speed * Time::deltaTime())); }

namespace {

constexpr AnimatorField<ObstacleRotation> kSettings[] = {{.name = "speed", .member = &ObstacleRotation::speed}};

}  // namespace

std::span<const AnimatorField<ObstacleRotation>> ObstacleRotation::Settings() { return kSettings; }

void ObstacleRotation::Describe(FieldWriter& ioOut) const { DescribeAnimatorFields(Settings(), *this, ioOut); }

}  // namespace rs
