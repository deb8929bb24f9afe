// A target of the throw range (a crate, a can): it counts as hit once it has been knocked
// out of its place, moved more than kMoveToCount world units from where it was built or
// tipped more than kTiltToCount degrees, whether a ball or another target did it. Settling
// on its table counts for nothing. Each target tells its ThrowScore once.
#pragma once

#include "platform/base/Math.h"
#include "platform/scene/Scene.h"

namespace rs {

class ThrowScore;

class ThrowTarget : public Component {
 public:
  static constexpr float kMoveToCount = 0.2f;   // world units
  static constexpr float kTiltToCount = 30.0f;  // degrees

  Ref<ThrowScore> score;  // told of the hit
  Vec3 startPosition{0.0f};
  bool Knocked = false;

  void Awake() override;
  void Update() override;
  const char* TypeName() const override { return "ThrowTarget"; }
  void Describe(FieldWriter& ioOut) const override;

 private:
  Quat startRotation_{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace rs
