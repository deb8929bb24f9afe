// Headless worlds for the controls' tests: an engine run in fixed 1/60 s frames with the
// pointer fed per frame, and helpers for the three scenes the controls take part in (a bare
// core, the full runner game, the throw range).
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/GameScene.h"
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

class ControlsWorld : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;

  std::unique_ptr<Engine> engine;

  void TearDown() override {
    engine.reset();
  }

  // A fresh engine; the frame hook feeds whatever the next Step was given.
  void MakeEngine() {
    engine.reset();
    engine = std::make_unique<Engine>(Engine::Config{});
    engine->onInput = [this](int) {
      if (pending_) {
        auto feed = std::move(pending_);
        pending_ = nullptr;
        feed();
      }
    };
  }
  Scene& scene() { return engine->scene(); }
  EventManager& bus() { return *EventManager::Instance(); }
  GameManager& game() { return *GameManager::Instance(); }

  // One frame; inInput runs at the frame's input stage (Input::Feed...).
  void Step(std::function<void()> inInput = {}) {
    pending_ = std::move(inInput);
    engine->Frame(kFrame);
  }
  void Frames(int inCount) {
    for (int i = 0; i < inCount; ++i) Step();
  }
  void Seconds(float inSeconds) { Frames(static_cast<int>(std::lround(inSeconds * 60.0f))); }

  // Pointer frames, in screen pixels (origin bottom-left).
  void Press(Vec2 inAt) {
    Step([inAt] { Input::FeedPointerDown(inAt); });
  }
  void MoveTo(Vec2 inAt) {
    Step([inAt] { Input::FeedPointerMove(inAt); });
  }
  void Release(Vec2 inAt) {
    Step([inAt] { Input::FeedPointerUp(inAt); });
  }
  void Tap(Vec2 inAt) {
    Step([inAt] {
      Input::FeedPointerDown(inAt);
      Input::FeedPointerUp(inAt);
    });
  }

  // The full runner game on the bundled levels; frame 0 (the first load) is left to the test.
  // inSavedLevel is written as the saved "level" before the load.
  void BuildRunner(int inSavedLevel = 0) {
    MakeEngine();
    if (inSavedLevel != 0) engine->prefs().SetInt("level", inSavedLevel);
    std::string report;
    ASSERT_TRUE(GameScene::BuildRunner(scene(), GameSceneOptions{RUNSTACK_TEST_ASSETS}, &report)) << report;
  }
  // The throw range; frame 0 (which starts play) is left to the test.
  void BuildThrow() {
    MakeEngine();
    std::string report;
    ASSERT_TRUE(GameScene::BuildThrow(scene(), &report)) << report;
  }

  StateMachine& cameraMachine() { return *CameraManager::Instance()->cameraStateMachine.get(); }
  int gameState() { return game().StateMachineGame->currentState(); }

  static float Angle(const Quat& a, const Quat& b) {
    const float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
    return glm::degrees(2.0f * std::acos(std::min(1.0f, d)));
  }

 private:
  std::function<void()> pending_;
};

}  // namespace rs::test
