// Scenery: sends an object to a marker's world position and back for ever (linear, endless
// yoyo). The marker's position is read once at start-up; later moves of the marker are not
// followed. Without a marker nothing moves.
#pragma once

#include <span>

#include "level/AnimatorField.h"
#include "platform/scene/Scene.h"

namespace rs {

class ObstacleTween : public Component {
 public:
  TransformRef goPos;     // the marker to travel to
  TransformRef tweenObj;  // the object that travels
  float time = 0.0f;      // seconds one way

  void Start() override;
  void Describe(FieldWriter& ioOut) const override;
  // The settings a level file may give (AnimatorField.h); goPos, a marker, is
  // made by SceneryAnimators.
  static std::span<const AnimatorField<ObstacleTween>> Settings();
};

}  // namespace rs
