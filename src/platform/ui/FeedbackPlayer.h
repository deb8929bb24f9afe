// A feedback player: plays the feedback sequence set on it in the scene. The game's one
// sequence is the screen fade around a level change: a full-screen image (black, on a
// canvas drawn above everything) whose alpha rises from 0 to 1 over `duration`, stays
// black while the next level is built out of sight, and falls back to 0 over
// `revealDuration` once the owner says the new picture is ready (Reveal), with a smooth
// ease at both ends. Nothing of the old screen shows again once the darkening began.
//
// Guarantees
// - PlayFeedbacks shows the fade image (enables its Image component) at alpha 0; the fade
//   then advances in this component's Update by the game's frame time (or by real time
//   when `unscaledTime` is set). While it darkens, and while it is black, the image
//   catches presses, so nothing under it reacts to a tap on a screen being left.
// - Reveal starts the clearing: the frame Reveal is called in stays as it is, each later
//   Update lightens the image, and at the end the alpha is back to 0 and the Image is
//   disabled again, so it neither shows nor catches presses when idle. While clearing the
//   image lets presses through (the new screen is live under it). Reveal while idle
//   shows the image black first (letting presses through), so a first picture can be
//   revealed the same way; Reveal while darkening finishes the darkening first, then
//   clears.
// - A black screen that nobody reveals clears on its own after `maxHold` seconds: the
//   screen never stays dark for good.
// - PlayFeedbacks while a fade plays is ignored: the running fade goes on (a restart would
//   make the screen jump).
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
  // Seconds of the darkening; typical 0.75.
  float duration = 0.75f;
  // Seconds of the clearing after Reveal.
  float revealDuration = 0.35f;
  // Seconds a black screen waits for Reveal before it clears anyway.
  float maxHold = 1.0f;
  // The full-screen image; may be empty (the sequence then only takes its time).
  Ref<Image> fadeImage;
  // Advance on real time instead of game time.
  bool unscaledTime = false;

  void PlayFeedbacks();
  void Reveal();
  void StopFeedbacks();
  bool isPlaying() const { return phase_ != Phase::Idle; }
  // True while the image darkens or stays black, false once it clears.
  bool isCovering() const { return phase_ == Phase::Darken || phase_ == Phase::Black; }
  // Seconds into the current phase (0 when idle).
  float elapsed() const { return elapsed_; }

  // The darkening's alpha at inT of the way through (0..1): 0 -> 1, eased.
  static float FadeAlpha(float inT);

  const char* TypeName() const override { return "FeedbackPlayer"; }
  void Describe(FieldWriter& ioOut) const override;
  void Update() override;
  void OnDisable() override;

 private:
  enum class Phase { Idle, Darken, Black, Clear };
  void Enter(Phase inPhase);
  void SetAlpha(float inAlpha);
  float elapsed_ = 0.0f;
  Phase phase_ = Phase::Idle;
  bool revealAsked_ = false;
  double revealClock_ = 0.0;  // the real clock of the frame Reveal came in
  bool imageCaughtPresses_ = true;
};

}  // namespace rs
