#include "platform/Mesh.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include <glm/gtc/matrix_transform.hpp>

namespace rs {

namespace {

constexpr float kPi = 3.14159265358979f;
const Color kWhite(1, 1, 1, 1);

// ---- flat-shaded triangle soup ----------------------------------------------------------
//
// Every triangle gets its own three vertices and its face normal. The winding is chosen from
// a hint (any vector on the outer side of the face), so builders only say which way a face
// looks, never which order its corners run. uv: a planar projection along the face's main axis.
class Builder {
 public:
  explicit Builder(MeshData& ioMesh) : mesh_(ioMesh) {}

  void Tri(Vec3 a, Vec3 b, Vec3 c, const Vec3& inHint, const Color& inColor = kWhite) {
    Vec3 n = glm::cross(b - a, c - a);
    const float len = glm::length(n);
    if (len < 1e-9f) return;  // degenerate (a pole of a lathe, a zero-width tip)
    if (glm::dot(n, inHint) < 0.0f) {
      std::swap(b, c);
      n = -n;
    }
    n /= len;
    const uint32_t ia = mesh_.AddVertex(a, n, inColor, PlanarUv(a, n));
    const uint32_t ib = mesh_.AddVertex(b, n, inColor, PlanarUv(b, n));
    const uint32_t ic = mesh_.AddVertex(c, n, inColor, PlanarUv(c, n));
    mesh_.AddTriangle(ia, ib, ic);
  }

  // a-b-c-d is a loop around the quad's edge.
  void Quad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec3& inHint,
            const Color& inColor = kWhite) {
    Tri(a, b, c, inHint, inColor);
    Tri(a, c, d, inHint, inColor);
  }

  // A solid of revolution about the y axis. The profile runs (radius, height) from the
  // bottom up along the outside; points with radius 0 are poles. Faces look outwards.
  void Lathe(const std::vector<Vec2>& inProfile, int inSegments, const Color& inColor = kWhite) {
    for (size_t i = 0; i + 1 < inProfile.size(); ++i) {
      const Vec2 p = inProfile[i];
      const Vec2 q = inProfile[i + 1];
      const Vec2 outward2d(q.y - p.y, -(q.x - p.x));  // right-hand normal of the profile edge
      for (int s = 0; s < inSegments; ++s) {
        const float a0 = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(inSegments);
        const float a1 = 2.0f * kPi * static_cast<float>(s + 1) / static_cast<float>(inSegments);
        const float am = 0.5f * (a0 + a1);
        auto at = [](const Vec2& r, float ang) { return Vec3(r.x * std::cos(ang), r.y, r.x * std::sin(ang)); };
        const Vec3 hint(outward2d.x * std::cos(am), outward2d.y, outward2d.x * std::sin(am));
        Quad(at(p, a0), at(q, a0), at(q, a1), at(p, a1), hint, inColor);
      }
    }
  }

  void Box(const Vec3& inCenter, const Vec3& inSize, const Color& inColor = kWhite) {
    const Vec3 h = inSize * 0.5f;
    const Vec3 c = inCenter;
    auto corner = [&](float sx, float sy, float sz) { return c + Vec3(sx * h.x, sy * h.y, sz * h.z); };
    // +x, -x, +y, -y, +z, -z faces.
    Quad(corner(1, -1, -1), corner(1, 1, -1), corner(1, 1, 1), corner(1, -1, 1), Vec3(1, 0, 0), inColor);
    Quad(corner(-1, -1, -1), corner(-1, -1, 1), corner(-1, 1, 1), corner(-1, 1, -1), Vec3(-1, 0, 0), inColor);
    Quad(corner(-1, 1, -1), corner(-1, 1, 1), corner(1, 1, 1), corner(1, 1, -1), Vec3(0, 1, 0), inColor);
    Quad(corner(-1, -1, -1), corner(1, -1, -1), corner(1, -1, 1), corner(-1, -1, 1), Vec3(0, -1, 0), inColor);
    Quad(corner(-1, -1, 1), corner(1, -1, 1), corner(1, 1, 1), corner(-1, 1, 1), Vec3(0, 0, 1), inColor);
    Quad(corner(-1, -1, -1), corner(-1, 1, -1), corner(1, 1, -1), corner(1, -1, -1), Vec3(0, 0, -1), inColor);
  }

 private:
  static Vec2 PlanarUv(const Vec3& p, const Vec3& n) {
    const Vec3 a = glm::abs(n);
    if (a.y >= a.x && a.y >= a.z) return {p.x + 0.5f, p.z + 0.5f};
    if (a.x >= a.z) return {p.z + 0.5f, p.y + 0.5f};
    return {p.x + 0.5f, p.y + 0.5f};
  }
  MeshData& mesh_;
};

Mat4 Rotation(float inDegrees, const Vec3& inAxis) { return glm::rotate(Mat4(1.0f), glm::radians(inDegrees), inAxis); }

// ---- primitives -------------------------------------------------------------------------

void BuildBox(MeshData& m) { Builder(m).Box(Vec3(0.0f), Vec3(1.0f)); }

void BuildCylinder(MeshData& m) { Builder(m).Lathe({{0, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {0, 0.5f}}, 16); }

void BuildCone(MeshData& m) { Builder(m).Lathe({{0, -0.5f}, {0.5f, -0.5f}, {0, 0.5f}}, 16); }

void BuildCapsule(MeshData& m) {
  std::vector<Vec2> profile;
  profile.emplace_back(0.0f, -1.0f);
  for (int k = 1; k <= 3; ++k) {
    const float a = glm::radians(-90.0f + 30.0f * static_cast<float>(k));
    profile.emplace_back(0.5f * std::cos(a), -0.5f + 0.5f * std::sin(a));
  }
  for (int k = 0; k <= 2; ++k) {
    const float a = glm::radians(30.0f * static_cast<float>(k));
    profile.emplace_back(0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a));
  }
  profile.emplace_back(0.0f, 1.0f);
  Builder(m).Lathe(profile, 12);
}

void BuildDiamond(MeshData& m) {
  // Culet, girdle, crown, table: a brilliant cut reduced to eight facets around.
  Builder(m).Lathe({{0, -0.5f}, {0.5f, 0.12f}, {0.5f, 0.18f}, {0.3f, 0.45f}, {0, 0.45f}}, 8);
}

void BuildSphere(MeshData& m) {
  // Icosahedron subdivided once and pushed onto the sphere: even faces, no poles.
  const float t = (1.0f + std::sqrt(5.0f)) * 0.5f;
  std::vector<Vec3> v = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                         {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
  const int faces[20][3] = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
                            {11, 10, 2}, {10, 7, 6}, {7, 1, 8},  {3, 9, 4},  {3, 4, 2},   {3, 2, 6}, {3, 6, 8},
                            {3, 8, 9},  {4, 9, 5},  {2, 4, 11}, {6, 2, 10}, {8, 6, 7},   {9, 8, 1}};
  Builder b(m);
  auto onSphere = [](const Vec3& p) { return glm::normalize(p) * 0.5f; };
  for (const auto& f : faces) {
    const Vec3 a = v[static_cast<size_t>(f[0])], c1 = v[static_cast<size_t>(f[1])], c2 = v[static_cast<size_t>(f[2])];
    const Vec3 ab = onSphere(a + c1), bc = onSphere(c1 + c2), ca = onSphere(c2 + a);
    const Vec3 pa = onSphere(a), pb = onSphere(c1), pc = onSphere(c2);
    b.Tri(pa, ab, ca, pa + ab + ca);
    b.Tri(ab, pb, bc, ab + pb + bc);
    b.Tri(ca, bc, pc, ca + bc + pc);
    b.Tri(ab, bc, ca, ab + bc + ca);
  }
}

void BuildPlane(MeshData& m) {
  m.AddQuad(Vec3(-0.5f, 0, -0.5f), Vec3(0.5f, 0, -0.5f), Vec3(0.5f, 0, 0.5f), Vec3(-0.5f, 0, 0.5f), Vec3(0, 1, 0),
            kWhite, Vec2(0, 0), Vec2(1, 0), Vec2(1, 1), Vec2(0, 1));
}

void BuildQuad(MeshData& m) {
  m.AddQuad(Vec3(-0.5f, -0.5f, 0), Vec3(0.5f, -0.5f, 0), Vec3(0.5f, 0.5f, 0), Vec3(-0.5f, 0.5f, 0), Vec3(0, 0, -1),
            kWhite, Vec2(0, 0), Vec2(1, 0), Vec2(1, 1), Vec2(0, 1));
}

void BuildCoin(MeshData& m) {
  // Raised rim, slightly sunken faces; built about y, then turned to face +-z.
  MeshData disc;
  Builder(disc).Lathe({{0, -0.04f}, {0.4f, -0.04f}, {0.5f, -0.06f}, {0.5f, 0.06f}, {0.4f, 0.04f}, {0, 0.04f}}, 20);
  m.Append(disc, Rotation(90.0f, Vec3(1, 0, 0)));
}

void BuildSpinner(MeshData& m) {
  Builder b(m);
  const Color red(0.95f, 0.30f, 0.26f, 1.0f);
  const Color orange(1.0f, 0.62f, 0.24f, 1.0f);
  const int stripes = 10;
  const float length = 5.0f;
  for (int i = 0; i < stripes; ++i) {
    const float x0 = -length * 0.5f + length * static_cast<float>(i) / stripes;
    const float x1 = x0 + length / stripes;
    b.Box(Vec3((x0 + x1) * 0.5f, 0, 0), Vec3(x1 - x0, 0.3f, 0.3f), (i % 2 == 0) ? red : orange);
  }
  MeshData hub;
  Builder(hub).Lathe({{0, -0.3f}, {0.3f, -0.3f}, {0.3f, 0.3f}, {0, 0.3f}}, 12, Color(0.96f, 0.92f, 0.88f, 1.0f));
  m.Append(hub, Rotation(90.0f, Vec3(1, 0, 0)));
}

void BuildArch(MeshData& m) {
  Builder b(m);
  const float postHeight = 2.5f, inner = 3.0f, outer = 3.5f, depth = 0.6f;
  const float innerRise = 1.6f, outerRise = 2.1f;
  b.Box(Vec3((inner + outer) * 0.5f, postHeight * 0.5f, 0), Vec3(outer - inner, postHeight, depth));
  b.Box(Vec3(-(inner + outer) * 0.5f, postHeight * 0.5f, 0), Vec3(outer - inner, postHeight, depth));
  const int segments = 14;
  const float hz = depth * 0.5f;
  for (int s = 0; s < segments; ++s) {
    const float a0 = kPi * static_cast<float>(s) / segments;
    const float a1 = kPi * static_cast<float>(s + 1) / segments;
    auto in = [&](float a) { return Vec2(inner * std::cos(a), postHeight + innerRise * std::sin(a)); };
    auto out = [&](float a) { return Vec2(outer * std::cos(a), postHeight + outerRise * std::sin(a)); };
    const Vec2 i0 = in(a0), i1 = in(a1), o0 = out(a0), o1 = out(a1);
    const Vec2 mid = (in(0.5f * (a0 + a1)) + out(0.5f * (a0 + a1))) * 0.5f;
    const Vec3 radial = glm::normalize(Vec3(mid.x, mid.y - postHeight, 0));
    b.Quad(Vec3(i0, hz), Vec3(o0, hz), Vec3(o1, hz), Vec3(i1, hz), Vec3(0, 0, 1));
    b.Quad(Vec3(i0, -hz), Vec3(o0, -hz), Vec3(o1, -hz), Vec3(i1, -hz), Vec3(0, 0, -1));
    b.Quad(Vec3(o0, hz), Vec3(o1, hz), Vec3(o1, -hz), Vec3(o0, -hz), radial);
    b.Quad(Vec3(i0, hz), Vec3(i1, hz), Vec3(i1, -hz), Vec3(i0, -hz), -radial);
  }
}

void BuildPlume(MeshData& m) {
  Builder b(m);
  const int feathers = 5;
  const int segments = 7;
  for (int f = 0; f < feathers; ++f) {
    const float offset = static_cast<float>(f - feathers / 2);
    const float fan = glm::radians(16.0f * offset);
    const float len = 1.0f - 0.08f * std::fabs(offset);
    const Mat4 turn = glm::rotate(Mat4(1.0f), -fan, Vec3(0, 0, 1));
    const Vec3 side = Vec3(turn * Vec4(1, 0, 0, 0));
    auto spine = [&](float s) { return Vec3(turn * Vec4(0, len * s, -0.22f * len * s * s, 1)); };
    auto width = [](float s) { return 0.17f * std::pow(std::sin(kPi * s), 0.8f) * (1.0f - 0.35f * s); };
    for (int i = 0; i < segments; ++i) {
      const float s0 = static_cast<float>(i) / segments;
      const float s1 = static_cast<float>(i + 1) / segments;
      const Vec3 c0 = spine(s0), c1 = spine(s1);
      const float w0 = width(s0), w1 = width(s1);
      // The shaft stands a little proud of the vane on both sides: two shades per side.
      const Vec3 f0 = c0 + Vec3(0, 0, 0.025f), f1 = c1 + Vec3(0, 0, 0.025f);
      const Vec3 k0 = c0 - Vec3(0, 0, 0.02f), k1 = c1 - Vec3(0, 0, 0.02f);
      const Color tip = i == segments - 1 ? Color(0.92f, 0.92f, 0.92f, 1) : kWhite;
      b.Quad(c0 - side * w0, c1 - side * w1, f1, f0, Vec3(0, 0, 1), tip);
      b.Quad(f0, f1, c1 + side * w1, c0 + side * w0, Vec3(0, 0, 1), tip);
      b.Quad(c0 - side * w0, c1 - side * w1, k1, k0, Vec3(0, 0, -1), tip);
      b.Quad(k0, k1, c1 + side * w1, c0 + side * w0, Vec3(0, 0, -1), tip);
    }
  }
  // The quill socket the feathers rise from.
  MeshData socket;
  Builder(socket).Lathe({{0, -0.12f}, {0.07f, 0.0f}, {0.05f, 0.06f}, {0, 0.06f}}, 8);
  m.Append(socket, Mat4(1.0f));
}

// ---- masks ------------------------------------------------------------------------------
//
// A mask is built one half at a time (x >= 0) and mirrored. The half is the region between
// the right eye hole and the half's outer contour, which is star-shaped seen from the eye's
// centre: every ray from there leaves the eye once and the outer edge once. Rays at the
// corners of both contours (and every `fillStep` degrees) cut the region into a ring of
// quads, split into rings from the eye to the edge, each ring lifted by its own height for
// the relief. Front faces look +z, the face is curved back towards the edges, and the walls
// of the outer edge and of the eye close the solid. The seam at x = 0 gets no wall; both
// halves put their seam points at the same places, so they meet without cracks.
struct MaskStyle {
  std::vector<Vec2> outerHalf;  // from the top centre (x = 0) around the right to the bottom centre
  std::vector<Vec2> eye;        // the right eye hole, a loop around eyeCentre
  Vec2 eyeCentre{0.2f, 0.03f};
  float fillStepDegrees = 12.0f;
  std::vector<float> rings{0.0f, 0.45f, 1.0f};   // 0 at the eye, 1 at the outer edge
  std::vector<float> lift{0.0f, 0.025f, 0.0f};  // height above the curved face per ring
  float curveX = 0.35f;
  float curveY = 0.2f;
  float thickness = 0.04f;
};

float Cross2(const Vec2& a, const Vec2& b) { return a.x * b.y - a.y * b.x; }

// Distance along the ray to the polygon's edge (nearest crossing).
float RayToLoop(const std::vector<Vec2>& inLoop, const Vec2& inOrigin, const Vec2& inDir) {
  float best = 1e9f;
  const size_t n = inLoop.size();
  for (size_t i = 0; i < n; ++i) {
    const Vec2 p = inLoop[i];
    const Vec2 e = inLoop[(i + 1) % n] - p;
    const float denom = Cross2(inDir, e);
    if (std::fabs(denom) < 1e-12f) continue;
    const Vec2 op = p - inOrigin;
    const float t = Cross2(op, e) / denom;
    const float s = Cross2(op, inDir) / denom;
    if (t > 1e-6f && s >= -1e-5f && s <= 1.0f + 1e-5f) best = std::min(best, t);
  }
  return best;
}

void BuildMask(const MaskStyle& inStyle, MeshData& m) {
  const Vec2 o = inStyle.eyeCentre;
  // Ray angles: every corner of both contours, plus even fill between them.
  std::vector<float> corners;
  for (const Vec2& p : inStyle.outerHalf) corners.push_back(std::atan2(p.y - o.y, p.x - o.x));
  for (const Vec2& p : inStyle.eye) corners.push_back(std::atan2(p.y - o.y, p.x - o.x));
  std::vector<float> angles = corners;
  if (inStyle.fillStepDegrees > 0.0f) {
    const float step = glm::radians(inStyle.fillStepDegrees);
    for (float a = -kPi; a < kPi; a += step) {
      const bool nearCorner = std::any_of(corners.begin(), corners.end(), [&](float c) {
        float d = std::fabs(c - a);
        d = std::min(d, 2.0f * kPi - d);
        return d < glm::radians(3.0f);
      });
      if (!nearCorner) angles.push_back(a);
    }
  }
  std::sort(angles.begin(), angles.end());
  angles.erase(std::unique(angles.begin(), angles.end(), [](float a, float b) { return b - a < glm::radians(0.5f); }),
               angles.end());

  const size_t rays = angles.size();
  const size_t ringCount = inStyle.rings.size();
  std::vector<Vec2> eyePts(rays), edgePts(rays);
  for (size_t k = 0; k < rays; ++k) {
    const Vec2 d(std::cos(angles[k]), std::sin(angles[k]));
    eyePts[k] = o + d * RayToLoop(inStyle.eye, o, d);
    edgePts[k] = o + d * RayToLoop(inStyle.outerHalf, o, d);
    if (std::fabs(edgePts[k].x) < 1e-4f) edgePts[k].x = 0.0f;  // exactly on the seam
  }
  auto face = [&](const Vec2& p) { return -inStyle.curveX * p.x * p.x - inStyle.curveY * p.y * p.y; };
  auto front = [&](size_t k, size_t r) {
    const Vec2 p = glm::mix(eyePts[k], edgePts[k], inStyle.rings[r]);
    return Vec3(p, face(p) + inStyle.lift[r]);
  };
  auto back = [&](size_t k, bool atEdge) {
    const Vec2 p = atEdge ? edgePts[k] : eyePts[k];
    return Vec3(p, face(p) - inStyle.thickness);
  };

  MeshData half;
  Builder b(half);
  for (size_t k = 0; k < rays; ++k) {
    const size_t k1 = (k + 1) % rays;
    for (size_t r = 0; r + 1 < ringCount; ++r) {
      b.Quad(front(k, r), front(k1, r), front(k1, r + 1), front(k, r + 1), Vec3(0, 0, 1));
    }
    b.Quad(back(k, false), back(k1, false), back(k1, true), back(k, true), Vec3(0, 0, -1));
    const Vec2 mid = 0.5f * (edgePts[k] + edgePts[k1]) - o;
    if (!(edgePts[k].x == 0.0f && edgePts[k1].x == 0.0f)) {
      b.Quad(front(k, ringCount - 1), front(k1, ringCount - 1), back(k1, true), back(k, true), Vec3(mid, 0));
    }
    const Vec2 eyeMid = 0.5f * (eyePts[k] + eyePts[k1]) - o;
    b.Quad(front(k, 0), front(k1, 0), back(k1, false), back(k, false), Vec3(-eyeMid, 0));
  }
  m.Append(half, Mat4(1.0f));
  m.Append(half, glm::scale(Mat4(1.0f), Vec3(-1, 1, 1)));
}

std::vector<Vec2> EllipseLoop(const Vec2& c, float rx, float ry, int n, float tiltDegrees = 0.0f) {
  std::vector<Vec2> loop;
  const float tilt = glm::radians(tiltDegrees);
  for (int i = 0; i < n; ++i) {
    const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(n);
    const Vec2 p(rx * std::cos(a), ry * std::sin(a));
    loop.push_back(c + Vec2(p.x * std::cos(tilt) - p.y * std::sin(tilt), p.x * std::sin(tilt) + p.y * std::cos(tilt)));
  }
  return loop;
}

void BuildMaskOval(MeshData& m) {
  MaskStyle s;
  const float a = 0.5f, bHalf = 0.27f;
  for (int deg = 90; deg >= -90; deg -= 10) {
    const float t = glm::radians(static_cast<float>(deg));
    Vec2 p(a * std::cos(t), bHalf * std::sin(t));
    if (deg == 90) p.x = 0.0f;
    if (p.y > 0.0f) p.y -= 0.045f * std::exp(-(p.x / 0.13f) * (p.x / 0.13f));  // brow dip
    if (p.y < 0.0f && p.x < 0.12f) continue;                                 // the nose notch follows
    s.outerHalf.push_back(p);
  }
  s.outerHalf.emplace_back(0.12f, -bHalf * std::sqrt(1.0f - (0.12f / a) * (0.12f / a)));
  s.outerHalf.emplace_back(0.055f, -0.205f);
  s.outerHalf.emplace_back(0.0f, -0.155f);
  s.eyeCentre = Vec2(0.2f, 0.03f);
  s.eye = EllipseLoop(s.eyeCentre, 0.11f, 0.075f, 12, -8.0f);
  BuildMask(s, m);
}

void BuildMaskCatEye(MeshData& m) {
  MaskStyle s;
  s.outerHalf = {{0, 0.16f},     {0.12f, 0.19f},  {0.26f, 0.21f}, {0.4f, 0.24f},   {0.5f, 0.27f},
                 {0.57f, 0.31f}, {0.52f, 0.2f},   {0.48f, 0.1f},  {0.44f, 0.0f},   {0.38f, -0.09f},
                 {0.3f, -0.16f}, {0.2f, -0.19f},  {0.11f, -0.17f}, {0.05f, -0.12f}, {0, -0.1f}};
  s.eyeCentre = Vec2(0.22f, 0.04f);
  // Almond eye, pointed at both ends, outer end raised.
  const float tilt = glm::radians(16.0f);
  for (int i = 0; i < 14; ++i) {
    const float u = 2.0f * kPi * static_cast<float>(i) / 14.0f;
    const Vec2 p(0.125f * std::cos(u), 0.065f * std::sin(u) * std::fabs(std::sin(u)));
    s.eye.push_back(s.eyeCentre +
                    Vec2(p.x * std::cos(tilt) - p.y * std::sin(tilt), p.x * std::sin(tilt) + p.y * std::cos(tilt)));
  }
  s.rings = {0.0f, 0.4f, 1.0f};
  s.lift = {0.004f, 0.03f, 0.0f};
  BuildMask(s, m);
}

void BuildMaskDiamond(MeshData& m) {
  MaskStyle s;
  s.outerHalf = {{0, 0.19f},     {0.2f, 0.26f},   {0.42f, 0.24f}, {0.56f, 0.1f}, {0.52f, -0.04f},
                 {0.38f, -0.19f}, {0.2f, -0.25f}, {0.08f, -0.17f}, {0, -0.14f}};
  s.eyeCentre = Vec2(0.22f, 0.02f);
  s.eye = {{0.35f, 0.02f}, {0.22f, 0.095f}, {0.09f, 0.02f}, {0.22f, -0.055f}};
  s.fillStepDegrees = 0.0f;  // only the corners: big, sharp facets
  s.rings = {0.0f, 0.5f, 1.0f};
  s.lift = {0.0f, 0.06f, 0.0f};
  s.curveX = 0.3f;
  BuildMask(s, m);
}

struct BuiltinDef {
  std::string_view name;
  void (*build)(MeshData&);
};

const BuiltinDef kBuiltins[] = {
    {"box", BuildBox},           {"cylinder", BuildCylinder},     {"cone", BuildCone},
    {"sphere", BuildSphere},     {"capsule", BuildCapsule},       {"diamond", BuildDiamond},
    {"plane", BuildPlane},       {"quad", BuildQuad},             {"mask_oval", BuildMaskOval},
    {"mask_cateye", BuildMaskCatEye}, {"mask_diamond", BuildMaskDiamond}, {"plume", BuildPlume},
    {"arch", BuildArch},         {"coin", BuildCoin},             {"spinner", BuildSpinner},
};

}  // namespace

// ---- MeshLibrary --------------------------------------------------------------------------

MeshLibrary& MeshLibrary::Get() {
  static MeshLibrary library;
  return library;
}

MeshBounds MeshLibrary::ComputeBounds(const MeshData& inData) {
  MeshBounds b;
  if (inData.positions.empty()) return b;
  b.min = b.max = inData.positions.front();
  for (const Vec3& p : inData.positions) {
    b.min = glm::min(b.min, p);
    b.max = glm::max(b.max, p);
  }
  return b;
}

MeshId MeshLibrary::Add(MeshData inData, std::string inName) {
  Entry& e = entries_.emplace_back();
  e.bounds = ComputeBounds(inData);
  e.data = std::move(inData);
  e.name = std::move(inName);
  e.version = nextVersion_++;
  e.alive = true;
  return static_cast<MeshId>(entries_.size());
}

bool MeshLibrary::Replace(MeshId inId, MeshData inData) {
  if (!Contains(inId)) return false;
  Entry& e = entries_[static_cast<size_t>(inId - 1)];
  if (e.builtin) return false;  // shared by every renderer that asked for it
  e.bounds = ComputeBounds(inData);
  e.data = std::move(inData);
  e.version = nextVersion_++;
  return true;
}

void MeshLibrary::Remove(MeshId inId) {
  if (!Contains(inId)) return;
  Entry& e = entries_[static_cast<size_t>(inId - 1)];
  if (e.builtin) return;  // shared by every renderer that asked for it
  e.data = MeshData();
  e.bounds = MeshBounds();
  e.version = 0;
  e.alive = false;
}

bool MeshLibrary::Contains(MeshId inId) const { return Lookup(inId) != nullptr; }

const MeshLibrary::Entry* MeshLibrary::Lookup(MeshId inId) const {
  if (inId <= 0 || static_cast<size_t>(inId) > entries_.size()) return nullptr;
  const Entry& e = entries_[static_cast<size_t>(inId - 1)];
  return e.alive ? &e : nullptr;
}

const MeshData& MeshLibrary::Data(MeshId inId) const {
  static const MeshData empty;
  const Entry* e = Lookup(inId);
  return e != nullptr ? e->data : empty;
}

const MeshBounds& MeshLibrary::Bounds(MeshId inId) const {
  static const MeshBounds none;
  const Entry* e = Lookup(inId);
  return e != nullptr ? e->bounds : none;
}

const std::string& MeshLibrary::Name(MeshId inId) const {
  static const std::string none;
  const Entry* e = Lookup(inId);
  return e != nullptr ? e->name : none;
}

uint64_t MeshLibrary::Version(MeshId inId) const {
  const Entry* e = Lookup(inId);
  return e != nullptr ? e->version : 0;
}

MeshId MeshLibrary::Find(std::string_view inName) const {
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].alive && entries_[i].name == inName) return static_cast<MeshId>(i + 1);
  }
  return kNoMesh;
}

bool MeshLibrary::BuildBuiltin(std::string_view inName, MeshData& outData) {
  for (const BuiltinDef& def : kBuiltins) {
    if (def.name == inName) {
      outData.Clear();
      def.build(outData);
      return true;
    }
  }
  return false;
}

MeshId MeshLibrary::Builtin(std::string_view inName) {
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].builtin && entries_[i].name == inName) return static_cast<MeshId>(i + 1);
  }
  MeshData data;
  if (!BuildBuiltin(inName, data)) return kNoMesh;
  const MeshId id = Add(std::move(data), std::string(inName));
  entries_[static_cast<size_t>(id - 1)].builtin = true;
  return id;
}

const std::vector<std::string_view>& MeshLibrary::BuiltinNames() {
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> list;
    for (const BuiltinDef& def : kBuiltins) list.push_back(def.name);
    return list;
  }();
  return names;
}

}  // namespace rs
