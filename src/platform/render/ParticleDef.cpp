/*
 * Adds the component, then assigns only its ParticleDef base, leaving the particle state alone.
 */
#include "platform/render/ParticleDef.h"

namespace rs {

ParticleSystem* AddParticles(GameObject* ioObject, const ParticleDef& inDef) {
  auto* ps = ioObject->AddComponent<ParticleSystem>();
  static_cast<ParticleDef&>(*ps) = inDef;
  return ps;
}

}  // namespace rs
