// A listener on the character without behaviour of its own: it follows the level's events
// (subscribed, doing nothing on them) so that scene bindings can hang off it.
#pragma once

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
};

}  // namespace rs
