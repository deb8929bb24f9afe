/*
 * Lets scene bindings start a named animation through a string entry point, which forwards its
 * first word to the animator. The entry exists from Awake to OnDestroy; its callback holds a bare
 * `this`, so it has to be unregistered before the component goes away.
 */
#include "player/AnimationManager.h"

#include "core/EventManager.h"
#include "platform/time/Animator.h"
#include "platform/scene/EntryPoints.h"
#include "platform/base/FieldWriter.h"

namespace rs {

void AnimationManager::Awake() {
  EntryPoints::Get().Register("AnimationManager.PlayAnimation",
                              [this](const EntryArgs& a) { PlayAnimation(a.Word(0)); });
}

void AnimationManager::OnDestroy() { EntryPoints::Get().Unregister("AnimationManager.PlayAnimation"); }


// Each of the five events gets an Idle delegate, and inOn is handed through unchanged to every
// one.
void AnimationManager::Connect(EventManager& ioBus, bool inOn) {
  using Bus = EventManager;
  ioBus.ConnectOnTapToPlay(inOn, Bus::OnTapToPlayDelegate::Idle(this));
  ioBus.ConnectOnGameWin(inOn, Bus::OnGameWinDelegate::Idle(this));
  ioBus.ConnectOnGameLose(inOn, Bus::OnGameLoseDelegate::Idle(this));
  ioBus.ConnectOnLoadLevel(inOn, Bus::OnLoadLevelDelegate::Idle(this));
  ioBus.ConnectOnObstacle(inOn, Bus::OnObstacleDelegate::Idle(this));
}

void AnimationManager::SetAnimator(Animator*) {}

void AnimationManager::PlayAnimation(std::string_view animationName) {
  // With no animator set, the request is dropped silently.
  if (Animator* animator = playerAnimator.get()) animator->Play(animationName);
}

void AnimationManager::Describe(FieldWriter& ioOut) const {
  ioOut.Field("playerAnimator", playerAnimator ? playerAnimator->gameObject() : nullptr);
}

}  // namespace rs
