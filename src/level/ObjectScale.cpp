/*
 * Brings an object's local scale to a target with one tween, which Start requests only when
 * isScaling is set. ScaleMe reads the fields at the moment it is called, so they must be filled in
 * before start-up.
 */
#include "level/ObjectScale.h"

#include "platform/base/FieldWriter.h"

namespace rs {

void ObjectScale::Start() {
  if (isScaling) ScaleMe();
}

void ObjectScale::ScaleMe() {
  // The target is the end scale itself, not a factor on the present one: an object at scale 2 with
  // a target of 1 on each axis shrinks to 1.
  Tween tween = Tweens::Get().ScaleTo(gameObject(), target(), time);
  ApplyLoopsAndEase(tween);
}

namespace {

constexpr AnimatorField<ObjectScale> kSettings[] = {
    {.name = "isScaling", .member = &ObjectScale::isScaling, .onWhenAdded = true},
    {.name = "valueX", .member = &ObjectScale::valueX},
    {.name = "valueY", .member = &ObjectScale::valueY},
    {.name = "valueZ", .member = &ObjectScale::valueZ},
    {.name = "time", .member = &ObjectScale::time, .min = 0},
    {.name = "ease", .member = &ObjectScale::ease},
    {.name = "loopType", .member = &ObjectScale::loopType},
    {.name = "loopCount", .member = &ObjectScale::loopCount, .min = -1},
};

}  // namespace

std::span<const AnimatorField<ObjectScale>> ObjectScale::Settings() { return kSettings; }

void ObjectScale::Describe(FieldWriter& ioOut) const { DescribeAnimatorFields(Settings(), *this, ioOut); }

}  // namespace rs
