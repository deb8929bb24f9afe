// The settings of a particle burst, which a ParticleSystem is made of (its public fields
// are these): one list of fields and defaults for both.
//
//   AddParticles(burst, {.color = tint, .burstCount = 24, .lifetime = 0.7f});
#pragma once

#include "platform/base/Math.h"

namespace rs {

class GameObject;
class ParticleSystem;

struct ParticleDef {
  Color color{1.0f, 0.9f, 0.5f, 1.0f};
  int burstCount = 16;    // particles per Play
  float lifetime = 0.8f;  // seconds, each particle lives 70..100 % of it
  float speed = 3.0f;     // world units per second at birth
  float size = 0.2f;      // world units
  float gravity = 5.0f;   // world units per second squared, downwards
  bool playOnAwake = false;
};

// Adds a ParticleSystem with inDef's settings to ioObject.
ParticleSystem* AddParticles(GameObject* ioObject, const ParticleDef& inDef);

}  // namespace rs

#include "platform/render/ParticleSystem.h"  // IWYU pragma: export
