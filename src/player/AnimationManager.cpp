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

void AnimationManager::OnEnable() { Listen(true); }
void AnimationManager::OnDisable() { Listen(false); }

void AnimationManager::Listen(bool inOn) {
  using Bus = EventManager;
  Bus* bus = Bus::Instance();
  if (!bus) return;
  bus->ConnectOnTapToPlay(inOn, Bus::OnTapToPlayDelegate::Idle(this));
  bus->ConnectOnGameWin(inOn, Bus::OnGameWinDelegate::Idle(this));
  bus->ConnectOnGameLose(inOn, Bus::OnGameLoseDelegate::Idle(this));
  bus->ConnectOnLoadLevel(inOn, Bus::OnLoadLevelDelegate::Idle(this));
  bus->ConnectOnObstacle(inOn, Bus::OnObstacleDelegate::Idle(this));
}

void AnimationManager::SetAnimator(Animator*) {}

void AnimationManager::PlayAnimation(std::string_view animationName) {
  if (Animator* animator = playerAnimator.get()) animator->Play(animationName);
}

void AnimationManager::Describe(FieldWriter& ioOut) const {
  ioOut.Field("playerAnimator", playerAnimator ? playerAnimator->gameObject() : nullptr);
}

}  // namespace rs
