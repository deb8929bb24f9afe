#include "controls/SwerveTutorial.h"

#include "controls/TutorialTrace.h"
#include "core/EventManager.h"
#include "platform/base/FieldWriter.h"
#include "ui/UIManager.h"

namespace rs {

void SwerveTutorial::Start() {
  const UIManager* ui = UIManager::Instance();
  const int level = ui != nullptr ? ui->level : 0;
  if (level != 0) {
    TraceTutorial("SwerveTutorial", false);
    gameObject()->SetActive(false);
    return;
  }
  using Bus = EventManager;
  if (Bus* bus = Bus::Instance()) {
    bus->SubscribeOnTapToPlay(Bus::OnTapToPlayDelegate::Of<&SwerveTutorial::TapToPlay>(this));
    subscribed_ = true;
  }
  for (int i = 0; i < gameObject()->childCount(); ++i) gameObject()->child(i)->SetActive(true);
  TraceTutorial("SwerveTutorial", true);
}

void SwerveTutorial::OnDisable() {
  // Undone by the flag, not by reading the level again: a level won before the hint ends
  // has changed the saved level, and the registration must not outlive the tutorial.
  if (!subscribed_) return;
  subscribed_ = false;
  using Bus = EventManager;
  if (Bus* bus = Bus::Instance()) {
    bus->UnsubscribeOnTapToPlay(Bus::OnTapToPlayDelegate::Of<&SwerveTutorial::TapToPlay>(this));
  }
}

void SwerveTutorial::TapToPlay() { StartSequence(this, waitForTutorial(tutorialAnimationPlayTime)); }

Sequence SwerveTutorial::waitForTutorial(float tutorialAnimationPlayTimee) {
  co_await WaitRealtime(tutorialAnimationPlayTimee);
  TraceTutorial("SwerveTutorial", false);
  gameObject()->SetActive(false);
}

void SwerveTutorial::Describe(FieldWriter& ioOut) const {
  ioOut.Field("tutorialAnimationPlayTime", tutorialAnimationPlayTime);
}

}  // namespace rs
