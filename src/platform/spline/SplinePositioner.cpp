/*
 * Places an object on a spline from a distance and an offset, and records which path object and
 * which version of it that placement used. Update compares against this record, so it moves
 * nothing until Rebuild has run for the current path.
 */
#include "platform/spline/SplinePositioner.h"

#include "platform/base/FieldWriter.h"

namespace rs {

void SplinePositioner::SetDistance(float inDistance, bool inFireTriggers) {
  const float from = distance;
  // Stored whether or not a path is bound, so a distance set early still counts at a later
  // Rebuild.
  distance = inDistance;
  SplinePath* p = path.get();
  if (inFireTriggers && p != nullptr) p->FireTriggers(p->DistanceToPercent(from), p->DistanceToPercent(distance));
}

void SplinePositioner::Rebuild() {
  SplinePath* p = path.get();
  if (p == nullptr) return;
  const SplinePath::Frame f = p->FrameAtDistance(distance);
  transform().SetPosition(f.position + f.right * offset.x + f.up * offset.y);
  if (applyRotation) transform().SetRotation(f.rotation);
  placedPath_ = p;
  placedVersion_ = p->version();
}

double SplinePositioner::percent() const {
  const SplinePath* p = path.get();
  return p != nullptr ? p->DistanceToPercent(distance) : 0.0;
}

void SplinePositioner::Update() {
  const SplinePath* p = path.get();
  // A newly bound path differs from placedPath_, so it is left alone here until Rebuild is called
  // for it.
  if (p == nullptr || placedPath_.get() != p) return;
  if (p->version() != placedVersion_) Rebuild();
}

void SplinePositioner::Describe(FieldWriter& ioOut) const {
  const SplinePath* p = path.get();
  ioOut.Field("path", p != nullptr ? p->gameObject() : nullptr);
  ioOut.Field("distance", distance);
  ioOut.Field("applyRotation", applyRotation);
  ioOut.Field("offset", Vec3(offset, 0.0f));
}

}  // namespace rs
