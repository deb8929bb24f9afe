// The free-roam (idle) mode: on OnIdleMode the sideways drag control is swapped for the
// floating joystick, which then walks this component's object over the ground while the
// game is active; the object's first child (its visual) turns towards the direction of
// travel. The next level load swaps back and switches this controller off (and so off the
// bus): the mode works for a controller enabled after that load, such as one that comes
// with the level's own objects.
//
// Per frame, while enabled and GameManager.GameActive:
//   h, v   = the joystick's values (its dead zone and snapping included)
//   turn   only when h and v are both non-zero: child 0's world rotation slerps 15 % of
//          the way to the heading atan2(h, v) (degrees from world forward towards right)
//   move   the object by (h, 0, v) × frame time × joyStickMoveSpeed, in world space
// The object itself never turns.
#pragma once

#include "core/BusListener.h"

namespace rs {

class Joystick;
class LateralDrag;

class IdleController : public BusListener {
 public:
  // Share of the remaining turn closed each frame.
  static constexpr float kTurnShare = 0.15f;

  Ref<LateralDrag> dragControl;     // the character's sideways drag control
  Ref<Joystick> joystickControl;    // shown in idle mode, hidden at each level load
  int joyStickMoveSpeed = 0;        // world units per second for a joystick value of 1
  float h = 0.0f;                   // this frame's horizontal joystick value
  float v = 0.0f;                   // this frame's vertical joystick value

  void Update() override;
  const char* TypeName() const override { return "IdleController"; }
  void Describe(FieldWriter& ioOut) const override;

 private:
  void Connect(EventManager& ioBus, bool inOn) override;
  void IdleMode();
  void LoadLevel();
};

}  // namespace rs
