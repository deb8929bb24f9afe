/*
 * Creation caches the first child's particle system, and the live count decides when the shared
 * entry point is registered and removed. The handler captures no instance and searches the scene
 * on each call, so it keeps working after the component that registered it is gone.
 */
#include "level/AnimationReference.h"

#include <vector>

#include "platform/engine/Engine.h"
#include "platform/scene/EntryPoints.h"
#include "platform/base/FieldWriter.h"

namespace rs {

namespace {
constexpr const char* kEntry = "AnimationReference.PlayParticleOnTime";
}

void AnimationReference::Awake() {
  if (GameObject* first = gameObject()->child(0)) _particleSystem = first->GetComponent<ParticleSystem>();
  if (liveCount_++ == 0) {
    EntryPoints::Get().Register(kEntry, [](const EntryArgs& inArgs) {
      if (!Engine::exists()) return;
      std::vector<AnimationReference*> all;
      Engine::Get().scene().FindComponents(all, false);
      for (AnimationReference* a : all) {
        // Names need not be unique: each component whose object bears the name plays.
        if (inArgs.size() > 0 && a->gameObject()->name() != inArgs.Word(0)) continue;
        a->PlayParticleOnTime();
      }
    });
  }
}

void AnimationReference::OnDestroy() {
  if (--liveCount_ == 0) EntryPoints::Get().Unregister(kEntry);
}

void AnimationReference::PlayParticleOnTime() {
  if (ParticleSystem* p = _particleSystem.get()) p->Play();
}

void AnimationReference::Describe(FieldWriter& ioOut) const {
  ioOut.Field("_particleSystem", _particleSystem ? _particleSystem->gameObject() : nullptr);
}

}  // namespace rs
