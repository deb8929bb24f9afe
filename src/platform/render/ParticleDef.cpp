#include "platform/render/ParticleDef.h"

namespace rs {

ParticleSystem* AddParticles(GameObject* ioObject, const ParticleDef& inDef) {
  auto* ps = ioObject->AddComponent<ParticleSystem>();
  ps->color = inDef.color;
  ps->burstCount = inDef.burstCount;
  ps->lifetime = inDef.lifetime;
  ps->speed = inDef.speed;
  ps->size = inDef.size;
  ps->gravity = inDef.gravity;
  ps->playOnAwake = inDef.playOnAwake;
  return ps;
}

}  // namespace rs
