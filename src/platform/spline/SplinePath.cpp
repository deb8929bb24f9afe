/*
 * Turns control points into cubic segments and a table of samples by arc length, then answers
 * position, tangent and frame queries from that table. The public curve queries call EnsureBuilt
 * first and then use private helpers such as PositionAt and TangentAt, which read the table
 * without checking that it is current. Because the tables are mutable, even a const query may
 * rewrite them. Fractions become distances by multiplying by length_, so the helpers work in
 * distance alone. FireTriggers uses only the trigger list, not the table.
 */
#include "platform/spline/SplinePath.h"

#include <algorithm>
#include <cmath>

#include "platform/base/FieldWriter.h"

namespace rs {

namespace {

// Control points closer than this are merged: a zero-length span has no direction.
constexpr float kMergeDistance = 1e-5f;
// Target spacing of the arc-length table, world units, and the samples per segment.
constexpr double kSampleSpacing = 0.1;
constexpr int kMinSamplesPerSegment = 8;
// At 0.1 units per sample this cap is reached by a chord of 409.6 units; longer segments get wider
// spacing instead of more samples.
constexpr int kMaxSamplesPerSegment = 4096;

double Clamp01(double inValue) {
  if (!(inValue > 0.0)) return 0.0;  // also maps NaN to the start
  return inValue < 1.0 ? inValue : 1.0;
}

}  // namespace

void SplinePath::SetPoints(std::vector<Vec3> inLocalPoints) {
  points = std::move(inLocalPoints);
  // The flag forces a rebuild even if the new points equal the old ones, so version() still rises
  // at the next query.
  dirty_ = true;
}

// Indexes `points` as given, so points that Build merges or skips still count here.
Vec3 SplinePath::WorldPoint(int inIndex) const {
  if (points.empty()) return transform().position();
  const int i = std::clamp(inIndex, 0, pointCount() - 1);
  return transform().TransformPoint(points[static_cast<size_t>(i)]);
}

float SplinePath::length() const {
  EnsureBuilt();
  return static_cast<float>(length_);
}

int SplinePath::version() const {
  EnsureBuilt();
  return version_;
}

bool SplinePath::ChainUnchanged() const {
  size_t i = 0;
  for (const Transform* t = &transform(); t != nullptr; t = t->parent(), ++i) {
    if (i == checkedChain_.size()) return false;
    const ChainLink& link = checkedChain_[i];
    if (link.position != t->localPosition() || link.rotation != t->localRotation() || link.scale != t->localScale()) {
      return false;
    }
  }
  // Catches a chain that has become shorter, where every remaining link matched but a recorded
  // ancestor is gone.
  return i == checkedChain_.size();
}

void SplinePath::RecordChain() const {
  checkedChain_.clear();
  for (const Transform* t = &transform(); t != nullptr; t = t->parent()) {
    checkedChain_.push_back(ChainLink{t->localPosition(), t->localRotation(), t->localScale()});
  }
}

// Checks in two stages. If the recorded local transforms and points match, no matrix is computed.
// Otherwise the world matrix decides, so a reparenting that leaves it equal causes no rebuild and
// no version change.
void SplinePath::EnsureBuilt() const {
  if (!dirty_ && points == builtPoints_ && ChainUnchanged()) return;
  const Mat4 m = transform().localToWorld();
  // Recorded before the second early return, so that the next query can pass the cheap check
  // again.
  RecordChain();
  if (!dirty_ && m == builtMatrix_ && points == builtPoints_) return;
  // Build reads these two copies rather than the live transform and points, so they must be set
  // first.
  builtMatrix_ = m;
  builtPoints_ = points;
  Build();
  dirty_ = false;
  ++version_;
}

void SplinePath::Build() const {
  world_.clear();
  segments_.clear();
  samples_.clear();
  length_ = 0.0;

  for (const Vec3& local : builtPoints_) {
    const Vec3 p(builtMatrix_ * Vec4(local, 1.0f));
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) continue;  // bad data: skip the point
    // Compares with the last point kept, not the last one read. This keeps neighbouring points
    // apart, so the knot steps that Build divides by are not zero.
    if (!world_.empty() && glm::distance(world_.back(), p) < kMergeDistance) continue;
    world_.push_back(p);
  }
  if (world_.empty()) return;
  if (world_.size() == 1) {
    // One sample and no segments: PositionAt returns this point and TangentAt falls back to the
    // object's forward.
    samples_.push_back({0.0, world_[0], 0, 0.0f});
    return;
  }

  // Segment i runs from world_[i] to world_[i + 1]; the ends get mirrored neighbours.
  const size_t n = world_.size();
  // Mirroring gives the end segments their missing neighbour: for points at z = 0 and z = 10,
  // index -1 yields z = -10 and index 2 yields z = 20.
  auto pointAt = [&](long i) -> Vec3 {
    if (i < 0) return 2.0f * world_[0] - world_[1];
    if (i >= static_cast<long>(n)) return 2.0f * world_[n - 1] - world_[n - 2];
    return world_[static_cast<size_t>(i)];
  };
  segments_.reserve(n - 1);
  for (size_t s = 0; s + 1 < n; ++s) {
    const auto i = static_cast<long>(s);
    const Vec3 p0 = pointAt(i - 1), p1 = pointAt(i), p2 = pointAt(i + 1), p3 = pointAt(i + 2);
    // Centripetal knot spacing: square root of the chord length.
    const float dt0 = std::sqrt(glm::distance(p0, p1));
    const float dt1 = std::sqrt(glm::distance(p1, p2));
    const float dt2 = std::sqrt(glm::distance(p2, p3));
    // Tangents of the non-uniform Catmull-Rom, rescaled to the segment's 0..1 parameter.
    Vec3 m1 = (p1 - p0) / dt0 - (p2 - p0) / (dt0 + dt1) + (p2 - p1) / dt1;
    Vec3 m2 = (p2 - p1) / dt1 - (p3 - p1) / (dt1 + dt2) + (p3 - p2) / dt2;
    m1 *= dt1;
    m2 *= dt1;
    Segment seg;
    // Hermite form expanded into powers of u, so that p(0) = p1 and p(1) = p2 with slopes m1 and
    // m2. For z = 0 to z = 10 with mirrored ends, both slopes are 10, a and b vanish, and p(u) =
    // 10u.
    seg.a = 2.0f * p1 - 2.0f * p2 + m1 + m2;
    seg.b = -3.0f * p1 + 3.0f * p2 - 2.0f * m1 - m2;
    seg.c = m1;
    seg.d = p1;
    segments_.push_back(seg);
  }

  // Samples of segment s, by its chord. Clamped as a double first: a huge chord must not
  // overflow the conversion.
  auto samplesOf = [&](size_t s) {
    // A chord of 5 gives 50 samples; one of 0.5 would give 5 and is raised to 8.
    const double chord = glm::distance(world_[s], world_[s + 1]);
    return static_cast<int>(std::clamp(std::ceil(chord / kSampleSpacing), static_cast<double>(kMinSamplesPerSegment),
                                       static_cast<double>(kMaxSamplesPerSegment)));
  };
  size_t total = 1;  // the end point
  for (size_t s = 0; s < segments_.size(); ++s) total += static_cast<size_t>(samplesOf(s));
  samples_.reserve(total);  // one allocation: a long track has thousands of samples
  for (size_t s = 0; s < segments_.size(); ++s) {
    const Segment& seg = segments_[s];
    const int count = samplesOf(s);
    // Stops short of u = 1, because that point is the next segment's first sample; the path's last
    // point is appended after the loops.
    for (int k = 0; k < count; ++k) {
      const float u = static_cast<float>(k) / static_cast<float>(count);
      // The segment's first sample is its control point itself, so points lie exactly on it.
      const Vec3 p = k == 0 ? world_[s] : ((seg.a * u + seg.b) * u + seg.c) * u + seg.d;
      // Length is the sum of chords between samples, so the stored distances never decrease, as
      // the binary search in Locate requires.
      if (!samples_.empty()) length_ += glm::distance(samples_.back().position, p);
      samples_.push_back({length_, p, static_cast<int>(s), u});
    }
  }
  const Vec3 last = world_.back();
  length_ += glm::distance(samples_.back().position, last);
  samples_.push_back({length_, last, static_cast<int>(segments_.size()) - 1, 1.0f});
}

double SplinePath::ClampDistance(double inDistance) const {
  if (!(inDistance > 0.0)) return 0.0;
  return inDistance < length_ ? inDistance : length_;
}

// Needs at least two samples, which callers check first. With samples at 0, 0.1 and 0.2, distance
// 0.15 finds index 1 and fraction 0.5.
void SplinePath::Locate(double inDistance, size_t& outIndex, double& outT) const {
  // First sample beyond the distance; the interval starts one before it.
  const auto it = std::upper_bound(samples_.begin(), samples_.end(), inDistance,
                                   [](double d, const Sample& s) { return d < s.distance; });
  size_t i = it == samples_.begin() ? 0 : static_cast<size_t>(it - samples_.begin()) - 1;
  // At the full length the search runs off the table; stepping back to the last interval gives
  // fraction 1.
  if (i + 1 >= samples_.size()) i = samples_.size() - 2;
  const double span = samples_[i + 1].distance - samples_[i].distance;
  outIndex = i;
  outT = span > 0.0 ? std::clamp((inDistance - samples_[i].distance) / span, 0.0, 1.0) : 0.0;
}

Vec3 SplinePath::PositionAt(double inDistance) const {
  if (samples_.empty()) return transform().position();
  if (samples_.size() == 1) return samples_[0].position;
  size_t i = 0;
  double t = 0.0;
  Locate(ClampDistance(inDistance), i, t);
  const Vec3& a = samples_[i].position;
  const Vec3& b = samples_[i + 1].position;
  return a + (b - a) * static_cast<float>(t);
}

Vec3 SplinePath::TangentAt(double inDistance) const {
  if (samples_.size() < 2) return transform().forward();
  size_t i = 0;
  double t = 0.0;
  Locate(ClampDistance(inDistance), i, t);
  const Sample& s0 = samples_[i];
  const Sample& s1 = samples_[i + 1];
  const Segment& seg = segments_[static_cast<size_t>(s0.segment)];
  // The next sample may open the following segment with u = 0. Using 1 keeps the interpolation
  // inside this segment: from u = 0.98, halfway gives 0.99, not 0.49.
  const double u1 = s1.segment == s0.segment ? s1.u : 1.0;
  const auto u = static_cast<float>(s0.u + (u1 - s0.u) * t);
  const Vec3 derivative = (3.0f * seg.a * u + 2.0f * seg.b) * u + seg.c;
  const float len = glm::length(derivative);
  // The cubic's slope can vanish, leaving no direction to normalize; the chord between the two
  // samples then stands in.
  if (len > 1e-6f) return derivative / len;
  const Vec3 chord = s1.position - s0.position;
  const float chordLen = glm::length(chord);
  return chordLen > 0.0f ? chord / chordLen : transform().forward();
}

// Expects a unit forward. For forward +z the cross products give right +x and up +y, which is the
// identity rotation.
SplinePath::Frame SplinePath::MakeFrame(const Vec3& inPosition, const Vec3& inForward) {
  Frame f;
  f.position = inPosition;
  f.forward = inForward;
  Vec3 right = glm::cross(Vec3(0, 1, 0), inForward);
  if (glm::length(right) < 1e-6f) {
    // Straight up or down: no horizontal side; take world x, made square to forward.
    right = Vec3(1, 0, 0) - inForward * inForward.x;
    if (glm::length(right) < 1e-6f) right = Vec3(0, 0, 1);
  }
  f.right = glm::normalize(right);
  // Both inputs are unit length and perpendicular, so up needs no normalizing.
  f.up = glm::cross(inForward, f.right);
  f.rotation = glm::normalize(glm::quat_cast(glm::mat3(f.right, f.up, f.forward)));
  return f;
}

Vec3 SplinePath::EvaluatePosition(double inPercent) const {
  EnsureBuilt();
  return PositionAt(Clamp01(inPercent) * length_);
}

Vec3 SplinePath::EvaluateAtDistance(float inDistance) const {
  EnsureBuilt();
  return PositionAt(inDistance);
}

Vec3 SplinePath::Tangent(double inPercent) const {
  EnsureBuilt();
  return TangentAt(Clamp01(inPercent) * length_);
}

Vec3 SplinePath::TangentAtDistance(float inDistance) const {
  EnsureBuilt();
  return TangentAt(inDistance);
}

Quat SplinePath::Rotation(double inPercent) const { return FrameAtPercent(inPercent).rotation; }

Quat SplinePath::RotationAtDistance(float inDistance) const { return FrameAtDistance(inDistance).rotation; }

SplinePath::Frame SplinePath::FrameAtDistance(float inDistance) const {
  EnsureBuilt();
  return FrameAt(inDistance);
}

SplinePath::Frame SplinePath::FrameAtPercent(double inPercent) const {
  EnsureBuilt();
  return FrameAt(Clamp01(inPercent) * length_);
}

SplinePath::Frame SplinePath::FrameAt(double inDistance) const {
  // Position lies on the chord between samples, while the tangent comes from the cubic itself, so
  // direction turns smoothly within a segment.
  return MakeFrame(PositionAt(inDistance), TangentAt(inDistance));
}

double SplinePath::DistanceToPercent(float inDistance) const {
  EnsureBuilt();
  // Avoids dividing zero by zero on a path without length.
  if (!(length_ > 0.0)) return 0.0;
  return ClampDistance(inDistance) / length_;
}

float SplinePath::PercentToDistance(double inPercent) const {
  EnsureBuilt();
  return static_cast<float>(Clamp01(inPercent) * length_);
}

void SplinePath::FireTriggers(double inFromPercent, double inToPercent) {
  if (!(inToPercent > inFromPercent) || triggers.empty()) return;
  std::vector<const PathTrigger*> crossed;
  for (const PathTrigger& t : triggers) {
    // The open lower bound keeps consecutive steps from firing a trigger twice: one at 0.5 fires
    // on 0.4 to 0.5, but not on 0.5 to 0.6. Triggers with an empty action are left out, since
    // calling one would throw.
    if (t.percent > inFromPercent && t.percent <= inToPercent && t.action) crossed.push_back(&t);
  }
  if (crossed.empty()) return;
  std::stable_sort(crossed.begin(), crossed.end(),
                   [](const PathTrigger* a, const PathTrigger* b) { return a->percent < b->percent; });
  // Copy the actions before calling any: an action may add or remove triggers.
  std::vector<std::function<void()>> actions;
  // The pointers in `crossed` refer into `triggers` and may dangle once an action edits it, so
  // they are not used after this copy.
  actions.reserve(crossed.size());
  for (const PathTrigger* t : crossed) actions.push_back(t->action);
  for (const auto& action : actions) action();
}

void SplinePath::Describe(FieldWriter& ioOut) const {
  ioOut.Field("pointCount", pointCount());
  // Goes through length(), so describing the path can itself rebuild the table.
  ioOut.Field("length", length());
  ioOut.Field("triggers", static_cast<int>(triggers.size()));
}

}  // namespace rs
