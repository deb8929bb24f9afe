// Holds its object at a fixed distance along a path.
//
// `Rebuild` puts the object's world position at the path point `distance` path units from
// the start (clamped to the path), shifted by `offset` in the path's frame, and with
// `applyRotation` turns the object to the path's rotation there. Level code sets path and
// distance, then calls `Rebuild` once; afterwards the positioner re-places the object only
// when the path itself changes (its control points or transform), so tweens and other
// movers of the object are not fought frame by frame.
#pragma once

#include "platform/base/Math.h"
#include "platform/scene/Scene.h"
#include "platform/spline/SplinePath.h"

namespace rs {

class SplinePositioner : public Component {
 public:
  Ref<SplinePath> path;
  // Path units (world units of arc length) from the start of the path; values beyond
  // either end place the object at that end.
  float distance = 0.0f;
  // Shift from the centre line in the path's frame: x to the right, y up (world units),
  // so objects can stand left or right of the track's middle.
  Vec2 offset{0.0f};
  // Turn the object so that its forward runs along the path.
  bool applyRotation = true;

  // Binds a path; the object moves at the next Rebuild.
  void SetPath(SplinePath* inPath) { path = inPath; }
  // Sets the distance; the object moves at the next Rebuild. With inFireTriggers, a move
  // forward fires the path triggers between the old and the new distance.
  void SetDistance(float inDistance, bool inFireTriggers = false);
  // Moves the object to its place on the path now. Does nothing without a path.
  void Rebuild();

  // The distance as a fraction of the path's length (0 without a path).
  double percent() const;

  void Update() override;
  void Describe(FieldWriter& ioOut) const override;

 private:
  Ref<SplinePath> placedPath_;  // path and path version of the last placement
  int placedVersion_ = -1;
};

}  // namespace rs
