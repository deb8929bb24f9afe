// Scenery: moves its object's local position to a target once it starts, with the tween
// facility's easing, loops and a start delay (optionally a random part of that delay, so
// a row of identical objects does not move in step). Takes no part in the game's events.
//
// Lifetime: one tween per start-up; it ends with the object or when the game clears every
// tween on a level load.
#pragma once

#include <span>

#include "level/AnimatorField.h"
#include "level/TweenAnimator.h"

namespace rs {

class ObjectMove : public TweenAnimator {
 public:
  // The target (valueX, valueY, valueZ) is a local position, world units.
  bool isMoving = false;
  float delayTime = 0.0f;    // seconds before the first loop
  bool randomDelay = false;  // replace delayTime by a draw in [0, delayTime] at start-up

  void Start() override;
  // Starts the move tween with the fields as they are.
  void MoveMe();
  void Describe(FieldWriter& ioOut) const override;
  // The settings a level file may give (AnimatorField.h).
  static std::span<const AnimatorField<ObjectMove>> Settings();
};

}  // namespace rs
