// Lays out a level's track when the level starts: picks one of the candidate paths at
// random, binds the road meshes and the player's path follower to it, puts the objects
// the level file places onto it, and scatters copies of its templates along it at a fixed
// spacing. While the level plays it starts and stops the follower with the game's events.
//
// It lives in each level template, so every build of a level (a restart too) draws its
// path anew. The placed objects wait in an inactive container (`placedObjects`) until
// their place is known, so no trigger volume ever touches the player at the origin; at
// start-up each one's SplinePositioner is bound to the chosen path and rebuilt, then the
// container is activated.
//
// Scatter: starting at a path distance equal to the world z of the chosen path's point 1,
// a copy of a template drawn at random is placed every `objectCreatorDistance` path units
// while that running value is below the world z of the path's last point (on a path
// running straight along +z from z = 0 this covers the path from its second point to its
// end). Set-up errors that would stop the scatter (no path, a path of fewer than two
// points, a spacing of 0 or less, a template without a path positioner) are rejected when
// the level data is loaded; here they are logged and skipped instead of looping for ever.
#pragma once

#include <cstdint>
#include <vector>

#include "core/BusListener.h"
#include "level/LevelTemplate.h"
#include "platform/spline/SplineFollower.h"
#include "platform/spline/SplineMesh.h"
#include "platform/spline/SplinePath.h"
#include "platform/spline/SplinePositioner.h"

namespace rs {

class SplineLevelCreator : public BusListener {
 public:
  Ref<SplineFollower> _pathFollower;       // the player's follower, taken at start-up
  std::vector<Ref<SplinePath>> splinePaths;  // candidate paths; must not be empty
  int32_t randomSplinePath = 0;            // index of the chosen path, drawn at start-up
  std::vector<Ref<SplineMesh>> pathMeshes;   // road meshes, bound to the chosen path
  float splineFollowSpeed = 0.0f;          // path units per second while playing; typical 7..11
  std::vector<LevelTemplate> objectCreator;  // templates to scatter; may be empty
  int32_t objectCreatorDistance = 0;       // path units between scattered objects
  Ref<SplinePositioner> _pathPositioner;   // positioner of the object scattered last
  ObjRef placedObjects;                    // inactive container of the level's placed objects

  // The chosen path (null before start-up or without paths).
  SplinePath* chosenPath() const;

  void Start() override;
  void Describe(FieldWriter& ioOut) const override;

 private:
  void Connect(EventManager& ioBus, bool inOn) override;
  void TapToPlay();
  void GameWin(int32_t inCoins);
  void GameLose(int32_t inCoins);
  void LoadLevel();
  void PlaceObjects(SplinePath& ioPath);
  void ObjectCreator(float objectDistance);

  int scattered_ = 0;  // copies made so far, for their names
};

}  // namespace rs
