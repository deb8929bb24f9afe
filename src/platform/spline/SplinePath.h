// A path through control points that followers, positioners and path meshes use.
//
// Guarantees
// - The curve is a centripetal Catmull-Rom spline (alpha 0.5) through every control point,
//   in order. Centripetal knots never form cusps or loops inside a segment, so tight groups
//   of points do not overshoot. The two ends are extended by mirroring the neighbouring
//   point, so the curve starts at the first point and ends at the last. Consecutive points
//   closer than 1e-5 world units count as one; points that are not finite are skipped.
// - Every query works in WORLD space, on the control points carried through this object's
//   transform. "Path units" are world units of arc length along the curve.
// - Positions between table samples are interpolated along the chord between them, so a
//   straight run is exact: a straight path from z = 0 to z = 100 has length 100 and the
//   point at distance 30 has z = 30. On curves the table samples about every 0.1 units,
//   so the chord stays within about 0.002 units of any curve of radius 1 or more.
// - The arc-length table is rebuilt lazily by the first query after the control points or
//   the object's world transform changed (both are compared with the copy the table was
//   built from, so editing `points` directly is seen too). `version()` counts rebuilds.
// - A path with no point evaluates to this object's world position; one with a single
//   point (or all points in one place) has length 0 and evaluates to that point.
//
// Triggers: `triggers` are actions at fractions of the arc length. A follower moving
// forward from fraction a to fraction b fires, in increasing order of fraction, every
// trigger with a < percent <= b; standing still or moving back fires none.
//
// Data: a sample table (arc length, position, segment and curve parameter) with at least
// 8 samples per segment; lookups are binary searches, so a query costs O(log samples).
// Typical tracks have 4 to 20 points and run 100 to 500 units: a few thousand samples,
// built once per level. Change detection costs one world-matrix and one point-list
// comparison per query and allocates nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/base/Math.h"
#include "platform/scene/Scene.h"

namespace rs {

// An action fired when a follower passes `percent` (0..1 of the arc length) moving forward.
struct PathTrigger {
  double percent = 0.0;
  std::function<void()> action;
};

class SplinePath : public Component {
 public:
  // The frame of the path at one point. `forward` is the unit tangent, `right` is
  // horizontal (world up crossed with forward), `up` completes the frame, so on a slope the
  // frame tilts with the path. `rotation` turns +z onto forward and +y onto up.
  struct Frame {
    Vec3 position{0.0f};
    Vec3 forward{0, 0, 1};
    Vec3 right{1, 0, 0};
    Vec3 up{0, 1, 0};
    Quat rotation{1, 0, 0, 0};
  };

  // Control points in this object's local space. Edit them freely; the next query sees it.
  std::vector<Vec3> points;
  // Actions along the path, fired by followers that pass them (see the design note).
  std::vector<PathTrigger> triggers;

  void SetPoints(std::vector<Vec3> inLocalPoints);
  int pointCount() const { return static_cast<int>(points.size()); }
  // Control point i in world space; i is clamped to the valid range. Requires a point.
  Vec3 WorldPoint(int inIndex) const;

  // Arc length of the whole curve in world units.
  float length() const;

  // Points on the curve. Fractions are clamped to 0..1, distances to 0..length().
  Vec3 EvaluatePosition(double inPercent) const;
  Vec3 EvaluateAtDistance(float inDistance) const;
  // Unit tangent in the direction of travel.
  Vec3 Tangent(double inPercent) const;
  Vec3 TangentAtDistance(float inDistance) const;
  // Rotation whose forward is the tangent and whose up leans toward world up.
  Quat Rotation(double inPercent) const;
  Quat RotationAtDistance(float inDistance) const;
  // Position and frame in one lookup.
  Frame FrameAtDistance(float inDistance) const;
  Frame FrameAtPercent(double inPercent) const;

  // Conversions between a fraction of the arc length and a distance along it (clamped).
  // A path of length 0 maps every distance to fraction 0.
  double DistanceToPercent(float inDistance) const;
  float PercentToDistance(double inPercent) const;

  // Fires, in increasing order of fraction (list order on ties), the action of every
  // trigger with inFromPercent < percent <= inToPercent. Nothing when inToPercent is not
  // above inFromPercent. Actions may edit `triggers`; they run from a copy made first.
  void FireTriggers(double inFromPercent, double inToPercent);

  // Number of table rebuilds so far; a change tells a user to re-place or re-extrude.
  // Checks for changes first, so reading it is enough to notice an edit.
  int version() const;
  // Forces a rebuild at the next query (for tools that change the transform in place).
  void MarkDirty() { dirty_ = true; }

  void Describe(FieldWriter& ioOut) const override;

 private:
  struct Segment {
    // p(u) = ((a u + b) u + c) u + d for u in 0..1
    Vec3 a, b, c, d;
  };
  struct Sample {
    double distance;  // arc length from the start, world units
    Vec3 position;    // world position on the curve
    int segment;      // segment the interval that starts here belongs to
    float u;          // curve parameter of this sample within its segment
  };

  void EnsureBuilt() const;
  void Build() const;
  // Index of the sample interval that holds inDistance, and the fraction within it.
  void Locate(double inDistance, size_t& outIndex, double& outT) const;
  Vec3 PositionAt(double inDistance) const;
  Vec3 TangentAt(double inDistance) const;
  Frame FrameAt(double inDistance) const;
  static Frame MakeFrame(const Vec3& inPosition, const Vec3& inForward);
  double ClampDistance(double inDistance) const;

  mutable std::vector<Vec3> builtPoints_;  // local points the table was built from
  mutable Mat4 builtMatrix_{1.0f};         // world matrix the table was built with
  // Local position, rotation and scale of the path's object and each ancestor (nearest
  // first) when the table was last checked: equal values give an equal world matrix, so
  // the per-call check compares them instead of multiplying matrices.
  struct ChainLink {
    Vec3 position;
    Quat rotation;
    Vec3 scale;
  };
  mutable std::vector<ChainLink> checkedChain_;
  bool ChainUnchanged() const;
  void RecordChain() const;
  mutable std::vector<Vec3> world_;        // de-duplicated world control points
  mutable std::vector<Segment> segments_;
  mutable std::vector<Sample> samples_;
  mutable double length_ = 0.0;
  mutable int version_ = 0;
  mutable bool dirty_ = true;
};

}  // namespace rs
