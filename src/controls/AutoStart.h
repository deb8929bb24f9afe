// Starts play by itself on its first frame, for scenes without a start panel (the throw
// scene): raises OnTapToPlay once, as the start button would, so GameManager.GameActive is
// set and the game flow enters its running state.
#pragma once

#include "platform/scene/Scene.h"

namespace rs {

class AutoStart : public Component {
 public:
  void Start() override;
  const char* TypeName() const override { return "AutoStart"; }
};

}  // namespace rs
