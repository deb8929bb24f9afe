/*
 * Turns an object's local rotation to a target with one tween, which Start requests only when
 * isRotating is set. RotateMe reads the fields at the moment it is called and does not test the
 * switch itself.
 */
#include "level/ObjectRotate.h"

#include "platform/base/FieldWriter.h"

namespace rs {

void ObjectRotate::Start() {
  if (isRotating) RotateMe();
}

void ObjectRotate::RotateMe() {
  // The mode decides how the angles are travelled, so it goes in with the target: FastBeyond360
  // lets a y of 360 count as a full turn. The field starts as Fast, so a file that wants such a
  // spin has to name the mode.
  Tween tween = Tweens::Get().RotateLocal(gameObject(), target(), time, rotateMode);
  ApplyLoopsAndEase(tween);
}

namespace {

constexpr AnimatorField<ObjectRotate> kSettings[] = {
    {.name = "isRotating", .member = &ObjectRotate::isRotating, .onWhenAdded = true},
    {.name = "rotateMode", .member = &ObjectRotate::rotateMode},
    {.name = "valueX", .member = &ObjectRotate::valueX},
    {.name = "valueY", .member = &ObjectRotate::valueY},
    {.name = "valueZ", .member = &ObjectRotate::valueZ},
    {.name = "time", .member = &ObjectRotate::time, .min = 0},
    {.name = "ease", .member = &ObjectRotate::ease},
    {.name = "loopType", .member = &ObjectRotate::loopType},
    {.name = "loopCount", .member = &ObjectRotate::loopCount, .min = -1},
};

}  // namespace

std::span<const AnimatorField<ObjectRotate>> ObjectRotate::Settings() { return kSettings; }

void ObjectRotate::Describe(FieldWriter& ioOut) const { DescribeAnimatorFields(Settings(), *this, ioOut); }

}  // namespace rs
