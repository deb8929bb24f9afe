// Offers the character's animation controller to AnimationManager when enabled (the
// manager keeps its own scene-set controller).
#pragma once

#include "platform/scene/Scene.h"

namespace rs {

class Animator;

class PlayerAnimator : public Component {
 public:
  Ref<Animator> playerAnimator;  // the character's controller (scene value)

  void OnEnable() override;
  void Describe(FieldWriter& ioOut) const override;
};

}  // namespace rs
