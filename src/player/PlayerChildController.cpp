/*
 * Binds idle delegates to the level's events, with inOn choosing between subscribing and
 * unsubscribing. One method serves both directions, so an event added here is also released here.
 */
#include "player/PlayerChildController.h"

#include "core/EventManager.h"

namespace rs {

void PlayerChildController::Start() {}

void PlayerChildController::Connect(EventManager& ioBus, bool inOn) {
  using Bus = EventManager;
  ioBus.ConnectOnCollectible(inOn, Bus::OnCollectibleDelegate::Idle(this));
  ioBus.ConnectOnObstacle(inOn, Bus::OnObstacleDelegate::Idle(this));
  ioBus.ConnectOnGameWin(inOn, Bus::OnGameWinDelegate::Idle(this));
  ioBus.ConnectOnGameLose(inOn, Bus::OnGameLoseDelegate::Idle(this));
  ioBus.ConnectOnLoadLevel(inOn, Bus::OnLoadLevelDelegate::Idle(this));
  ioBus.ConnectOnTapToPlay(inOn, Bus::OnTapToPlayDelegate::Idle(this));
}

}  // namespace rs
