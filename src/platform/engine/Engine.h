// The engine: owns the scene and the frame-driven facilities, and runs one frame in a
// fixed order:
//
//   input (pointer, presses on canvas buttons) -> physics step with trigger callbacks ->
//   Start/Update of components -> timed sequences whose wait is over -> tween step ->
//   destruction of objects destroyed this frame -> preference-store flush -> drawing
//
// Game time is scaled (Time::timeScale), real time is not. The headless backend feeds
// exactly 1/60 s per frame, so a run with the same seed, levels and input is the same run.
// Exactly one Engine exists at a time; `Engine::Get()` reaches it. It runs on the installed
// engine context (see EngineContext.h), or makes and installs one of its own for its
// lifetime when none is installed.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/base/Random.h"
#include "platform/scene/Scene.h"
#include "platform/storage/PreferenceStore.h"

namespace rs {

class EngineContext;
class Sequences;
class Tweens;
class PhysicsWorld;

class Engine {
 public:
  struct Config {
    bool headless = true;
    uint64_t seed = 1;
    int screenWidth = 720;   // pixels
    int screenHeight = 1280;
    std::string prefsPath;   // empty: no preference file (defaults, nothing saved)
    PreferenceStore::KeyRules prefRules;  // the game's keys and their ranges
  };

  explicit Engine(const Config& inConfig);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Get();
  static bool exists();

  Scene& scene() { return *scene_; }
  Sequences& sequences() { return *sequences_; }
  Tweens& tweens() { return *tweens_; }
  PhysicsWorld& physics() { return *physics_; }
  PreferenceStore& prefs() { return *prefs_; }
  const Config& config() const { return config_; }

  // Runs one frame of inRealSeconds (1/60 headless). `beforeFrame` hooks feed input.
  void Frame(float inRealSeconds);
  int frame() const { return frame_; }
  // Called at the start of each frame, after Input::BeginFrame: the backend, the input
  // script and the autopilot feed the pointer and call entry points here.
  std::function<void(int inFrame)> onInput;
  // Called at the end of each frame (the window backend draws here).
  std::function<void()> onDraw;

  // Facilities the game asks of the platform.
  static Random& random();
  static void SetTargetFrameRate(int inFps);
  static int targetFrameRate();
  static void SetKeepScreenOn(bool inOn);
  static bool keepScreenOn();
  static void CollectMemory();  // return freed heap to the system (malloc_trim)
  // The engine context's screen (see Screen.h). Setting it re-centres the canvases.
  static int screenWidth();
  static int screenHeight();
  static void SetScreenSize(int inWidth, int inHeight);

 private:
  std::unique_ptr<EngineContext> ownContext_;  // only when no context was installed
  Config config_;
  Random random_;
  // Facilities outlive the scene: components release their hold on them while dying.
  std::unique_ptr<PreferenceStore> prefs_;
  std::unique_ptr<Tweens> tweens_;
  std::unique_ptr<PhysicsWorld> physics_;
  std::unique_ptr<Sequences> sequences_;
  std::unique_ptr<Scene> scene_;
  int frame_ = 0;
  int targetFps_ = 60;
  bool keepScreenOn_ = false;
};

}  // namespace rs
