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

#include "platform/HandlerList.h"
#include "platform/Manager.h"
#include "platform/Math.h"
#include "platform/Scene.h"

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

}  // namespace rs
