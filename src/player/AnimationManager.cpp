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
  bus->ConnectOnTapToPlay(inOn, Bus::OnTapToPlayDelegate::Of<&AnimationManager::TapToPlay>(this));
  bus->ConnectOnGameWin(inOn, Bus::OnGameWinDelegate::Of<&AnimationManager::GameWin>(this));
  bus->ConnectOnGameLose(inOn, Bus::OnGameLoseDelegate::Of<&AnimationManager::GameLose>(this));
  bus->ConnectOnLoadLevel(inOn, Bus::OnLoadLevelDelegate::Of<&AnimationManager::LoadLevel>(this));
  bus->ConnectOnObstacle(inOn, Bus::OnObstacleDelegate::Of<&AnimationManager::Obstacle>(this));
}

void AnimationManager::TapToPlay() {}
void AnimationManager::GameWin(int32_t) {}
void AnimationManager::GameLose(int32_t) {}
void AnimationManager::LoadLevel() {}
void AnimationManager::Obstacle() {}

void AnimationManager::SetAnimator(Animator*) {}

void AnimationManager::PlayAnimation(std::string_view animationName) {
  if (Animator* animator = playerAnimator.get()) animator->Play(animationName);
}

void AnimationManager::Describe(FieldWriter& ioOut) const {
  ioOut.Field("playerAnimator", playerAnimator ? playerAnimator->gameObject() : nullptr);
}

}  // namespace rs
