// Scenery: swings its object between its start rotation and the world Euler angles
// `rotAxis`, the shortest way, linear, in endless yoyo loops (a banner in the wind).
#pragma once

#include <span>

#include "level/AnimatorField.h"
#include "platform/base/Math.h"
#include "platform/scene/Scene.h"

namespace rs {

class SwingTween : public Component {
 public:
  Vec3 rotAxis{0.0f};  // world Euler angles at the far end of the swing, degrees
  float time = 0.0f;   // seconds one way

  void Start() override;
  void Describe(FieldWriter& ioOut) const override;
  // The settings a level file may give (AnimatorField.h).
  static std::span<const AnimatorField<SwingTween>> Settings();
};

}  // namespace rs
