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
// Skill (0..1) grades it from the best player (1, the default) down to a clumsy one (0): a
// lower skill reacts later (it steers to where it wanted to be some frames ago), aims with
// an error that changes every so often, and heeds hazards, gates and items over a shorter
// stretch ahead. Its errors come from a random stream of its own, seeded by `seed`, so the
// game's random source sees the same draws at every skill.
//
// Lifetime: one component for the run; added by the app after the scene is built.
#pragma once

#include <cstdint>
#include <deque>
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
  // How well it plays, 0..1 (1: no delay, no aim error, the full view ahead).
  float skill = 1.0f;
  // Seed of the aim errors' own random stream.
  uint64_t seed = 1;

  // What a skill makes of the player: seconds of reaction delay, the largest aim error
  // (world units) and the share of the usual view ahead.
  struct Handicap {
    float reactionDelay = 0;
    float aimError = 0;
    float lookahead = 1;
  };
  static Handicap HandicapOf(float inSkill);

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
  void Steer();
  float NextAimError();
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
  float planned_ = 0;                // the planner's latest offset
  std::deque<float> recentPlans_;    // the planner's offsets of the last frames, oldest first
  float aimError_ = 0;
  float aimTimer_ = 0;
  uint64_t aimState_ = 0;
  bool aimSeeded_ = false;

  std::function<void(int)> chained_;  // the engine's input hook before ours
  bool hooked_ = false;
};

}  // namespace rs
