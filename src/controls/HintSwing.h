// Swings a hint's visual (a tutorial hand) from side to side along its local x while its
// object is active: `amplitude` pixels either way of where it stood when enabled, one
// swing there and back every `period` seconds of real time, easing in and out at the ends.
// Driven by the tween facility; disabling stops the swing and puts the visual back.
#pragma once

#include "platform/base/Math.h"
#include "platform/scene/Scene.h"

namespace rs {

class HintSwing : public Component {
 public:
  float amplitude = 140.0f;  // pixels either side; typical 80..200
  float period = 1.4f;       // real seconds there and back

  void OnEnable() override;
  void OnDisable() override;
  const char* TypeName() const override { return "HintSwing"; }
  void Describe(FieldWriter& ioOut) const override;

 private:
  Vec3 rest_{0.0f};
};

}  // namespace rs
