#include "controls/IdleModeSwitch.h"

#include "controls/IdleController.h"
#include "core/EventManager.h"
#include "core/GameManager.h"
#include "platform/base/FieldWriter.h"
#include "platform/input/Joystick.h"
#include "platform/input/LateralDrag.h"
#include "platform/spline/SplineFollower.h"
#include "platform/ui/Image.h"
#include "ui/UIManager.h"

namespace rs {

namespace {

SplineFollower* RunnerFollower() {
  const GameManager* game = GameManager::Instance();
  GameObject* player = game != nullptr ? game->PlayerObject.get() : nullptr;
  return player != nullptr ? player->GetComponent<SplineFollower>() : nullptr;
}

bool MarketOpen() {
  const UIManager* ui = UIManager::Instance();
  const Image* market = ui != nullptr ? ui->panelMarket.get() : nullptr;
  return market != nullptr && market->gameObject()->activeInHierarchy();
}

const char* PhaseName(IdleModeSwitch::Phase inPhase) {
  switch (inPhase) {
    case IdleModeSwitch::Phase::Offered: return "offered";
    case IdleModeSwitch::Phase::Exploring: return "exploring";
    case IdleModeSwitch::Phase::Running: return "running";
    case IdleModeSwitch::Phase::Over: return "over";
  }
  return "";
}

}  // namespace

void IdleModeSwitch::Start() {
  // A zone that arrives after the run has begun has nothing to offer.
  const GameManager* game = GameManager::Instance();
  if (phase_ == Phase::Offered && game != nullptr && game->GameActive) phase_ = Phase::Running;
  Show(exploreButton, phase_ == Phase::Offered && !MarketOpen());
  Show(backButton, phase_ == Phase::Exploring);
}

void IdleModeSwitch::Update() {
  if (phase_ == Phase::Offered) Show(exploreButton, !MarketOpen());
}

void IdleModeSwitch::Show(const ObjRef& inObject, bool inShown) {
  GameObject* o = inObject.get();
  if (o != nullptr && o->activeSelf() != inShown) o->SetActive(inShown);
}

void IdleModeSwitch::Explore() {
  const GameManager* game = GameManager::Instance();
  EventManager* bus = EventManager::Instance();
  if (phase_ != Phase::Offered || bus == nullptr || (game != nullptr && game->GameActive)) return;
  phase_ = Phase::Exploring;
  Show(exploreButton, false);
  // The level starts as PLAY starts it (the flow's running state, the run camera, the path
  // speed, the drag control); the mode then takes the drag's place.
  bus->TapToPlay();
  bus->IdleMode();
  if (phase_ != Phase::Exploring) return;  // the start ended the level at once
  if (SplineFollower* follower = RunnerFollower()) {
    heldSpeed_ = follower->followSpeed;
    follower->followSpeed = 0.0f;
  }
  Show(backButton, true);
}

void IdleModeSwitch::Back() {
  if (phase_ != Phase::Exploring) return;
  phase_ = Phase::Running;
  Show(backButton, false);
  Show(hint, false);
  // As the next load would leave the mode: joystick (and its camera) away, drag on,
  // the controller off the bus.
  if (IdleController* controller = idle.get()) {
    if (Joystick* stick = controller->joystickControl.get()) stick->gameObject()->SetActive(false);
    if (LateralDrag* drag = controller->dragControl.get()) drag->SetEnabled(true);
    controller->SetEnabled(false);
  }
  if (SplineFollower* follower = RunnerFollower()) follower->followSpeed = heldSpeed_;
}

void IdleModeSwitch::RunStarted() {
  if (phase_ == Phase::Exploring) {
    // A second start while exploring (the start panel is gone, so only a script or a
    // binding sends one) turned the drag back on: the mode keeps it until Back.
    if (const IdleController* controller = idle.get()) {
      if (LateralDrag* drag = controller->dragControl.get()) drag->SetEnabled(false);
    }
    return;
  }
  if (phase_ != Phase::Offered) return;
  phase_ = Phase::Running;
  Show(exploreButton, false);
}

void IdleModeSwitch::RunEnded() {
  phase_ = Phase::Over;
  Show(exploreButton, false);
  Show(backButton, false);
}

void IdleModeSwitch::Describe(FieldWriter& ioOut) const {
  ioOut.Field("phase", PhaseName(phase_));
  ioOut.Field("idle", idle ? idle->gameObject() : nullptr);
  ioOut.Field("exploreButton", exploreButton.get());
  ioOut.Field("backButton", backButton.get());
  ioOut.Field("heldSpeed", heldSpeed_);
}

}  // namespace rs
