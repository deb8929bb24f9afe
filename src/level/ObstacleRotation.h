// Scenery: turns its object about its own z axis every frame at a steady speed of game
// time (so it follows the time scale and not the frame rate). A windmill's blades, a
// spinning hazard bar.
#pragma once

#include <span>

#include "level/AnimatorField.h"
#include "platform/scene/Scene.h"

namespace rs {

class ObstacleRotation : public Component {
 public:
  float speed = 0.0f;  // degrees per second of game time; typical 45..180

  void Update() override;
  void Describe(FieldWriter& ioOut) const override;
  // The settings a level file may give (AnimatorField.h).
  static std::span<const AnimatorField<ObstacleRotation>> Settings();
};

}  // namespace rs
