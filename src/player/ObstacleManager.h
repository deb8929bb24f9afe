// A plain obstacle: the first touch by the player while the level runs raises OnObstacle
// (sound and haptics answer) and deactivates the obstacle. It removes no items.
#pragma once

#include "platform/scene/Scene.h"

namespace rs {

class ObstacleManager : public Component {
 public:
  bool isTriggered = false;  // the obstacle has been touched

  void OnTriggerEnter(GameObject& inOther) override;
  void Describe(FieldWriter& ioOut) const override;
};

}  // namespace rs
