/*
 * Start-up launches one endless tween that carries an object between its starting place and a
 * marker; both references must be set before Start, because nothing tries again later.
 */
#include "level/ObstacleTween.h"

#include "platform/base/FieldWriter.h"
#include "platform/time/Tweens.h"

namespace rs {

void ObstacleTween::Start() {
  Transform* marker = goPos.get();
  if (marker == nullptr) return;
  // A missing mover is a set-up error like a missing marker: nothing to move.
  Transform* mover = tweenObj.get();
  if (mover == nullptr) return;
  const Vec3 target = marker->position();
  // Yoyo brings the mover back to where it stood at start-up, and time covers one leg: with a time
  // of 3 a round trip takes 6 seconds.
  Tweens::Get().Move(mover->gameObject(), target, time).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
}

namespace {

constexpr AnimatorField<ObstacleTween> kSettings[] = {{.name = "time", .member = &ObstacleTween::time, .min = 0}};

}  // namespace

std::span<const AnimatorField<ObstacleTween>> ObstacleTween::Settings() { return kSettings; }

void ObstacleTween::Describe(FieldWriter& ioOut) const {
  ioOut.Field("goPos", goPos ? goPos->gameObject() : nullptr);
  ioOut.Field("tweenObj", tweenObj ? tweenObj->gameObject() : nullptr);
  DescribeAnimatorFields(Settings(), *this, ioOut);
}

}  // namespace rs
