#include "platform/spline/SplineMesh.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/base/FieldWriter.h"

namespace rs {

namespace {

constexpr float kMinSegmentLength = 0.05f;
// Upper bound on segments, so a mistyped tiny step cannot exhaust memory (20 km at 1 unit).
constexpr int kMaxSegments = 20000;
constexpr int kProfilePoints = 8;

// What a face of the cross-section is coloured as.
enum class FaceKind { Road, Kerb };

struct ProfileEdge {
  int from, to;
  FaceKind kind;
};

// The closed cross-section, clockwise in (right, up): outer left side, left kerb top, left
// kerb inner side, road top, right kerb inner side, right kerb top, outer right side, bottom.
constexpr std::array<ProfileEdge, kProfilePoints> kEdges{{{0, 1, FaceKind::Kerb},
                                                          {1, 2, FaceKind::Kerb},
                                                          {2, 3, FaceKind::Kerb},
                                                          {3, 4, FaceKind::Road},
                                                          {4, 5, FaceKind::Kerb},
                                                          {5, 6, FaceKind::Kerb},
                                                          {6, 7, FaceKind::Kerb},
                                                          {7, 0, FaceKind::Road}}};

}  // namespace

void SplineMesh::Bind(SplinePath* inPath) {
  path = inPath;
  Rebuild();
}

void SplineMesh::Start() {
  if (version_ == 0 && path) Rebuild();
}

void SplineMesh::Update() {
  SplinePath* p = path.get();
  if (p == nullptr) {
    // The path is gone (or was unbound): nothing left to extrude along.
    if (!mesh_.empty()) Rebuild();
    return;
  }
  if (builtPath_.get() != p || p->version() != builtPathVersion_ || transform().localToWorld() != builtMatrix_) {
    Rebuild();
  }
}

void SplineMesh::Rebuild() {
  mesh_.Clear();
  segments_ = 0;
  ++version_;
  SplinePath* p = path.get();
  builtPath_ = p;
  builtMatrix_ = transform().localToWorld();
  builtPathVersion_ = p != nullptr ? p->version() : -1;
  if (p == nullptr) return;
  const float len = p->length();
  if (!(len > 0.0f)) return;
  if (std::fabs(glm::determinant(builtMatrix_)) < 1e-12f) return;  // a scale of 0 cannot be undone

  const Mat4 toLocal = glm::inverse(builtMatrix_);
  const glm::mat3 normalToLocal = glm::transpose(glm::inverse(glm::mat3(toLocal)));

  const float h = std::max(roadWidth, 0.0f) * 0.5f;
  const float k = std::max(kerbWidth, 0.0f);
  const float kh = std::max(kerbHeight, 0.0f);
  const float t = std::max(roadThickness, 0.0f);
  const std::array<Vec2, kProfilePoints> profile{{{-h - k, -t}, {-h - k, kh}, {-h, kh}, {-h, 0.0f},
                                                  {h, 0.0f}, {h, kh}, {h + k, kh}, {h + k, -t}}};

  const float step = std::max(segmentLength, kMinSegmentLength);
  const int n = static_cast<int>(std::clamp(std::ceil(len / step), 1.0f, static_cast<float>(kMaxSegments)));
  // The lead-in: straight segments along the start's direction, laid before the path.
  const float lead = std::max(leadIn, 0.0f);
  const int m = lead > 0.0f && n < kMaxSegments
                    ? static_cast<int>(std::clamp(std::ceil(lead / step), 1.0f, static_cast<float>(kMaxSegments - n)))
                    : 0;
  segments_ = m + n;
  mesh_.Reserve((m + n) * 32 + 24, (m + n) * 48 + 36);

  auto ringPoint = [&](const SplinePath::Frame& f, const Vec2& q) {
    return Vec3(toLocal * Vec4(f.position + f.right * q.x + f.up * q.y, 1.0f));
  };
  auto localNormal = [&](const Vec3& inWorld) {
    const Vec3 v = normalToLocal * inWorld;
    const float l = glm::length(v);
    return l > 0.0f ? v / l : Vec3(0, 1, 0);
  };
  const float vScale = roadWidth > 0.0f ? 1.0f / roadWidth : 1.0f;

  // One segment from frame fa (at path distance da) to fb (at db); segment index i sets the
  // kerb's colour, so the blocks alternate across the lead-in and the path alike.
  auto addSegment = [&](int i, const SplinePath::Frame& fa, float da, const SplinePath::Frame& fb, float db) {
    const Vec3 right = glm::normalize(fa.right + fb.right);
    const Vec3 up = glm::normalize(fa.up + fb.up);
    const Color kerb = i % 2 == 0 ? kerbColor : kerbAltColor;
    for (const ProfileEdge& e : kEdges) {
      const Vec2 qa = profile[static_cast<size_t>(e.from)];
      const Vec2 qb = profile[static_cast<size_t>(e.to)];
      const Vec2 dir = qb - qa;
      const float edgeLen = glm::length(dir);
      if (edgeLen < 1e-6f) continue;  // a kerb or thickness of 0 leaves no face
      const Vec2 n2 = Vec2(-dir.y, dir.x) / edgeLen;  // outward for a clockwise section
      const Vec3 normal = localNormal(right * n2.x + up * n2.y);
      const Color color = e.kind == FaceKind::Road ? roadColor : kerb;
      mesh_.AddQuad(ringPoint(fa, qa), ringPoint(fa, qb), ringPoint(fb, qb), ringPoint(fb, qa), normal, color,
                    Vec2(0.0f, da * vScale), Vec2(1.0f, da * vScale), Vec2(1.0f, db * vScale),
                    Vec2(0.0f, db * vScale));
    }
  };

  const SplinePath::Frame start = p->FrameAtDistance(0.0f);
  // The start's frame moved back along its direction by inDistance.
  auto leadFrame = [&](float inDistance) {
    SplinePath::Frame f = start;
    f.position -= start.forward * inDistance;
    return f;
  };
  // Segments -m .. -1, far to near, so the road's triangles run in one direction.
  for (int j = m; j >= 1; --j) {
    const float back0 = lead * static_cast<float>(j) / static_cast<float>(m);
    const float back1 = lead * static_cast<float>(j - 1) / static_cast<float>(m);
    addSegment(-j, leadFrame(back0), -back0, j == 1 ? start : leadFrame(back1), -back1);
  }
  SplinePath::Frame f0 = start;
  for (int i = 0; i < n; ++i) {
    const float d0 = len * static_cast<float>(i) / static_cast<float>(n);
    const float d1 = i + 1 == n ? len : len * static_cast<float>(i + 1) / static_cast<float>(n);
    const SplinePath::Frame f1 = p->FrameAtDistance(d1);
    addSegment(i, f0, d0, f1, d1);
    f0 = f1;
  }

  // End caps: the section split into kerb column, road slab, kerb column.
  auto addCap = [&](const SplinePath::Frame& f, const Vec3& outward, const Color& kerb) {
    const Vec3 normal = localNormal(outward);
    const std::array<std::array<Vec2, 2>, 3> rects{{{{{-h - k, -t}, {-h, kh}}}, {{{-h, -t}, {h, 0.0f}}},
                                                    {{{h, -t}, {h + k, kh}}}}};
    for (size_t r = 0; r < rects.size(); ++r) {
      const Vec2 lo = rects[r][0], hi = rects[r][1];
      if (hi.x - lo.x < 1e-6f || hi.y - lo.y < 1e-6f) continue;
      mesh_.AddQuad(ringPoint(f, lo), ringPoint(f, {hi.x, lo.y}), ringPoint(f, hi), ringPoint(f, {lo.x, hi.y}), normal,
                    r == 1 ? roadColor : kerb);
    }
  };
  const SplinePath::Frame end = p->FrameAtDistance(len);
  addCap(m > 0 ? leadFrame(lead) : start, -start.forward, m % 2 == 0 ? kerbColor : kerbAltColor);
  addCap(end, end.forward, (n - 1) % 2 == 0 ? kerbColor : kerbAltColor);
}

void SplineMesh::Describe(FieldWriter& ioOut) const {
  const SplinePath* p = path.get();
  ioOut.Field("path", p != nullptr ? p->gameObject() : nullptr);
  ioOut.Field("roadWidth", roadWidth);
  ioOut.Field("kerbWidth", kerbWidth);
  ioOut.Field("kerbHeight", kerbHeight);
  ioOut.Field("segmentLength", segmentLength);
  ioOut.Field("leadIn", leadIn);
  ioOut.Field("roadColor", roadColor);
  ioOut.Field("kerbColor", kerbColor);
  ioOut.Field("kerbAltColor", kerbAltColor);
  ioOut.Field("vertices", mesh_.vertexCount());
  ioOut.Field("version", version_);
}

}  // namespace rs
