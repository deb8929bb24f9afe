// The event bus: twelve handler lists and twelve raise operations.
//
// Nine events are private to the bus (subscribe/unsubscribe only); `OnObstacleHit`,
// `OnAddMoney` and `OnPutMask` are public lists that a subscriber reads, changes and writes
// back. A raise reads its list once and calls every registration in subscription order,
// synchronously, on the raiser's stack. Handlers may raise further events.
//
//   bus->SubscribeOnLoadLevel(EventManager::OnLoadLevelDelegate::Of<&UIManager::LoadLevel>(this));
//   bus->OnAddMoney = bus->OnAddMoney.With(EventManager::OnAddMoneyDelegate::Of<&PlayerController::AddMoney>(this));
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/HandlerList.h"
#include "platform/base/Manager.h"
#include "platform/base/Math.h"
#include "platform/scene/Scene.h"
#include "platform/base/Trace.h"

namespace rs {

class EventManager : public Component, public Manager<EventManager> {
 public:
  // Handler types, one per event, named after it.
  using OnTapToPlayDelegate = Registration<>;
  using OnLoadLevelDelegate = Registration<>;
  using OnGameWinDelegate = Registration<int32_t>;
  using OnGameLoseDelegate = Registration<int32_t>;
  using OnJustGainCoinDelegate = Registration<int32_t, Vec3>;
  using OnCollectibleDelegate = Registration<int32_t>;
  using OnObstacleDelegate = Registration<>;
  using OnIdleModeDelegate = Registration<>;
  using OnCollectableHitDelegate = Registration<Transform*>;
  using OnObstacleHitDelegate = Registration<Transform*>;
  using OnAddMoneyDelegate = Registration<float>;
  using PutMaskDelegate = Registration<>;

  // The three public lists: read, change and write back.
  HandlerList<Transform*> OnObstacleHit;
  HandlerList<float> OnAddMoney;
  HandlerList<> OnPutMask;

  // Subscription to the nine private events.
#define RS_BUS_SUBSCRIPTION(Name)                                                  \
  void Subscribe##Name(const Name##Delegate& inReg) { Name##_.Subscribe(inReg); }       \
  void Unsubscribe##Name(const Name##Delegate& inReg) { Name##_.Unsubscribe(inReg); } \
  size_t Name##Count() const { return Name##_.size(); }                                \
  /* Subscribe when inOn, else unsubscribe: one list serves OnEnable and OnDisable. */ \
  void Connect##Name(bool inOn, const Name##Delegate& inReg) {                        \
    if (inOn) {                                                                        \
      Name##_.Subscribe(inReg);                                                        \
    } else {                                                                           \
      Name##_.Unsubscribe(inReg);                                                      \
    }                                                                                  \
  }
  RS_BUS_SUBSCRIPTION(OnTapToPlay)
  RS_BUS_SUBSCRIPTION(OnLoadLevel)
  RS_BUS_SUBSCRIPTION(OnGameWin)
  RS_BUS_SUBSCRIPTION(OnGameLose)
  RS_BUS_SUBSCRIPTION(OnJustGainCoin)
  RS_BUS_SUBSCRIPTION(OnCollectible)
  RS_BUS_SUBSCRIPTION(OnObstacle)
  RS_BUS_SUBSCRIPTION(OnIdleMode)
  RS_BUS_SUBSCRIPTION(OnCollectableHit)
#undef RS_BUS_SUBSCRIPTION

  // The read-change-write of a public list: append when inOn, else remove the last equal.
  template <class... Args>
  static void Connect(bool inOn, HandlerList<Args...>& ioList, const Registration<Args...>& inReg) {
    ioList = inOn ? ioList.With(inReg) : ioList.Without(inReg);
  }

  // Raise operations. GameWin and GameLose pass a negative amount on as 1.
  void TapToPlay();
  void LoadLevel();
  void GameWin(int32_t GainedCoin);
  void GameLose(int32_t GainedCoin);
  void JustGainCoin(int32_t GainedCoin, Vec3 WorldPos);
  void Collectible(int32_t addedReward);
  void Obstacle();
  void IdleMode();
  void CollectableHit(Transform* collectedObj);
  void ObstacleHit(Transform* hitObj);
  void AddMoney(float money);
  void PutMask();

  // The raises are entry points ("EventManager.GameWin -7").
  static std::string TraceName(const Transform* inTransform);
  void Awake() override;
  void OnDestroy() override;

 private:
  Event<> OnTapToPlay_;
  Event<> OnLoadLevel_;
  Event<int32_t> OnGameWin_;
  Event<int32_t> OnGameLose_;
  Event<int32_t, Vec3> OnJustGainCoin_;
  Event<int32_t> OnCollectible_;
  Event<> OnObstacle_;
  Event<> OnIdleMode_;
  Event<Transform*> OnCollectableHit_;
};

// The raises are defined here so that a raise inlines into its caller: a raise is one
// test of the trace flag, one read of the list and the handler calls.
inline void EventManager::TapToPlay() {
  if (Trace::enabled()) Trace::Raise("OnTapToPlay", {});
  OnTapToPlay_.Raise();
}

inline void EventManager::LoadLevel() {
  if (Trace::enabled()) Trace::Raise("OnLoadLevel", {});
  OnLoadLevel_.Raise();
}

inline void EventManager::GameWin(int32_t GainedCoin) {
  const int32_t amount = (GainedCoin < 0 ? 1 : GainedCoin);
  if (Trace::enabled()) Trace::Raise("OnGameWin", {amount});
  OnGameWin_.Raise(amount);
}

inline void EventManager::GameLose(int32_t GainedCoin) {
  const int32_t amount = (GainedCoin < 0 ? 1 : GainedCoin);
  if (Trace::enabled()) Trace::Raise("OnGameLose", {amount});
  OnGameLose_.Raise(amount);
}

inline void EventManager::JustGainCoin(int32_t GainedCoin, Vec3 WorldPos) {
  if (Trace::enabled()) Trace::Raise("OnJustGainCoin", {GainedCoin, WorldPos});
  OnJustGainCoin_.Raise(GainedCoin, WorldPos);
}

inline void EventManager::Collectible(int32_t addedReward) {
  if (Trace::enabled()) Trace::Raise("OnCollectible", {addedReward});
  OnCollectible_.Raise(addedReward);
}

inline void EventManager::Obstacle() {
  if (Trace::enabled()) Trace::Raise("OnObstacle", {});
  OnObstacle_.Raise();
}

inline void EventManager::IdleMode() {
  if (Trace::enabled()) Trace::Raise("OnIdleMode", {});
  OnIdleMode_.Raise();
}

inline void EventManager::CollectableHit(Transform* collectedObj) {
  if (Trace::enabled()) Trace::Raise("OnCollectableHit", {TraceName(collectedObj)});
  OnCollectableHit_.Raise(collectedObj);
}

inline void EventManager::ObstacleHit(Transform* hitObj) {
  if (Trace::enabled()) Trace::Raise("OnObstacleHit", {TraceName(hitObj)});
  // Invoke holds the list it read first for the whole walk, so a handler that writes a new
  // list into the field changes only later raises.
  OnObstacleHit.Invoke(hitObj);
}

inline void EventManager::AddMoney(float money) {
  if (Trace::enabled()) Trace::Raise("OnAddMoney", {money});
  OnAddMoney.Invoke(money);
}

inline void EventManager::PutMask() {
  if (Trace::enabled()) Trace::Raise("OnPutMask", {});
  OnPutMask.Invoke();
}

}  // namespace rs
