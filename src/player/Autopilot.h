// A built-in player for unattended runs (`--autopilot`): it taps start, steers the runner
// with a simulated finger through the drag controller's own input path, goes for loose
// items, coins and narrow gates, keeps the stack out of knocking obstacles, and presses
// next once the end-of-level screens have had their time.
//
// Input: the autopilot feeds Input (FeedPointerDown/Move/Up) at the start of each frame,
// the way a touch screen would, by chaining itself into Engine::onInput when it starts.
// Buttons are pressed by tapping their screen position; where a scene has no such button,
// the same operation is called as an entry point (UIManager.GameStart, else
// EventManager.TapToPlay; UIManager.NextOrRestartLevel, else StateMachineGame.ChangeState 4).
//
// Where to steer comes from its AutopilotPlanner, asked every frame of play; the finger
// moves toward that offset at a human speed (maxSteerSpeed) and, when it nears a screen
// edge, lifts and lands again in the middle.
//
// Lifetime: one component for the run; added by the app after the scene is built.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/base/Math.h"
#include "platform/scene/Scene.h"
#include "player/AutopilotPlanner.h"

namespace rs {

class Autopilot : public Component {
 public:
  // Seconds after entering the load state before start is tapped (the level lays out).
  float startDelay = 0.6f;
  // Seconds after a level's end before next is pressed (the reward screen shows first).
  float nextDelay = 3.6f;
  // Seconds between retries when a press did not take.
  float retryInterval = 1.0f;
  // Fastest sideways travel of the runner, world units per second.
  float maxSteerSpeed = 9.0f;
  // For soak runs that need losses too: above 0, every loseEvery-th level the autopilot
  // starts is played to lose. It keeps the body away from loose items and steers whatever
  // it carries into the obstacles that knock items off, so it reaches the finish empty
  // (a level whose items fill the whole road may still be won). 0: always play to win.
  int loseEvery = 0;

  // Sideways offset the runner is steered to (path frame, world units), from the planner.
  float targetOffset() const { return target_; }
  int levelsFinished() const { return finished_; }
  // Levels started so far, and whether the one being played is played to lose.
  int levelsStarted() const { return started_; }
  bool playingToLose() const { return losing_; }
  // Presses made by tapping a button on the screen, and operations called directly.
  int buttonTaps() const { return buttonTaps_; }
  int directCalls() const { return directCalls_; }

  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void Describe(FieldWriter& ioOut) const override;

 private:
  enum class Phase { WaitStart, Playing, Ended };

  void Feed();
  void BeginLevel();
  bool TapButton(const char* inTarget);
  void CallOrFallback(const char* inTarget, const char* inFallback, std::vector<std::string> inFallbackArgs);
  int GameState() const;

  Phase phase_ = Phase::WaitStart;
  float timer_ = 0;
  float retry_ = 0;
  float target_ = 0;
  int finished_ = 0;
  int started_ = 0;
  bool losing_ = false;
  int lastState_ = -1;
  int tries_ = 0;
  int buttonTaps_ = 0;
  int directCalls_ = 0;
  bool fingerDown_ = false;
  Vec2 finger_{0.0f};
  bool tapPending_ = false;
  Vec2 tapAt_{0.0f};
  bool wantSteer_ = false;

  AutopilotPlanner planner_;

  std::function<void(int)> chained_;  // the engine's input hook before ours
  bool hooked_ = false;
};

}  // namespace rs
