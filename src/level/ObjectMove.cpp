/*
 * Sends an object's local position to a target with one tween. Start decides whether to move and
 * settles the delay, then MoveMe builds the tween from the fields; calling MoveMe directly skips
 * both the isMoving test and the random draw.
 */
#include "level/ObjectMove.h"

#include "platform/engine/Engine.h"
#include "platform/base/FieldWriter.h"

namespace rs {

void ObjectMove::Start() {
  if (!isMoving) return;
  // The draw overwrites the field, so it must come before MoveMe reads it, and Describe then
  // reports the drawn value: a delayTime of 2 may become 0.7.
  if (randomDelay) delayTime = Engine::random().Range(0.0f, delayTime);
  MoveMe();
}

void ObjectMove::MoveMe() {
  Tween tween = Tweens::Get().MoveLocal(gameObject(), target(), time);
  ApplyLoopsAndEase(tween).SetDelay(delayTime);
}

namespace {

// The lower bound of -1 on loopCount admits the count that ObstacleTween uses for an endless loop.
constexpr AnimatorField<ObjectMove> kSettings[] = {
    {.name = "isMoving", .member = &ObjectMove::isMoving, .onWhenAdded = true},
    {.name = "valueX", .member = &ObjectMove::valueX},
    {.name = "valueY", .member = &ObjectMove::valueY},
    {.name = "valueZ", .member = &ObjectMove::valueZ},
    {.name = "time", .member = &ObjectMove::time, .min = 0},
    {.name = "ease", .member = &ObjectMove::ease},
    {.name = "loopType", .member = &ObjectMove::loopType},
    {.name = "loopCount", .member = &ObjectMove::loopCount, .min = -1},
    {.name = "delayTime", .member = &ObjectMove::delayTime, .min = 0},
    {.name = "randomDelay", .member = &ObjectMove::randomDelay},
};

}  // namespace

std::span<const AnimatorField<ObjectMove>> ObjectMove::Settings() { return kSettings; }

void ObjectMove::Describe(FieldWriter& ioOut) const { DescribeAnimatorFields(Settings(), *this, ioOut); }

}  // namespace rs
