#include "platform/ui/FeedbackPlayer.h"

#include <algorithm>

#include "platform/base/FieldWriter.h"
#include "platform/time/Time.h"

namespace rs {

namespace {
// Frame times summed in floats fall a hair short of round durations (45 frames of 1/60 s
// make 0.74999...): a microsecond of tolerance ends a 0.75 s phase on its 45th frame.
constexpr float kTolerance = 1e-5f;
}  // namespace

float FeedbackPlayer::FadeAlpha(float inT) {
  const float t = std::clamp(inT, 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);  // smoothstep
}

void FeedbackPlayer::PlayFeedbacks() {
  if (isPlaying()) return;  // the running fade goes on; a restart would make the screen jump
  if (duration <= 0.0f) return;
  revealAsked_ = false;
  Enter(Phase::Darken);
}

void FeedbackPlayer::Reveal() {
  revealClock_ = Time::realtime();
  switch (phase_) {
    case Phase::Idle:
      Enter(Phase::Black);
      // Only a cover over a screen being made: nothing was left, so nothing to shield.
      if (Image* image = fadeImage.get()) image->raycastTarget = false;
      revealAsked_ = true;
      break;
    case Phase::Darken:
    case Phase::Black:
      revealAsked_ = true;
      break;
    case Phase::Clear:
      break;
  }
}

void FeedbackPlayer::StopFeedbacks() {
  const bool wasPlaying = isPlaying();
  phase_ = Phase::Idle;
  elapsed_ = 0.0f;
  revealAsked_ = false;
  if (Image* image = fadeImage.get(); image != nullptr && wasPlaying) {
    SetAlpha(0.0f);
    image->raycastTarget = imageCaughtPresses_;
    image->SetEnabled(false);
  }
}

void FeedbackPlayer::Enter(Phase inPhase) {
  Image* image = fadeImage.get();
  if (image != nullptr && phase_ == Phase::Idle) imageCaughtPresses_ = image->raycastTarget;
  phase_ = inPhase;
  elapsed_ = 0.0f;
  if (image == nullptr) return;
  image->SetEnabled(true);
  // Presses are caught while the screen goes or stays dark, and reach the new screen
  // while it clears.
  image->raycastTarget = inPhase == Phase::Clear ? false : imageCaughtPresses_;
  SetAlpha(inPhase == Phase::Darken ? 0.0f : 1.0f);
}

void FeedbackPlayer::Update() {
  if (phase_ == Phase::Idle) return;
  const float dt = unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
  elapsed_ += dt;
  switch (phase_) {
    case Phase::Idle:
      return;
    case Phase::Darken:
      if (elapsed_ >= duration - kTolerance) {
        if (fadeImage.get() == nullptr) {
          StopFeedbacks();  // nothing to hold black: the sequence only took its time
          return;
        }
        Enter(Phase::Black);
      } else {
        SetAlpha(FadeAlpha(elapsed_ / duration));
      }
      return;
    case Phase::Black:
      // The frame that asked for the reveal is drawn black: what it built shows from the
      // next frame on.
      if ((revealAsked_ && Time::realtime() > revealClock_) || elapsed_ >= maxHold - kTolerance) {
        Enter(Phase::Clear);
        elapsed_ = dt;
        if (revealDuration <= 0.0f) {
          StopFeedbacks();
          return;
        }
        SetAlpha(1.0f - FadeAlpha(elapsed_ / revealDuration));
      }
      return;
    case Phase::Clear:
      if (elapsed_ >= revealDuration - kTolerance) {
        StopFeedbacks();
        return;
      }
      SetAlpha(1.0f - FadeAlpha(elapsed_ / revealDuration));
      return;
  }
}

void FeedbackPlayer::OnDisable() { StopFeedbacks(); }

void FeedbackPlayer::SetAlpha(float inAlpha) {
  if (Image* image = fadeImage.get()) image->color.a = inAlpha;
}

void FeedbackPlayer::Describe(FieldWriter& ioOut) const {
  ioOut.Field("duration", duration);
  ioOut.Field("revealDuration", revealDuration);
  ioOut.Field("fadeImage", fadeImage ? fadeImage->gameObject() : nullptr);
  ioOut.Field("isPlaying", isPlaying());
  ioOut.Field("isCovering", isCovering());
}

}  // namespace rs
