/*
 * Simulates a burst on the CPU: Play seeds the generator and fills particles_, Update moves the
 * particles and removes expired ones, and Stop or OnDisable ends the burst early. playing_ is true
 * just while particles_ holds something, so Update returns at once between bursts.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/base/FieldWriter.h"
#include "platform/time/Time.h"

namespace rs {

float ParticleSystem::NextUnit() {
  // Numerical Recipes LCG; the top 24 bits give the float.
  rng_ = rng_ * 1664525u + 1013904223u;
  // A float holds 24 bits exactly, so the largest result is 16777215/16777216, still below 1.
  return static_cast<float>(rng_ >> 8) / 16777216.0f;
}

ParticleSystem::ParticleSystem() { particles_.reserve(kReservedParticles); }

void ParticleSystem::Awake() {
  if (playOnAwake) Play();
}

void ParticleSystem::Play() {
  ++playCount_;
  const GameObject* owner = gameObject();
  const uint32_t objectSeed = owner != nullptr ? owner->id().index * 2654435761u : 0u;
  // playCount_ was raised first, so a replay gets another seed, while the same object index and
  // count repeat the same burst.
  rng_ = objectSeed ^ (static_cast<uint32_t>(playCount_) * 40503u) ^ 0x9e3779b9u;
  const Vec3 origin = owner != nullptr ? transform().position() : Vec3(0.0f);
  // A replay replaces particles still in flight.
  particles_.clear();
  const int count = std::max(0, burstCount);
  particles_.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    // Direction on the unit sphere, bent upwards so a burst reads as a little fountain.
    const float z = NextUnit() * 2.0f - 1.0f;
    const float a = NextUnit() * 6.2831853f;
    // The circle's radius at height z: 0.6 gives 0.8. The max keeps a rounding error from handing
    // sqrt a negative number.
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    Vec3 dir(r * std::cos(a), z, r * std::sin(a));
    // y ends up between 0.35 and 1.15, so no particle starts downwards and the normalise below
    // never meets a zero vector.
    dir.y = std::fabs(dir.y) * 0.8f + 0.35f;
    dir = glm::normalize(dir);
    Particle p;
    p.position = origin;
    p.velocity = dir * (speed * (0.6f + 0.4f * NextUnit()));
    // The floor keeps NormalizedAge from dividing by zero when lifetime is 0.
    p.lifetime = std::max(0.01f, lifetime * (0.7f + 0.3f * NextUnit()));
    p.size = size * (0.7f + 0.6f * NextUnit());
    particles_.push_back(p);
  }
  playing_ = !particles_.empty();
}

void ParticleSystem::Stop() {
  particles_.clear();
  playing_ = false;
}

void ParticleSystem::OnDisable() { Stop(); }

void ParticleSystem::Update() {
  if (!playing_) return;
  const float dt = Time::deltaTime();
  // The exponential makes drag independent of frame rate: two steps of 0.05 s slow a particle as
  // much as one of 0.1 s.
  const float drag = std::exp(-1.5f * dt);
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity.y -= gravity * dt;
    p.velocity *= drag;
    p.position += p.velocity * dt;
  }
  particles_.erase(
      std::remove_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.age >= p.lifetime; }),
      particles_.end());
  playing_ = !particles_.empty();
}

void ParticleSystem::Describe(FieldWriter& ioOut) const {
  ioOut.Field("color", color);
  ioOut.Field("burstCount", burstCount);
  ioOut.Field("isPlaying", playing_);
  ioOut.Field("playCount", playCount_);
}

}  // namespace rs
