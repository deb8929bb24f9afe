// The one headless test world: an engine run in fixed 1/60 s frames (on the test's fresh
// engine context, see FreshContext.cpp), the null backend recording what a window would
// draw, play and rumble, a per-frame input feed, the game's scenes, and a recorder of the
// bus. The fixtures of the game's tests are thin wrappers over it.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/backends/null/NullBackend.h"
#include "platform/base/Math.h"
#include "platform/engine/Engine.h"
#include "platform/scene/Scene.h"
#include "support/BusRecorder.h"

namespace rs::test {

class TestWorld {
 public:
  static constexpr float kFrame = 1.0f / 60.0f;

  TestWorld() = default;
  virtual ~TestWorld();
  TestWorld(const TestWorld&) = delete;
  TestWorld& operator=(const TestWorld&) = delete;

  // A fresh engine (the previous one goes first) with the null backend's devices
  // installed and its draw list recorded at the end of every frame.
  void MakeEngine(const Engine::Config& inConfig = {});
  // Ends the engine (before the test's context goes).
  void EndEngine();
  Scene& scene() { return engine->scene(); }
  NullBackend& backend() { return backend_; }

  // The game's scenes, each on a fresh engine. Frame 0 (the first load) is left to the
  // test. inSavedLevel is written as the saved "level" before the first load.
  void BuildCore(const Engine::Config& inConfig = {});
  void BuildRunner(int inSavedLevel = 0, const std::string& inLevelsDir = RUNSTACK_TEST_ASSETS);
  void BuildThrow();
  // Adds a recorder of the bus (the core must be built).
  BusRecorder* RecordBus();

  // One frame; inInput runs at the frame's input stage (Input::Feed..., entry points).
  void Step(std::function<void()> inInput = {});
  void Frames(int inCount);
  void Seconds(float inSeconds);
  // Runs frames until inDone holds (true) or inMaxSeconds have passed (false).
  bool RunUntil(const std::function<bool()>& inDone, float inMaxSeconds = 10.0f);

  // Pointer frames, in screen pixels (origin bottom-left).
  void Press(Vec2 inAt);
  void MoveTo(Vec2 inAt);
  void Release(Vec2 inAt);
  void Tap(Vec2 inAt);
  // Calls an entry point now; false for an unknown one.
  bool Call(const std::string& inName, std::vector<std::string> inArgs = {});

  std::unique_ptr<Engine> engine;

 private:
  NullBackend backend_;
  std::function<void()> pending_;
};

}  // namespace rs::test
