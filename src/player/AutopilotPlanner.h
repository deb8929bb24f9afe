// Where the autopilot steers: the sideways offset the runner should hold this frame.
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
// Played to lose, the goal is the nearest knocking obstacle the carried items will meet,
// and loose items ahead forbid bands around them instead.
//
// Data: weak handles to the level's loose items, coins, gates and knocking obstacles,
// taken once per level by Gather; sliding obstacles' ranges grow as they are seen.
// Lifetime: owned by the Autopilot component; main thread only.
#pragma once

#include <vector>

#include "platform/base/Math.h"
#include "platform/scene/Scene.h"

namespace rs {

class Collider;
class SplinePath;

class AutopilotPlanner {
 public:
  // Takes the level's items, coins, gates and obstacles from the scene (at a level's start;
  // the previous level's are forgotten).
  void Gather(const Scene& inScene);
  // The offset (world units right of the centre line) to steer to, into ioTarget. Without a
  // runner on a path ioTarget stays as it was. inMaxSteerSpeed: the runner's fastest
  // sideways travel, world units per second; inLosing: play to lose; inLookahead: the share
  // (0..1] of the usual distance ahead in which obstacles, gates and items are heeded.
  void Plan(float inMaxSteerSpeed, bool inLosing, float inLookahead, float& ioTarget);

 private:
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

  float PlanLoss(float inCurrent, float inLimit, float inFirstZ, float inWindow);
  bool Project(const Vec3& inWorld, Track& outTrack) const;

  std::vector<ObjRef> items_;
  std::vector<ObjRef> coins_;
  std::vector<Ref<Collider>> gates_;
  std::vector<Obstacle> obstacles_;
  Ref<SplinePath> path_;
  float runnerDistance_ = 0;
};

}  // namespace rs
