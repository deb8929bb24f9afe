// Scenery: plays the particle effect of its object's first child when an animation clip
// of the object reaches an event that calls `PlayParticleOnTime` (a confetti cannon going
// off at the top of its pump).
//
// Animation events reach it through the entry point "AnimationReference.PlayParticleOnTime"
// with the object's name as argument (without one, every live AnimationReference plays).
// The entry point exists while at least one AnimationReference lives.
#pragma once

#include "platform/render/ParticleSystem.h"
#include "platform/scene/Scene.h"

namespace rs {

class AnimationReference : public Component {
 public:
  Ref<ParticleSystem> _particleSystem;  // found on child 0 at creation

  void Awake() override;
  void OnDestroy() override;
  // Plays the effect; does nothing when child 0 carried none at creation.
  void PlayParticleOnTime();
  void Describe(FieldWriter& ioOut) const override;

 private:
  static inline int liveCount_ = 0;
};

}  // namespace rs
