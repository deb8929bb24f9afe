// Scenery: scales its object's local scale to a target once it starts (a yoyo loop makes
// it pulse). No delay. Takes no part in the game's events.
#pragma once

#include <span>

#include "level/AnimatorField.h"
#include "level/TweenAnimator.h"

namespace rs {

class ObjectScale : public TweenAnimator {
 public:
  // The target (valueX, valueY, valueZ) is a local scale.
  bool isScaling = false;

  void Start() override;
  // Starts the scale tween with the fields as they are.
  void ScaleMe();
  void Describe(FieldWriter& ioOut) const override;
  // The settings a level file may give (AnimatorField.h).
  static std::span<const AnimatorField<ObjectScale>> Settings();
};

}  // namespace rs
