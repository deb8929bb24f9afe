// A feedback player: plays the feedback sequence set on it in the scene. The game's one
// sequence is the screen fade before the next level: a full-screen image (black, on a
// canvas drawn above everything) whose alpha rises from 0 to 1 over the first half of
// `duration` and falls back to 0 over the second half, with a smooth ease at both ends.
//
// Guarantees
// - PlayFeedbacks shows the fade image (enables its Image component) at alpha 0; the fade
//   then advances in this component's Update by the game's frame time (or by real time
//   when `unscaledTime` is set) and, at the end, sets the alpha back to 0 and disables the
//   Image again, so the image neither shows nor catches presses when idle.
// - PlayFeedbacks while a fade plays is ignored: the running fade goes on (a restart would
//   make the screen jump from dark to clear).
// - A duration of 0 or less plays nothing and ends at once.
// - Disabling the component or deactivating its object stops the fade (alpha 0, hidden).
//
// The fade image's RGB comes from the Image's own colour; only its alpha is driven.
#pragma once

#include "platform/ui/Image.h"
#include "platform/scene/Scene.h"

namespace rs {

class FeedbackPlayer : public Component {
 public:
  // Seconds of the whole fade, in and out; typical 0.75.
  float duration = 0.75f;
  // The full-screen image; may be empty (the sequence then only takes its time).
  Ref<Image> fadeImage;
  // Advance on real time instead of game time.
  bool unscaledTime = false;

  void PlayFeedbacks();
  void StopFeedbacks();
  bool isPlaying() const { return playing_; }
  // Seconds into the current fade (0 when idle).
  float elapsed() const { return elapsed_; }

  // The fade's alpha at inT of the way through (0..1): 0 -> 1 -> 0, eased.
  static float FadeAlpha(float inT);

  const char* TypeName() const override { return "FeedbackPlayer"; }
  void Describe(FieldWriter& ioOut) const override;
  void Update() override;
  void OnDisable() override;

 private:
  void SetAlpha(float inAlpha);
  float elapsed_ = 0.0f;
  bool playing_ = false;
};

}  // namespace rs
