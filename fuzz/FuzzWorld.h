// The running game for fuzz targets that feed data into a live scene: one engine with the
// runner scene on the bundled levels, built on first use and kept for the whole fuzzing
// run (building it takes a good part of a second; an input takes milliseconds).
//
// Saved data goes to a private temporary folder, removed at a clean exit. Frames are the fixed
// 1/60 s of the headless backend.
#pragma once

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "app/GameScene.h"
#include "core/GameManager.h"
#include "platform/feedback/Audio.h"
#include "platform/engine/Engine.h"
#include "platform/engine/EngineContext.h"
#include "platform/storage/Paths.h"
#include "platform/scene/StateMachine.h"
#include "player/PlayerController.h"

namespace rs::fuzz {

class FuzzWorld {
 public:
  static FuzzWorld& Get() {
    static FuzzWorld world;
    return world;
  }

  Engine& engine() { return *engine_; }
  void Frames(int inCount) {
    for (int i = 0; i < inCount; ++i) engine_->Frame(1.0f / 60.0f);
  }
  int GameState() const {
    const GameManager* game = GameManager::Instance();
    const StateMachine* machine = game ? game->StateMachineGame.get() : nullptr;
    return machine ? machine->currentState() : -1;
  }
  // What must hold whatever the input: the game flow in one of its five states and the
  // stack anchored on its head. A broken rule aborts, so the fuzzer keeps the input.
  void CheckInvariants(const char* inWhere) const {
    const int state = GameState();
    const PlayerController* player = PlayerController::Instance();
    const bool headOk = player != nullptr && !player->stackObjects.empty() && player->stackObjects[0].get() != nullptr;
    if (state < 0 || state > 4 || !headOk) {
      std::fprintf(stderr, "invariant broken after %s: game state %d, stack head %s\n", inWhere, state,
                   headOk ? "present" : "missing");
      std::abort();
    }
  }

 private:
  FuzzWorld() {
    char pattern[] = "/tmp/runstack-fuzz-XXXXXX";
    if (::mkdtemp(pattern) != nullptr) dir_ = pattern;
    Paths::SetOverride(dir_);
    Engine::Config config;
    config.prefsPath = dir_ + "/prefs.json";
    engine_ = std::make_unique<Engine>(config);
    Audio::Get().Open(true);
    std::string report;
    if (!GameScene::BuildRunner(engine_->scene(), GameSceneOptions{RUNSTACK_FUZZ_ASSETS}, &report)) {
      std::fprintf(stderr, "the runner scene cannot be built:\n%s\n", report.c_str());
      std::abort();
    }
    Frames(2);
  }
  ~FuzzWorld() {
    Audio::Get().Close();
    engine_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  EngineContext context_;  // first: the engine and the audio device live inside it
  std::string dir_;
  std::unique_ptr<Engine> engine_;
};

}  // namespace rs::fuzz
