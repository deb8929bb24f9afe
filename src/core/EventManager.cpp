#include "core/EventManager.h"

#include "platform/EntryPoints.h"
#include "platform/Trace.h"

namespace rs {

namespace {
// Trace payloads: objects by name.
std::string NameOf(const Transform* t) { return t ? t->gameObject()->name() : std::string(); }
int32_t NonNegativeOrOne(int32_t v) { return v < 0 ? 1 : v; }

const char* const kEntryNames[] = {
    "EventManager.TapToPlay",    "EventManager.LoadLevel",      "EventManager.GameWin",
    "EventManager.GameLose",     "EventManager.JustGainCoin",   "EventManager.Collectible",
    "EventManager.Obstacle",     "EventManager.IdleMode",       "EventManager.CollectableHit",
    "EventManager.ObstacleHit",  "EventManager.AddMoney",       "EventManager.PutMask",
};
}  // namespace

void EventManager::TapToPlay() {
  if (Trace::enabled()) Trace::Raise("OnTapToPlay", {});
  OnTapToPlay_.Raise();
}

void EventManager::LoadLevel() {
  if (Trace::enabled()) Trace::Raise("OnLoadLevel", {});
  OnLoadLevel_.Raise();
}

void EventManager::GameWin(int32_t GainedCoin) {
  const int32_t amount = NonNegativeOrOne(GainedCoin);
  if (Trace::enabled()) Trace::Raise("OnGameWin", {amount});
  OnGameWin_.Raise(amount);
}

void EventManager::GameLose(int32_t GainedCoin) {
  const int32_t amount = NonNegativeOrOne(GainedCoin);
  if (Trace::enabled()) Trace::Raise("OnGameLose", {amount});
  OnGameLose_.Raise(amount);
}

void EventManager::JustGainCoin(int32_t GainedCoin, Vec3 WorldPos) {
  if (Trace::enabled()) Trace::Raise("OnJustGainCoin", {GainedCoin, WorldPos});
  OnJustGainCoin_.Raise(GainedCoin, WorldPos);
}

void EventManager::Collectible(int32_t addedReward) {
  if (Trace::enabled()) Trace::Raise("OnCollectible", {addedReward});
  OnCollectible_.Raise(addedReward);
}

void EventManager::Obstacle() {
  if (Trace::enabled()) Trace::Raise("OnObstacle", {});
  OnObstacle_.Raise();
}

void EventManager::IdleMode() {
  if (Trace::enabled()) Trace::Raise("OnIdleMode", {});
  OnIdleMode_.Raise();
}

void EventManager::CollectableHit(Transform* collectedObj) {
  if (Trace::enabled()) Trace::Raise("OnCollectableHit", {NameOf(collectedObj)});
  OnCollectableHit_.Raise(collectedObj);
}

void EventManager::ObstacleHit(Transform* hitObj) {
  if (Trace::enabled()) Trace::Raise("OnObstacleHit", {NameOf(hitObj)});
  // A copy of the public list: the raise walks what it read first.
  const HandlerList<Transform*> list = OnObstacleHit;
  list.Invoke(hitObj);
}

void EventManager::AddMoney(float money) {
  if (Trace::enabled()) Trace::Raise("OnAddMoney", {money});
  const HandlerList<float> list = OnAddMoney;
  list.Invoke(money);
}

void EventManager::PutMask() {
  if (Trace::enabled()) Trace::Raise("OnPutMask", {});
  const HandlerList<> list = OnPutMask;
  list.Invoke();
}

void EventManager::Awake() {
  EntryPoints& ep = EntryPoints::Get();
  ep.Register("EventManager.TapToPlay", [this](const EntryArgs&) { TapToPlay(); });
  ep.Register("EventManager.LoadLevel", [this](const EntryArgs&) { LoadLevel(); });
  ep.Register("EventManager.GameWin", [this](const EntryArgs& a) { GameWin(a.Int(0)); });
  ep.Register("EventManager.GameLose", [this](const EntryArgs& a) { GameLose(a.Int(0)); });
  ep.Register("EventManager.JustGainCoin", [this](const EntryArgs& a) { JustGainCoin(a.Int(0), a.Point(1)); });
  ep.Register("EventManager.Collectible", [this](const EntryArgs& a) { Collectible(a.Int(0)); });
  ep.Register("EventManager.Obstacle", [this](const EntryArgs&) { Obstacle(); });
  ep.Register("EventManager.IdleMode", [this](const EntryArgs&) { IdleMode(); });
  // Transform payloads name an object of the scene.
  ep.Register("EventManager.CollectableHit", [this](const EntryArgs& a) {
    GameObject* o = scene().Find(a.Word(0));
    CollectableHit(o ? &o->transform() : nullptr);
  });
  ep.Register("EventManager.ObstacleHit", [this](const EntryArgs& a) {
    GameObject* o = scene().Find(a.Word(0));
    ObstacleHit(o ? &o->transform() : nullptr);
  });
  ep.Register("EventManager.AddMoney", [this](const EntryArgs& a) { AddMoney(a.Float(0)); });
  ep.Register("EventManager.PutMask", [this](const EntryArgs&) { PutMask(); });
}

void EventManager::OnDestroy() {
  for (const char* n : kEntryNames) EntryPoints::Get().Unregister(n);
}

}  // namespace rs
