/*
 * Connects or disconnects, as inOn says, one listener's handlers for the tap, win and lose events,
 * sending both endings to GameOver.
 */
#include "core/RunListener.h"

#include "core/EventManager.h"

namespace rs {

void RunListener::Connect(EventManager& ioBus, bool inOn) {
  using Bus = EventManager;
  ioBus.ConnectOnTapToPlay(inOn, Bus::OnTapToPlayDelegate::Of<&RunListener::TapToPlay>(this));
  ioBus.ConnectOnGameWin(inOn, Bus::OnGameWinDelegate::Of<&RunListener::GameOver>(this));
  ioBus.ConnectOnGameLose(inOn, Bus::OnGameLoseDelegate::Of<&RunListener::GameOver>(this));
}

}  // namespace rs
