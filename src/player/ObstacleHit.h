// An obstacle that knocks items off the stack: a stacked item (layer 7) that enters it is
// reported with OnObstacleHit (the struck item and every newer one leave the stack) and
// the failure haptic is requested. It then stays locked for 0.1 s of game time, so two
// items touching it together report once; afterwards it re-arms and may hit the stack
// again as the remaining items pass.
#pragma once

#include "platform/scene/Scene.h"
#include "platform/time/Sequences.h"

namespace rs {

class ObstacleHit : public Component {
 public:
  bool isHit = false;  // a hit was reported less than kLockTime ago

  static constexpr float kLockTime = 0.1f;  // seconds

  void OnTriggerEnter(GameObject& inOther) override;
  void OnDisable() override;
  void Describe(FieldWriter& ioOut) const override;

 private:
  Sequence Rearm();
};

}  // namespace rs
