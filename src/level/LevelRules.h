// The rules a level must keep to be playable and fair, checked on its parsed data (the file
// format itself is LevelValidator's job). Each broken rule is a problem of the file with the
// JSON pointer of the object that breaks it:
//
// - Room on the path: every object lies within the shortest candidate path; gameplay objects
//   stand before the finish; the finish has room before the path ends; there are at least as
//   many mask points as items, or the last items could never be handed out.
// - A straight finish: the finish's entry and mask points stand in a line along the path's
//   direction at its distance, so every candidate path runs straight (within 2 units) under
//   the whole finish; on a bend the runner would pass beside the mask points and the level
//   would never end.
// - Paint first: shimmer and feather show only on painted items, so every shimmer or
//   feather gate needs a row of paint gates across the whole road before it (by distance
//   along the track). A runner may steer anywhere between rows, so a paint gate that covers
//   only one side leaves a path on which the items arrive unpainted; side-by-side gates at
//   one distance whose openings leave no gap an item could pass count as one row. Objects
//   stand at distances along whichever candidate path is drawn, so the order is the same on
//   every candidate path.
// - A clear road: scenery (placed or scattered) must not stand on the road, where the
//   runner and its stack would run through it. Each scenery kind's standing parts (posts,
//   trunks, frames) are known here by their sideways reach; parts high above the runner, and
//   the posts of kinds that span the road (an arch, a banner), leave the road clear.
//
// - The level can end: the runner starts (at 0.03 of the drawn path's curve) before every
//   gameplay object and the finish, runs to the end of the finish within
//   LevelLimits::kMaxRunSeconds, and the scatter spacing leaves at most
//   LevelLimits::kMaxScattered copies along any path.
//
// Paint first and a clear road are rules of taste: they are reported as warnings, and the
// level plays as the game's rules say (shimmer and feathers do nothing on an unpainted
// item). The others are errors: the file cannot be played.
//
// Pure: data in, problems out.
#pragma once

#include <string>
#include <vector>

#include "level/LevelData.h"
#include "level/LevelProblem.h"
#include "level/PrefabRegistry.h"

namespace rs {

class SplinePath;

class LevelRules {
 public:
  // Which parts of the level were read without a problem: rules that need a part are
  // skipped when it is broken (its own problem is already reported).
  struct ReadParts {
    bool paths = false;
    bool finish = false;
  };

  // The kinds the level's objects name; must outlive the rules.
  explicit LevelRules(const PrefabRegistry& inKinds) : kinds_(inKinds) {}

  // Appends a problem to ioProblems for every broken rule.
  void Check(const LevelData& inLevel, ReadParts inRead, std::vector<LevelProblem>& ioProblems) const;

  // World units of road on each side of the centre line: half the first road's width.
  static float RoadHalfWidth(const LevelData& inLevel);

 private:
  void CheckRoom(const LevelData& inLevel, ReadParts inRead, std::vector<LevelProblem>& ioProblems) const;
  void CheckCanEnd(const LevelData& inLevel, ReadParts inRead, const std::vector<const SplinePath*>& inCurves,
                   std::vector<LevelProblem>& ioProblems) const;
  void CheckStraightFinish(const LevelData& inLevel, const std::vector<const SplinePath*>& inCurves,
                           std::vector<LevelProblem>& ioProblems) const;
  void CheckPaintFirst(const LevelData& inLevel, std::vector<LevelProblem>& ioProblems) const;
  void CheckClearRoad(const LevelData& inLevel, std::vector<LevelProblem>& ioProblems) const;

  const PrefabRegistry& kinds_;
};

}  // namespace rs
