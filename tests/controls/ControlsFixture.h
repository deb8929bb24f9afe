// Headless worlds for the controls' tests: the shared test world (fixed 1/60 s frames, the
// pointer fed per frame, the core, runner and throw scenes) and the controls' own reads.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/GameScene.h"
#include "support/TestWorld.h"
#include "controls/CameraManager.h"
#include "controls/ControlsFactory.h"
#include "core/EventManager.h"
#include "core/GameManager.h"
#include "platform/camera/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/scene/EntryPoints.h"
#include "platform/input/Input.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/scene/StateMachine.h"
#include "platform/time/Time.h"
#include "platform/base/Trace.h"
#include "platform/time/Tweens.h"
#include "platform/input/UiInput.h"

namespace rs::test {

class ControlsWorld : public ::testing::Test, public TestWorld {
 protected:
  void TearDown() override { EndEngine(); }

  EventManager& bus() { return *EventManager::Instance(); }
  GameManager& game() { return *GameManager::Instance(); }

  StateMachine& cameraMachine() { return *CameraManager::Instance()->cameraStateMachine.get(); }
  int gameState() { return game().StateMachineGame->currentState(); }

  static float Angle(const Quat& a, const Quat& b) {
    const float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
    return glm::degrees(2.0f * std::acos(std::min(1.0f, d)));
  }

};

}  // namespace rs::test
