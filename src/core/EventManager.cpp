/*
 * Makes the raises of the bus callable by name. Awake registers one entry point per raise, whose
 * handler reads its arguments by position and calls the raise, and OnDestroy takes the names off
 * again.
 */
#include "core/EventManager.h"

#include "platform/scene/EntryPoints.h"
#include "platform/base/Trace.h"

namespace rs {

namespace {

// OnDestroy unregisters from this list alone, so a name registered in Awake must stand here too;
// otherwise its handler would stay behind with a this that no longer exists.
const char* const kEntryNames[] = {
    "EventManager.TapToPlay",    "EventManager.LoadLevel",      "EventManager.GameWin",
    "EventManager.GameLose",     "EventManager.JustGainCoin",   "EventManager.Collectible",
    "EventManager.Obstacle",     "EventManager.IdleMode",       "EventManager.CollectableHit",
    "EventManager.ObstacleHit",  "EventManager.AddMoney",       "EventManager.PutMask",
};
}  // namespace

// Null gives an empty name, so a raise without an object can still be traced.
std::string EventManager::TraceName(const Transform* t) { return t ? t->gameObject()->name() : std::string(); }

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
    // The object is looked up at each call, not in Awake. When none is found the event is still
    // raised, with null, so subscribers must expect it.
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
