// How a player enters and leaves the free-roam (idle) mode on a level that has a plaza.
//
// The mode walks its buddy only while the level runs (GameManager.GameActive) and holds
// the drag control until the next load, so it is offered where it can be used without
// costing the run its steering: on the start screen of the level, before the run.
//
// - Offered: `exploreButton` shows on the start screen (hidden while the market is open,
//   whose window it would otherwise sit on top of).
// - Explore (the button): the level starts as with PLAY (OnTapToPlay), then OnIdleMode swaps
//   the drag for the joystick and its camera; the runner waits where it stands (its path
//   follower holds still) while the buddy walks. `backButton` shows.
// - Back (the button): what a level load does to the mode (joystick and its camera hidden,
//   drag control on, the idle controller off), the hint put away, and the runner sets off
//   at the speed it was given: steering works again for the rest of the run.
// - PLAY, or the level's end, withdraws the offer; the level's end also hides the way back
//   (the controls are off by then anyway).
#pragma once

#include "core/RunListener.h"

namespace rs {

class IdleController;

class IdleModeSwitch : public RunListener {
 public:
  enum class Phase { Offered, Exploring, Running, Over };

  Ref<IdleController> idle;  // the mode's controller (with its drag control and joystick)
  ObjRef exploreButton;      // shown while the mode is offered
  ObjRef backButton;         // shown while exploring
  ObjRef hint;               // the mode's first-time hint, put away on the way back

  Phase phase() const { return phase_; }
  // The button operations; each does nothing outside its own phase.
  void Explore();
  void Back();

  void Start() override;
  void Update() override;
  const char* TypeName() const override { return "IdleModeSwitch"; }
  void Describe(FieldWriter& ioOut) const override;

 private:
  void RunStarted() override;
  void RunEnded() override;
  void Show(const ObjRef& inObject, bool inShown);

  Phase phase_ = Phase::Offered;
  float heldSpeed_ = 0.0f;  // the runner's path speed while it waits
};

}  // namespace rs
