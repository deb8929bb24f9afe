// Moves its object along a path at a steady speed.
//
// Each frame the follower advances `followSpeed * Time::deltaTime()` path units from where
// it is, stops at either end of the path, puts the object's world position on the path
// (shifted by `offset` in the path's frame) and, with `applyRotation`, turns the object to
// the path's rotation. Moving forward it fires the path triggers it passed, after the
// object has been placed, so an action sees the object where the step ended.
//
// The position along the path is kept as a fraction (`percent`, 0..1 of the arc length),
// so a path that is rebuilt longer or shorter keeps the follower at the same fraction.
// Without a path the follower keeps its fraction and touches nothing.
#pragma once

#include "platform/base/Math.h"
#include "platform/scene/Scene.h"
#include "platform/spline/SplinePath.h"

namespace rs {

class SplineFollower : public Component {
 public:
  Ref<SplinePath> path;
  // Path units (world units of arc length) per second of game time; typically 5..15.
  // 0 stops the follower; a negative speed moves it back toward the start.
  float followSpeed = 0.0f;
  // Where the follower is: 0 at the first control point, 1 at the last.
  double percent = 0.0;
  // Turn the object so that its forward runs along the path and its up leans to world up.
  bool applyRotation = true;
  // Shift from the centre line in the path's frame: x to the right, y up (world units).
  Vec2 offset{0.0f};

  // Binds a path and puts the object at the current fraction of it at once (no triggers).
  void SetPath(SplinePath* inPath);
  // Jumps to a fraction (clamped to 0..1) and places the object at once. With
  // inFireTriggers, a jump forward fires the triggers between the old and new fraction.
  void SetPercent(double inPercent, bool inFireTriggers = false);

  // Distance travelled along the path, world units (0 without a path).
  float distance() const;
  // True once the follower stands at the end of its path.
  bool atEnd() const { return percent >= 1.0; }

  void Update() override;
  void Describe(FieldWriter& ioOut) const override;

 private:
  void Place(const SplinePath& inPath);
};

}  // namespace rs
