/*
 * Keeps the running sum of collected amounts in step with the event bus: a level load zeroes it
 * and each collectible raise adds to it. The win, loss and tap handlers are subscribed but do
 * nothing, so the sum outlasts the end of a level until the next load.
 */
#include "core/DataManager.h"

#include <algorithm>
#include <limits>

#include "core/EventManager.h"
#include "platform/base/FieldWriter.h"

namespace rs {


void DataManager::Connect(EventManager& ioBus, bool inOn) {
  using Bus = EventManager;
  ioBus.ConnectOnGameWin(inOn, Bus::OnGameWinDelegate::Of<&DataManager::GameWin>(this));
  ioBus.ConnectOnGameLose(inOn, Bus::OnGameLoseDelegate::Of<&DataManager::GameLose>(this));
  ioBus.ConnectOnLoadLevel(inOn, Bus::OnLoadLevelDelegate::Of<&DataManager::LoadLevel>(this));
  ioBus.ConnectOnTapToPlay(inOn, Bus::OnTapToPlayDelegate::Of<&DataManager::TapToPlay>(this));
  ioBus.ConnectOnCollectible(inOn, Bus::OnCollectibleDelegate::Of<&DataManager::Collectible>(this));
}

void DataManager::GameWin(int32_t) {}
void DataManager::GameLose(int32_t) {}
void DataManager::TapToPlay() {}
// Clears the sum only; Money keeps its value here.
void DataManager::LoadLevel() { CollectedMoney = 0; }
// A negative amount lowers the sum, which may go below zero.
void DataManager::Collectible(int32_t addedReward) {
  // Saturates at the ends of the 32-bit range instead of overflowing.
  const int64_t sum = int64_t{CollectedMoney} + int64_t{addedReward};
  // 2147483000 + 1000 gives 2147484000, stored as 2147483647. Clamping before the cast keeps the
  // value within what int32_t can hold.
  CollectedMoney = static_cast<int32_t>(
      std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

void DataManager::Describe(FieldWriter& ioOut) const {
  ioOut.Field("CollectedMoney", CollectedMoney);
  ioOut.Field("Money", Money);
  ioOut.Field("OffsetBetweenCollectables", OffsetBetweenCollectables);
  ioOut.Field("LerpSpeed", LerpSpeed);
  ioOut.Field("ScaleBuffer", ScaleBuffer);
  ioOut.Field("ScaleTime", ScaleTime);
  ioOut.Field("TweenDelayTime", TweenDelayTime);
  ioOut.Field("JumpValue", JumpValue);
  ioOut.Field("JumpTime", JumpTime);
  ioOut.Field("ShimmerMaterials", static_cast<int>(ShimmerMaterials.size()));
}

}  // namespace rs
