// Scenery: turns its object's local rotation to target Euler angles once it starts, in one
// of the tween facility's rotation modes (FastBeyond360 with (0, 360, 0) and endless
// Restart loops spins the object for ever). No delay. Takes no part in the game's events.
#pragma once

#include <cstdint>
#include <span>

#include "level/AnimatorField.h"
#include "platform/time/Ease.h"
#include "platform/scene/Scene.h"
#include "platform/time/Tweens.h"

namespace rs {

class ObjectRotate : public Component {
 public:
  bool isRotating = false;
  RotateMode rotateMode = RotateMode::Fast;
  float valueX = 0.0f;  // target local Euler angles, degrees
  float valueY = 0.0f;
  float valueZ = 0.0f;
  float time = 0.0f;    // seconds per loop
  Ease ease = Ease::Linear;
  LoopType loopType = LoopType::Restart;
  int32_t loopCount = 1;  // loops in total, -1 without end

  void Start() override;
  // Starts the rotation tween with the fields as they are.
  void RotateMe();
  void Describe(FieldWriter& ioOut) const override;
  // The settings a level file may give (AnimatorField.h).
  static std::span<const AnimatorField<ObjectRotate>> Settings();
};

}  // namespace rs
