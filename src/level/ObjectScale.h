// Scenery: scales its object's local scale to a target once it starts (a yoyo loop makes
// it pulse). No delay. Takes no part in the game's events.
#pragma once

#include <cstdint>
#include <span>

#include "level/AnimatorField.h"
#include "platform/time/Ease.h"
#include "platform/scene/Scene.h"
#include "platform/time/Tweens.h"

namespace rs {

class ObjectScale : public Component {
 public:
  bool isScaling = false;
  float valueX = 0.0f;  // target local scale
  float valueY = 0.0f;
  float valueZ = 0.0f;
  float time = 0.0f;    // seconds per loop
  Ease ease = Ease::Linear;
  LoopType loopType = LoopType::Restart;
  int32_t loopCount = 1;  // loops in total, -1 without end

  void Start() override;
  // Starts the scale tween with the fields as they are.
  void ScaleMe();
  void Describe(FieldWriter& ioOut) const override;
  // The settings a level file may give (AnimatorField.h).
  static std::span<const AnimatorField<ObjectScale>> Settings();
};

}  // namespace rs
