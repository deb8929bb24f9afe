// The settings of a particle burst on an object; the defaults are ParticleSystem's own.
//
//   AddParticles(burst, {.color = tint, .burstCount = 24, .lifetime = 0.7f});
#pragma once

#include "platform/base/Math.h"
#include "platform/render/ParticleSystem.h"

namespace rs {

struct ParticleDef {
  Color color{1.0f, 0.9f, 0.5f, 1.0f};
  int burstCount = 16;    // particles per Play
  float lifetime = 0.8f;  // seconds
  float speed = 3.0f;     // world units per second at birth
  float size = 0.2f;      // world units
  float gravity = 5.0f;   // world units per second squared, downwards
  bool playOnAwake = false;
};

ParticleSystem* AddParticles(GameObject* ioObject, const ParticleDef& inDef);

}  // namespace rs
