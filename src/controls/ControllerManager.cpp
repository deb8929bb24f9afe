/*
 * Links three game events to the enabled flags of the drag control and the joystick. Win and loss
 * share one closing path and ignore the coin amount they are handed. Both references are tested at
 * each use, so a scene may leave either one empty.
 */
#include "controls/ControllerManager.h"

#include "core/EventManager.h"
#include "platform/base/FieldWriter.h"
#include "platform/input/Joystick.h"
#include "platform/input/LateralDrag.h"

namespace rs {


// Serves for attaching and detaching alike, because inOn is passed on with each delegate. A new
// handler therefore needs one line here.
void ControllerManager::Connect(EventManager& ioBus, bool inOn) {
  using Bus = EventManager;
  ioBus.ConnectOnTapToPlay(inOn, Bus::OnTapToPlayDelegate::Of<&ControllerManager::TapToPlay>(this));
  ioBus.ConnectOnGameWin(inOn, Bus::OnGameWinDelegate::Of<&ControllerManager::GameWin>(this));
  ioBus.ConnectOnGameLose(inOn, Bus::OnGameLoseDelegate::Of<&ControllerManager::GameLose>(this));
}

void ControllerManager::TapToPlay() {
  // The joystick is left alone: only the idle mode shows it.
  if (LateralDrag* drag = ControllerLateralDrag.get()) drag->SetEnabled(true);
}

void ControllerManager::GameWin(int32_t) { NullCheckAndClose(); }
void ControllerManager::GameLose(int32_t) { NullCheckAndClose(); }

void ControllerManager::NullCheckAndClose() {
  if (LateralDrag* drag = ControllerLateralDrag.get()) drag->SetEnabled(false);
  if (Joystick* stick = ControllerJoystick.get()) stick->SetEnabled(false);
}

void ControllerManager::Describe(FieldWriter& ioOut) const {
  ioOut.Field("ControllerLateralDrag", ControllerLateralDrag ? ControllerLateralDrag->gameObject() : nullptr);
  ioOut.Field("ControllerJoystick", ControllerJoystick ? ControllerJoystick->gameObject() : nullptr);
}

}  // namespace rs
