// A listener on the character without behaviour of its own: it follows the level's events
// (subscribed, doing nothing on them) so that scene bindings can hang off it.
#pragma once

#include "platform/base/Manager.h"
#include "core/BusListener.h"

namespace rs {

class PlayerChildController : public BusListener, public Manager<PlayerChildController> {
 public:
  void Start() override;

 private:
  void Connect(EventManager& ioBus, bool inOn) override;
};

}  // namespace rs
