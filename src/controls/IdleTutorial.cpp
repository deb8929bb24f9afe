/*
 * Runs a hint that shows once, driven by the bus and a real-time coroutine. Start either switches
 * the object off or subscribes IdleMode, which turns the children on and starts waitForTutorial.
 * Both ways of ending pass through OnDisable, which uses the two flags to undo just what is still
 * outstanding.
 */
#include "controls/IdleTutorial.h"

#include "controls/TutorialTrace.h"
#include "core/EventManager.h"
#include "platform/base/FieldWriter.h"
#include "ui/UIManager.h"

namespace rs {

void IdleTutorial::Start() {
  const UIManager* ui = UIManager::Instance();
  const int level = ui != nullptr ? ui->level : 0;
  if (level != tutorialLevel) {
    gameObject()->SetActive(false);
    return;
  }
  using Bus = EventManager;
  if (Bus* bus = Bus::Instance()) {
    bus->SubscribeOnIdleMode(Bus::OnIdleModeDelegate::Of<&IdleTutorial::IdleMode>(this));
    subscribed_ = true;
  }
  // The children stay as the scene left them until the mode starts.
}

void IdleTutorial::OnDisable() {
  if (showing_) {  // put away early (the way back from the mode, a load): the hint is gone
    showing_ = false;
    TraceTutorial("IdleTutorial", false);
  }
  if (!subscribed_) return;
  // The flag guards the unsubscribe, so a disable on another level, or a second one, leaves the
  // bus alone.
  subscribed_ = false;
  using Bus = EventManager;
  if (Bus* bus = Bus::Instance()) bus->UnsubscribeOnIdleMode(Bus::OnIdleModeDelegate::Of<&IdleTutorial::IdleMode>(this));
}

void IdleTutorial::IdleMode() {
  for (int i = 0; i < gameObject()->childCount(); ++i) gameObject()->child(i)->SetActive(true);
  TraceTutorial("IdleTutorial", true);
  showing_ = true;
  StartSequence(this, waitForTutorial(tutorialAnimationPlayTime));
}

Sequence IdleTutorial::waitForTutorial(float tutorialAnimationPlayTimee) {
  co_await WaitRealtime(tutorialAnimationPlayTimee);
  // Cleared before the object goes off: SetActive(false) leads to OnDisable, which would otherwise
  // trace the hiding twice.
  showing_ = false;
  TraceTutorial("IdleTutorial", false);
  gameObject()->SetActive(false);
}

void IdleTutorial::Describe(FieldWriter& ioOut) const {
  ioOut.Field("tutorialAnimationPlayTime", tutorialAnimationPlayTime);
  ioOut.Field("tutorialLevel", tutorialLevel);
}

}  // namespace rs
