// A particle effect: a burst of small soft dots thrown out from the object's position that
// fly, fall and fade. The game only starts and stops effects; how a burst looks is set
// here per effect.
//
// Simulation: `Play()` spawns `burstCount` particles at once at the object's world position
// (world space: moving the object afterwards does not drag the burst along) with random
// directions biased upwards and speeds of 60..100 % of `speed`. Each frame `Update` ages
// them by the scaled frame time, applies `gravity` and a little drag, and drops those older
// than their lifetime. The random numbers come from a small generator of the effect's own,
// seeded from the object's id and the play count, so drawing never touches the game's
// random source and a run stays reproducible.
//
// `isPlaying()` is true from `Play()` until the last particle has died or `Stop()` is
// called. `playCount()` counts calls of Play (tests and traces read it). Deactivating the
// object clears the burst. Storage keeps its capacity: replaying allocates nothing, and a
// burst of up to kReservedParticles never does.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/Math.h"
#include "platform/render/ParticleDef.h"
#include "platform/scene/Scene.h"

namespace rs {

// Its settings (color, burstCount, lifetime, speed, size, gravity, playOnAwake) are the
// fields of ParticleDef.
class ParticleSystem : public Component, public ParticleDef {
 public:
  struct Particle {
    Vec3 position{0.0f};  // world units
    Vec3 velocity{0.0f};  // world units per second
    float age = 0.0f;     // seconds
    float lifetime = 1.0f;
    float size = 0.2f;  // world units, diameter at birth
  };

  // Particles stored from creation on, so that the first burst of an effect (which often
  // comes mid-level, when an inactive object is first shown) allocates nothing.
  static constexpr int kReservedParticles = 32;

  ParticleSystem();
  void Play();
  void Stop();
  bool isPlaying() const { return playing_; }
  int playCount() const { return playCount_; }
  const std::vector<Particle>& particles() const { return particles_; }
  // 0 at birth, 1 at death.
  static float NormalizedAge(const Particle& inParticle) { return inParticle.age / inParticle.lifetime; }

  const char* TypeName() const override { return "ParticleSystem"; }
  void Describe(FieldWriter& ioOut) const override;
  void Awake() override;
  void Update() override;
  void OnDisable() override;

 private:
  float NextUnit();  // uniform in [0, 1)
  std::vector<Particle> particles_;
  uint32_t rng_ = 1;
  int playCount_ = 0;
  bool playing_ = false;
};

}  // namespace rs
