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
  bus->ConnectOnCollectible(inOn, Bus::OnCollectibleDelegate::Of<&PlayerChildController::Collectible>(this));
  bus->ConnectOnObstacle(inOn, Bus::OnObstacleDelegate::Of<&PlayerChildController::Obstacle>(this));
  bus->ConnectOnGameWin(inOn, Bus::OnGameWinDelegate::Of<&PlayerChildController::GameWin>(this));
  bus->ConnectOnGameLose(inOn, Bus::OnGameLoseDelegate::Of<&PlayerChildController::GameLose>(this));
  bus->ConnectOnLoadLevel(inOn, Bus::OnLoadLevelDelegate::Of<&PlayerChildController::LoadLevel>(this));
  bus->ConnectOnTapToPlay(inOn, Bus::OnTapToPlayDelegate::Of<&PlayerChildController::TapToPlay>(this));
}

void PlayerChildController::Collectible(int32_t) {}
void PlayerChildController::Obstacle() {}
void PlayerChildController::GameWin(int32_t) {}
void PlayerChildController::GameLose(int32_t) {}
void PlayerChildController::LoadLevel() {}
void PlayerChildController::TapToPlay() {}

}  // namespace rs
