/*
 * Starts an endless rotation tween when the component starts, and keeps one settings table that
 * Settings() hands out and Describe() reads.
 */
#include "level/SwingTween.h"

#include "platform/base/FieldWriter.h"
#include "platform/time/Tweens.h"

namespace rs {

void SwingTween::Start() {
  // Yoyo plays every second loop backwards, so the object returns without a jump.
  Tweens::Get()
      .Rotate(gameObject(), rotAxis, time, RotateMode::Fast)
      .SetEase(Ease::Linear)
      .SetLoops(-1, LoopType::Yoyo);
}

namespace {

constexpr AnimatorField<SwingTween> kSettings[] = {
    {.name = "rotAxis", .member = &SwingTween::rotAxis, .required = true},
    {.name = "time", .member = &SwingTween::time, .min = 0},
};

}  // namespace

std::span<const AnimatorField<SwingTween>> SwingTween::Settings() { return kSettings; }

void SwingTween::Describe(FieldWriter& ioOut) const { DescribeAnimatorFields(Settings(), *this, ioOut); }

}  // namespace rs
