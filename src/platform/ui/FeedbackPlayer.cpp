#include "platform/ui/FeedbackPlayer.h"

#include <algorithm>
#include <cmath>

#include "platform/base/FieldWriter.h"
#include "platform/time/Time.h"

namespace rs {

float FeedbackPlayer::FadeAlpha(float inT) {
  const float t = std::clamp(inT, 0.0f, 1.0f);
  const float tri = 1.0f - std::abs(2.0f * t - 1.0f);
  return tri * tri * (3.0f - 2.0f * tri);  // smoothstep
}

void FeedbackPlayer::PlayFeedbacks() {
  if (playing_) return;  // the running fade goes on; a restart would make the screen jump
  if (duration <= 0.0f) return;
  playing_ = true;
  elapsed_ = 0.0f;
  if (Image* image = fadeImage.get()) image->SetEnabled(true);
  SetAlpha(0.0f);
}

void FeedbackPlayer::StopFeedbacks() {
  const bool wasPlaying = playing_;
  playing_ = false;
  elapsed_ = 0.0f;
  if (Image* image = fadeImage.get(); image != nullptr && wasPlaying) {
    SetAlpha(0.0f);
    image->SetEnabled(false);
  }
}

void FeedbackPlayer::Update() {
  if (!playing_) return;
  elapsed_ += unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
  // Frame times summed in floats fall a hair short of round durations (45 frames of 1/60 s
  // make 0.74999...): a microsecond of tolerance ends a 0.75 s fade on its 45th frame.
  if (elapsed_ >= duration - 1e-5f) {
    StopFeedbacks();
    return;
  }
  SetAlpha(FadeAlpha(elapsed_ / duration));
}

void FeedbackPlayer::OnDisable() { StopFeedbacks(); }

void FeedbackPlayer::SetAlpha(float inAlpha) {
  if (Image* image = fadeImage.get()) image->color.a = inAlpha;
}

void FeedbackPlayer::Describe(FieldWriter& ioOut) const {
  ioOut.Field("duration", duration);
  ioOut.Field("fadeImage", fadeImage ? fadeImage->gameObject() : nullptr);
  ioOut.Field("isPlaying", playing_);
}

}  // namespace rs
