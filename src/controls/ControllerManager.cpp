/*
 * Turns the start and end of a run into SetEnabled calls on the two controls, looking each
 * reference up at call time, so an empty one is skipped and the other still switches.
 */
#include "controls/ControllerManager.h"

#include "platform/base/FieldWriter.h"
#include "platform/input/Joystick.h"
#include "platform/input/LateralDrag.h"

namespace rs {

void ControllerManager::RunStarted() {
  // The joystick is left alone: only the idle mode shows it.
  if (LateralDrag* drag = ControllerLateralDrag.get()) drag->SetEnabled(true);
}

void ControllerManager::RunEnded() {
  if (LateralDrag* drag = ControllerLateralDrag.get()) drag->SetEnabled(false);
  if (Joystick* stick = ControllerJoystick.get()) stick->SetEnabled(false);
}

void ControllerManager::Describe(FieldWriter& ioOut) const {
  // Writes the object that owns the control, or null for an empty reference.
  ioOut.Field("ControllerLateralDrag", ControllerLateralDrag ? ControllerLateralDrag->gameObject() : nullptr);
  ioOut.Field("ControllerJoystick", ControllerJoystick ? ControllerJoystick->gameObject() : nullptr);
}

}  // namespace rs
