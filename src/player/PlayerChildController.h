// A listener on the character without behaviour of its own: it follows the level's events
// so that scene bindings can hang off it.
#pragma once

#include <cstdint>

#include "platform/base/Manager.h"
#include "platform/scene/Scene.h"

namespace rs {

class PlayerChildController : public Component, public Manager<PlayerChildController> {
 public:
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

 private:
  void Listen(bool inOn);
  void Collectible(int32_t addedReward);
  void Obstacle();
  void GameWin(int32_t addedCoin);
  void GameLose(int32_t addedCoin);
  void LoadLevel();
  void TapToPlay();
};

}  // namespace rs
