// Scenery: turns its object's local rotation to target Euler angles once it starts, in one
// of the tween facility's rotation modes (FastBeyond360 with (0, 360, 0) and endless
// Restart loops spins the object for ever). No delay. Takes no part in the game's events.
#pragma once

#include <span>

#include "level/AnimatorField.h"
#include "level/TweenAnimator.h"

namespace rs {

class ObjectRotate : public TweenAnimator {
 public:
  // The target (valueX, valueY, valueZ) is local Euler angles, degrees.
  bool isRotating = false;
  RotateMode rotateMode = RotateMode::Fast;

  void Start() override;
  // Starts the rotation tween with the fields as they are.
  void RotateMe();
  void Describe(FieldWriter& ioOut) const override;
  // The settings a level file may give (AnimatorField.h).
  static std::span<const AnimatorField<ObjectRotate>> Settings();
};

}  // namespace rs
