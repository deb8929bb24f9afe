// A component that follows the event bus while it is enabled: enabling it subscribes its
// handlers, disabling it unsubscribes them. Both go through the one list a listener writes
// (Connect), so what OnDisable takes off is always what OnEnable put on. Without a bus in
// the scene nothing is connected.
//
//   void DataManager::Connect(EventManager& ioBus, bool inOn) {
//     ioBus.ConnectOnLoadLevel(inOn, EventManager::OnLoadLevelDelegate::Of<&DataManager::LoadLevel>(this));
//   }
#pragma once

#include "platform/scene/Scene.h"

namespace rs {

class EventManager;

class BusListener : public Component {
 public:
  // A listener that does more when it is enabled calls these from its own overrides.
  void OnEnable() override;
  void OnDisable() override;

 protected:
  // Subscribes every handler of the listener when inOn, else unsubscribes them.
  virtual void Connect(EventManager& ioBus, bool inOn) = 0;

 private:
  void Listen(bool inOn);
};

}  // namespace rs
