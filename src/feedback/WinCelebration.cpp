/*
 * Two bus events drive this code. A win spends the confetti list from front to back, first over
 * the finish characters and then over the runner, and a level load stops the systems and rests the
 * runner. The game, finish and runner objects are looked up again on each event, so one that is
 * absent just drops its part of the show.
 */
#include "feedback/WinCelebration.h"

#include "core/EventManager.h"
#include "core/GameManager.h"
#include "platform/base/FieldWriter.h"
#include "platform/render/ParticleSystem.h"
#include "platform/time/Animator.h"
#include "player/FigurePose.h"
#include "player/FinishController.h"

namespace rs {

namespace {
FigurePose* RunnerPose() {
  const GameManager* game = GameManager::Instance();
  GameObject* body = game ? game->PlayerChildObject.get() : nullptr;
  return body ? body->GetComponent<FigurePose>() : nullptr;
}
}  // namespace

void WinCelebration::Connect(EventManager& ioBus, bool inOn) {
  using Bus = EventManager;
  ioBus.ConnectOnGameWin(inOn, Bus::OnGameWinDelegate::Of<&WinCelebration::GameWin>(this));
  ioBus.ConnectOnLoadLevel(inOn, Bus::OnLoadLevelDelegate::Of<&WinCelebration::LoadLevel>(this));
}

void WinCelebration::GameWin(int32_t) {
  burstsPlayed_ = 0;
  size_t next = 0;
  auto burst = [&](const Vec3& inAt) {
    // With three systems and five characters, the first three get a burst, yet all five can still
    // cheer.
    if (next >= confetti.size()) return;
    // An empty reference uses up its slot without being counted, so burstsPlayed_ can end below
    // confetti.size().
    if (ParticleSystem* p = confetti[next++].get()) {
      p->transform().SetPosition(inAt);
      p->Play();
      ++burstsPlayed_;
    }
  };
  if (const FinishController* finish = FinishController::Instance()) {
    float delay = 0.0f;
    for (const LevelEndCharacters& c : finish->levelEndCharacter) {
      Animator* animator = c.Animator.get();
      if (animator == nullptr) continue;
      GameObject* character = animator->gameObject();
      burst(character->transform().position() + Vec3(0.0f, kConfettiHeight, 0.0f));
      if (auto* pose = character->GetComponent<FigurePose>()) pose->Cheer(delay);
      // Characters without an animator were skipped above and leave no gap: the third one with an
      // animator starts at 0.18 s.
      delay += kCheerStagger;
    }
  }
  FigurePose* runner = RunnerPose();
  if (runner != nullptr) {
    runner->Cheer();
    // The loop below ends because burst advances next on each call, even for an empty slot.
    const Vec3 over = runner->transform().position() + Vec3(0.0f, kConfettiHeight, 0.0f);
    while (next < confetti.size()) burst(over);
  }
}

void WinCelebration::LoadLevel() {
  if (FigurePose* runner = RunnerPose()) runner->Rest();
  for (const Ref<ParticleSystem>& p : confetti) {
    if (ParticleSystem* s = p.get()) s->Stop();
  }
}

void WinCelebration::Describe(FieldWriter& ioOut) const {
  ioOut.Field("confetti", static_cast<int>(confetti.size()));
  ioOut.Field("burstsPlayed", burstsPlayed_);
}

}  // namespace rs
