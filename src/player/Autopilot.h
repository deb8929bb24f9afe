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
// Steering plan, recomputed every frame in path coordinates (distance along the track,
// sideways offset):
// 1. Obstacles that knock items off and that the stack (which leads the runner, up to its
//    newest item and a settling margin beyond) will meet forbid a band of offsets: the
//    sweep of the obstacle (its bar's reach, and for sliding ones the range seen so far)
//    widened by an item's half-width and a margin. The runner holds a lane outside every
//    band until the obstacle is behind it.
// 2. Within the allowed lanes it aims for the nearest narrow gate the stack will pass, else
//    the nearest loose item or coin it can still reach at its steering speed, else it stays.
// 3. The finger moves toward the aim at a human speed (maxSteerSpeed); when it nears a
//    screen edge it lifts and lands again in the middle.
//
// Lifetime: one component for the run; added by the app after the scene is built.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/base/Math.h"
#include "platform/scene/Scene.h"

namespace rs {

class Collider;
class SplinePath;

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

  // Sideways offset the runner is steered to (path frame, world units).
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
  struct Obstacle {
    Ref<Collider> volume;
    float minCentre = 0;  // sideways range of the volume's centre seen so far
    float maxCentre = 0;
    bool seen = false;
  };
  // A point in path coordinates.
  struct Track {
    float along = 0;   // path units ahead of the runner (negative: behind)
    float offset = 0;  // world units right of the centre line
  };

  void Feed();
  void Gather();
  void Plan();
  float PlanLoss(float inCurrent, float inLimit, float inFirstZ, float inWindow);
  bool Project(const Vec3& inWorld, Track& outTrack) const;
  bool TapButton(const char* inTarget);
  void CallOrFallback(const char* inTarget, const char* inFallback, std::vector<std::string> inFallbackArgs);
  int GameState() const;
  float RunnerOffset() const;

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

  std::vector<ObjRef> items_;
  std::vector<ObjRef> coins_;
  std::vector<Ref<Collider>> gates_;
  std::vector<Obstacle> obstacles_;
  Ref<SplinePath> path_;
  float runnerDistance_ = 0;

  std::function<void(int)> chained_;  // the engine's input hook before ours
  bool hooked_ = false;
};

}  // namespace rs
