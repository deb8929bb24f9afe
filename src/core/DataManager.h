// Tuning values of the stack and items, and the level's running money score.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/time/Ease.h"
#include "platform/base/Manager.h"
#include "platform/base/Math.h"
#include "core/BusListener.h"

namespace rs {

class Material;

class DataManager : public BusListener, public Manager<DataManager> {
 public:
  int32_t CollectedMoney = 0;            // sum of OnCollectible amounts since the last load
  Vec3 OffsetBetweenCollectables{0.0f};  // world offset of a new item from the last entry
  float LerpSpeed = 0;                   // per second: how fast items follow the one ahead
  float ScaleBuffer = 0;                 // scale units an item swells by in the pickup pulse
  float ScaleTime = 0;                   // seconds, each half of the pulse
  Ease ScaleEase = Ease::OutQuad;
  float TweenDelayTime = 0;              // seconds between neighbours in the pulse ripple
  std::vector<Material*> ShimmerMaterials;  // indexed by colour and shape (four)
  float Money = 0;                       // the level's money score
  float JumpValue = 0;                   // world units: base height of an item's hop
  float JumpTime = 0;                    // seconds: duration of an item's hop

  void Describe(FieldWriter& ioOut) const override;

 private:
  void Connect(EventManager& ioBus, bool inOn) override;
  void GameWin(int32_t GainedCoin);
  void GameLose(int32_t GainedCoin);
  void LoadLevel();
  void TapToPlay();
  void Collectible(int32_t addedReward);
};

}  // namespace rs
