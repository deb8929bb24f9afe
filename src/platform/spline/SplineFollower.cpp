/*
 * Advances an object along a path by turning speed and frame time into a new fraction of arc
 * length. Update and SetPercent store the fraction before calling Place, which reads it, and deal
 * with triggers last. Without a path, both return before touching the object.
 */
#include "platform/spline/SplineFollower.h"

#include "platform/base/FieldWriter.h"
#include "platform/time/Time.h"

namespace rs {

namespace {
double Clamp01(double inValue) {
  // The negated test sends NaN to 0 as well; `inValue <= 0.0` would let it fall through to 1.
  if (!(inValue > 0.0)) return 0.0;
  return inValue < 1.0 ? inValue : 1.0;
}
}  // namespace

void SplineFollower::SetPath(SplinePath* inPath) {
  path = inPath;
  if (SplinePath* p = path.get()) Place(*p);
}

void SplineFollower::SetPercent(double inPercent, bool inFireTriggers) {
  const double from = percent;
  percent = Clamp01(inPercent);
  SplinePath* p = path.get();
  if (p == nullptr) return;
  Place(*p);
  if (inFireTriggers) p->FireTriggers(from, percent);
}

float SplineFollower::distance() const {
  const SplinePath* p = path.get();
  return p != nullptr ? p->PercentToDistance(percent) : 0.0f;
}

void SplineFollower::Update() {
  SplinePath* p = path.get();
  if (p == nullptr) return;
  const double from = Clamp01(percent);
  const double len = p->length();
  if (len > 0.0) {
    const double travelled = from * len + static_cast<double>(followSpeed) * static_cast<double>(Time::deltaTime());
    // Storing exactly 1.0 is what makes atEnd() true: from 0.995 of a 100-unit path, a 1-unit step
    // reaches 100.5. Clamp01 stops a negative speed at the start.
    percent = travelled >= len ? 1.0 : Clamp01(travelled / len);
  } else {
    percent = from;
  }
  Place(*p);
  p->FireTriggers(from, percent);
}

void SplineFollower::Place(const SplinePath& inPath) {
  const SplinePath::Frame f = inPath.FrameAtPercent(percent);
  transform().SetPosition(f.position + f.right * offset.x + f.up * offset.y);
  if (applyRotation) transform().SetRotation(f.rotation);
}

void SplineFollower::Describe(FieldWriter& ioOut) const {
  const SplinePath* p = path.get();
  ioOut.Field("path", p != nullptr ? p->gameObject() : nullptr);
  ioOut.Field("followSpeed", followSpeed);
  ioOut.Field("percent", percent);
  ioOut.Field("applyRotation", applyRotation);
  ioOut.Field("offset", Vec3(offset, 0.0f));
}

}  // namespace rs
