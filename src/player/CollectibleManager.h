// A coin pickup on the track. The first touch by the player while the level runs gives
// 5 coins: OnCollectible with 0, then OnJustGainCoin with 5 and the pickup's screen point
// (main camera; x, y pixels from the bottom-left, z the distance in front), and the
// pickup's object is deactivated. Touches while the game is not running give nothing and
// leave the pickup in place.
#pragma once

#include "platform/scene/Scene.h"

namespace rs {

class CollectibleManager : public Component {
 public:
  bool isTriggered = false;  // the pickup has been taken

  static constexpr int kCoins = 5;

  void OnTriggerEnter(GameObject& inOther) override;
  void Describe(FieldWriter& ioOut) const override;
};

}  // namespace rs
