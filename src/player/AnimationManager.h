// Owns the character's animation controller and plays named states on it for scene
// bindings ("AnimationManager.PlayAnimation Run"). Listens to the level's events, but
// nothing in the game changes the character's animation through them.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/base/Manager.h"
#include "core/BusListener.h"

namespace rs {

class Animator;

class AnimationManager : public BusListener, public Manager<AnimationManager> {
 public:
  Ref<Animator> playerAnimator;  // the controller PlayAnimation plays on (scene value)

  // Accepts a controller and keeps nothing: playerAnimator stays as the scene set it.
  void SetAnimator(Animator* inAnimator);
  // Plays the named state on playerAnimator at once.
  void PlayAnimation(std::string_view animationName);

  void Awake() override;
  void OnDestroy() override;
  void Describe(FieldWriter& ioOut) const override;

 private:
  // Subscribes to the level's events without acting on them.
  void Connect(EventManager& ioBus, bool inOn) override;
};

}  // namespace rs
