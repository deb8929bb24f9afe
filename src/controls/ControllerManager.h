// Switches what the player controls with the game flow: the sideways drag control is turned
// on by the tap that starts a level; the drag control and the free-roam joystick are turned
// off when the level is won or lost. Either reference may be empty.
//
// There is no level-load handler: at each load the player re-enables the drag control on
// the character, and the idle-mode controller hides its joystick and restores the drag.
#pragma once

#include "core/RunListener.h"
#include "platform/base/Manager.h"

namespace rs {

class Joystick;
class LateralDrag;

class ControllerManager : public RunListener, public Manager<ControllerManager> {
 public:
  Ref<LateralDrag> ControllerLateralDrag;  // the character's sideways drag control
  Ref<Joystick> ControllerJoystick;        // the free-roam joystick of a level, if it has one

  const char* TypeName() const override { return "ControllerManager"; }
  void Describe(FieldWriter& ioOut) const override;

 private:
  void RunStarted() override;
  // Turns off whichever controller is set (the joystick's object stays as it is).
  void RunEnded() override;
};

}  // namespace rs
