// The shimmer gate: every stacked item (layer 7) that enters it is made to shimmer (only a
// painted item does).
#pragma once

#include "platform/scene/Scene.h"

namespace rs {

class ShimmerCollision : public Component {
 public:
  void OnTriggerEnter(GameObject& inOther) override;
};

}  // namespace rs
