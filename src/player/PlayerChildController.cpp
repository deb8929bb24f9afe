#include "player/PlayerChildController.h"

#include "core/EventManager.h"

namespace rs {

void PlayerChildController::OnEnable() { Listen(true); }
void PlayerChildController::OnDisable() { Listen(false); }
void PlayerChildController::Start() {}

void PlayerChildController::Listen(bool inOn) {
  using Bus = EventManager;
  Bus* bus = Bus::Instance();
  if (!bus) return;
  bus->ConnectOnCollectible(inOn, Bus::OnCollectibleDelegate::Idle(this));
  bus->ConnectOnObstacle(inOn, Bus::OnObstacleDelegate::Idle(this));
  bus->ConnectOnGameWin(inOn, Bus::OnGameWinDelegate::Idle(this));
  bus->ConnectOnGameLose(inOn, Bus::OnGameLoseDelegate::Idle(this));
  bus->ConnectOnLoadLevel(inOn, Bus::OnLoadLevelDelegate::Idle(this));
  bus->ConnectOnTapToPlay(inOn, Bus::OnTapToPlayDelegate::Idle(this));
}

}  // namespace rs
