/*
 * Walks a figure with the joystick while the idle mode is on and swaps that joystick with the
 * sideways drag. Events start and end the mode; in between, Update reads the stick, turns the
 * visible child and moves the object itself.
 */
#include "controls/IdleController.h"

#include <cmath>

#include "core/EventManager.h"
#include "core/GameManager.h"
#include "platform/base/FieldWriter.h"
#include "platform/input/Joystick.h"
#include "platform/input/LateralDrag.h"
#include "platform/time/Time.h"

namespace rs {

namespace {
constexpr float kDegreesPerRadian = 57.29578f;
}


void IdleController::Connect(EventManager& ioBus, bool inOn) {
  using Bus = EventManager;
  ioBus.ConnectOnIdleMode(inOn, Bus::OnIdleModeDelegate::Of<&IdleController::IdleMode>(this));
  ioBus.ConnectOnLoadLevel(inOn, Bus::OnLoadLevelDelegate::Of<&IdleController::LoadLevel>(this));
}

void IdleController::IdleMode() {
  SetEnabled(true);
  if (LateralDrag* drag = dragControl.get()) drag->SetEnabled(false);
  if (Joystick* stick = joystickControl.get()) stick->gameObject()->SetActive(true);
}

void IdleController::LoadLevel() {
  // Hiding the object also switches off whatever hangs below it, such as the zone's own camera.
  if (Joystick* stick = joystickControl.get()) stick->gameObject()->SetActive(false);
  if (LateralDrag* drag = dragControl.get()) drag->SetEnabled(true);
  SetEnabled(false);  // and off the bus until enabled anew
}

void IdleController::Update() {
  const GameManager* game = GameManager::Instance();
  if (game == nullptr || !game->GameActive) return;
  const Joystick* stick = joystickControl.get();
  // A missing joystick counts as a centred one, so the figure stands still.
  h = stick != nullptr ? stick->Horizontal() : 0.0f;
  v = stick != nullptr ? stick->Vertical() : 0.0f;
  if (h != 0.0f && v != 0.0f && transform().childCount() > 0) {
    // With h first, the angle is measured from +z towards +x: h = 1, v = 1 gives 45 degrees and h
    // = -1, v = 1 gives -45.
    const float heading = std::atan2(h, v) * kDegreesPerRadian;
    Transform* visual = transform().GetChild(0);
    visual->SetRotation(glm::slerp(visual->rotation(), EulerToQuat(Vec3(0.0f, heading, 0.0f)), kTurnShare));
  }
  // At speed 4, a full push over a 0.02 s frame moves 0.08 units.
  const float step = Time::deltaTime() * static_cast<float>(joyStickMoveSpeed);
  transform().Translate(Vec3(h * step, 0.0f, v * step));
}

void IdleController::Describe(FieldWriter& ioOut) const {
  ioOut.Field("dragControl", dragControl ? dragControl->gameObject() : nullptr);
  ioOut.Field("joystickControl", joystickControl ? joystickControl->gameObject() : nullptr);
  ioOut.Field("joyStickMoveSpeed", joyStickMoveSpeed);
  ioOut.Field("h", h);
  ioOut.Field("v", v);
}

}  // namespace rs
