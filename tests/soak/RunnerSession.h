// A whole game session in the test process: a private data folder, an engine with its
// preference file there, the runner scene on the bundled levels (the scene the executable
// builds) and, when asked, the autopilot, driven in fixed 1/60 s frames.
//
// One session at a time (the engine is a single instance). The session resets the global
// input state on both ends, so sessions do not leak into each other.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <system_error>

#include "app/GameScene.h"
#include "core/GameManager.h"
#include "platform/feedback/Audio.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/storage/Paths.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/scene/StateMachine.h"
#include "platform/time/Time.h"
#include "platform/input/UiInput.h"
#include "player/Autopilot.h"

namespace rs::test {

class RunnerSession {
 public:
  static constexpr float kFrame = 1.0f / 60.0f;

  struct Options {
    uint64_t seed = 1;
    bool autopilot = true;
    int savedLevel = 0;  // written as the saved "level" before the first load (0: level 1)
  };

  explicit RunnerSession(const Options& inOptions) {
    std::string pattern = (std::filesystem::temp_directory_path() / "runstack-session-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) dir_ = pattern;
    Paths::SetOverride(dir_);
    Engine::Config config;
    config.seed = inOptions.seed;
    config.prefsPath = dir_ + "/prefs.json";
    engine_ = std::make_unique<Engine>(config);
    Audio::Get().Open(true);
    if (inOptions.savedLevel != 0) engine_->prefs().SetInt("level", inOptions.savedLevel);
    std::string report;
    built_ = GameScene::BuildRunner(engine_->scene(), GameSceneOptions{RUNSTACK_TEST_ASSETS}, &report);
    EXPECT_TRUE(built_) << report;
    if (built_ && inOptions.autopilot) pilot_ = engine_->scene().CreateObject("Autopilot")->AddComponent<Autopilot>();
    // The test's input hook; the autopilot chains its feed in after it at its Start.
    engine_->onInput = [this](int inFrame) {
      if (input_) input_(inFrame);
    };
  }
  ~RunnerSession() {
    engine_.reset();
    Audio::Get().Close();
    Paths::ClearOverride();
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }
  RunnerSession(const RunnerSession&) = delete;
  RunnerSession& operator=(const RunnerSession&) = delete;

  bool built() const { return built_; }
  Engine& engine() { return *engine_; }
  Scene& scene() { return engine_->scene(); }
  Autopilot* pilot() const { return pilot_; }
  const std::string& dir() const { return dir_; }

  // Called at the input stage of every frame (before the autopilot's feed).
  void SetInput(std::function<void(int inFrame)> inInput) { input_ = std::move(inInput); }

  void Frame() { engine_->Frame(kFrame); }
  // Runs frames until inDone() holds or inMaxFrames went by; true when it held.
  bool RunUntil(const std::function<bool()>& inDone, int inMaxFrames) {
    for (int i = 0; i < inMaxFrames; ++i) {
      if (inDone()) return true;
      Frame();
    }
    return inDone();
  }

  // The game flow's state (0 load .. 4 disabled), -1 when there is no machine.
  static int GameState() {
    const GameManager* game = GameManager::Instance();
    const StateMachine* machine = game ? game->StateMachineGame.get() : nullptr;
    return machine ? machine->currentState() : -1;
  }

 private:
  std::string dir_;
  std::unique_ptr<Engine> engine_;
  Autopilot* pilot_ = nullptr;
  bool built_ = false;
  std::function<void(int)> input_;
};

}  // namespace rs::test
