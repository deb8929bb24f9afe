#include "platform/render/Mesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <map>
#include <utility>

#include "platform/base/Log.h"

namespace rs {

namespace {

constexpr float kPi = 3.14159265358979f;
const Color kWhite(1, 1, 1, 1);

// ---- indexed low-poly builder -----------------------------------------------------------
//
// Triangles are added with a hint (any vector on the outer side of the face), so builders
// only say which way a face looks, never which order its corners run. Corners with the same
// position, colour and uv are shared: the renderer shades every triangle flat from its own
// plane, so sharing costs nothing in the look and saves most of the vertex work. Vertex
// normals are the area-weighted average of the faces around a vertex (for tools and any
// smooth-shading user), filled in when the builder goes out of scope.
class Builder {
 public:
  using UvFn = Vec2 (*)(const Vec3& inPosition, const Vec3& inFaceNormal);
  explicit Builder(MeshData& ioMesh, UvFn inUv = &FrontUv)
      : mesh_(ioMesh), uv_(inUv), first_(ioMesh.positions.size()) {}
  Builder(const Builder&) = delete;
  Builder& operator=(const Builder&) = delete;
  ~Builder() {
    for (size_t i = first_; i < mesh_.normals.size(); ++i) {
      const float len = glm::length(mesh_.normals[i]);
      mesh_.normals[i] = len > 1e-12f ? mesh_.normals[i] / len : firstFace_[i - first_];
    }
  }

  // uv projections: onto the xy plane, the xz plane, or along each face's main axis.
  static Vec2 FrontUv(const Vec3& p, const Vec3&) { return {p.x + 0.5f, p.y + 0.5f}; }
  static Vec2 TopUv(const Vec3& p, const Vec3&) { return {p.x + 0.5f, p.z + 0.5f}; }
  static Vec2 FaceUv(const Vec3& p, const Vec3& n) {
    const Vec3 a = glm::abs(n);
    if (a.y >= a.x && a.y >= a.z) return {p.x + 0.5f, p.z + 0.5f};
    if (a.x >= a.z) return {p.z + 0.5f, p.y + 0.5f};
    return {p.x + 0.5f, p.y + 0.5f};
  }

  void Tri(Vec3 a, Vec3 b, Vec3 c, const Vec3& inHint, const Color& inColor = kWhite) {
    Vec3 n = glm::cross(b - a, c - a);
    const float len = glm::length(n);
    if (len < 1e-9f) return;  // degenerate (a pole of a lathe, a zero-width tip)
    if (glm::dot(n, inHint) < 0.0f) {
      std::swap(b, c);
      n = -n;
    }
    const Vec3 unit = n / len;
    const uint32_t ia = Vertex(a, n, unit, inColor);
    const uint32_t ib = Vertex(b, n, unit, inColor);
    const uint32_t ic = Vertex(c, n, unit, inColor);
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
  uint32_t Vertex(const Vec3& inPosition, const Vec3& inAreaNormal, const Vec3& inUnitNormal, const Color& inColor) {
    const Vec2 uv = uv_(inPosition, inUnitNormal);
    auto q = [](float v, float scale) { return static_cast<long long>(std::llround(static_cast<double>(v) * scale)); };
    const Key key{q(inPosition.x, 1e5), q(inPosition.y, 1e5), q(inPosition.z, 1e5),
                  q(inColor.r, 1e3),    q(inColor.g, 1e3),    q(inColor.b, 1e3),
                  q(inColor.a, 1e3),    q(uv.x, 1e5),         q(uv.y, 1e5)};
    const auto found = index_.find(key);
    if (found != index_.end()) {
      mesh_.normals[found->second] += inAreaNormal;
      return found->second;
    }
    const uint32_t i = mesh_.AddVertex(inPosition, inAreaNormal, inColor, uv);
    firstFace_.push_back(inUnitNormal);
    index_.emplace(key, i);
    return i;
  }

  using Key = std::array<long long, 9>;
  MeshData& mesh_;
  UvFn uv_;
  size_t first_;
  std::map<Key, uint32_t> index_;
  std::vector<Vec3> firstFace_;  // fallback normal where faces around a vertex cancel out
};

Mat4 Rotation(float inDegrees, const Vec3& inAxis) { return glm::rotate(Mat4(1.0f), glm::radians(inDegrees), inAxis); }

// ---- primitives -------------------------------------------------------------------------

void BuildBox(MeshData& m) { Builder(m, &Builder::FaceUv).Box(Vec3(0.0f), Vec3(1.0f)); }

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
  std::vector<Vec3> v = {{-1, t, 0},  {1, t, 0},  {-1, -t, 0}, {1, -t, 0}, {0, -1, t},  {0, 1, t},
                         {0, -1, -t}, {0, 1, -t}, {t, 0, -1},  {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
  const int faces[20][3] = {{0, 11, 5},  {0, 5, 1},  {0, 1, 7},  {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
                            {11, 10, 2}, {10, 7, 6}, {7, 1, 8},  {3, 9, 4},  {3, 4, 2},   {3, 2, 6}, {3, 6, 8},
                            {3, 8, 9},   {4, 9, 5},  {2, 4, 11}, {6, 2, 10}, {8, 6, 7},   {9, 8, 1}};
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
  {
    Builder b(m, &Builder::FaceUv);
    const Color red(0.95f, 0.30f, 0.26f, 1.0f);
    const Color orange(1.0f, 0.62f, 0.24f, 1.0f);
    const int stripes = 10;
    const float length = 5.0f;
    for (int i = 0; i < stripes; ++i) {
      const float x0 = -length * 0.5f + length * static_cast<float>(i) / stripes;
      const float x1 = x0 + length / stripes;
      b.Box(Vec3((x0 + x1) * 0.5f, 0, 0), Vec3(x1 - x0, 0.3f, 0.3f), (i % 2 == 0) ? red : orange);
    }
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
  {
    Builder b(m);
    const int feathers = 5;
    const int segments = 6;
    for (int f = 0; f < feathers; ++f) {
      const float offset = static_cast<float>(f - feathers / 2);
      const float fan = glm::radians(16.0f * offset);
      const float len = 1.0f - 0.08f * std::fabs(offset);
      const Mat4 turn = glm::rotate(Mat4(1.0f), -fan, Vec3(0, 0, 1));
      const Vec3 side = Vec3(turn * Vec4(1, 0, 0, 0));
      auto spine = [&](float s) { return Vec3(turn * Vec4(0, len * s, -0.22f * len * s * s, 1)); };
      auto width = [](float s) {
        return 0.17f * std::pow(std::max(0.0f, std::sin(kPi * s)), 0.8f) * (1.0f - 0.35f * s);
      };
      for (int i = 0; i < segments; ++i) {
        const float s0 = static_cast<float>(i) / segments;
        const float s1 = static_cast<float>(i + 1) / segments;
        const Vec3 c0 = spine(s0), c1 = spine(s1);
        const float w0 = width(s0), w1 = width(s1);
        // The shaft stands a little proud of the vane on both sides: two shades per side.
        const Vec3 f0 = c0 + Vec3(0, 0, 0.025f), f1 = c1 + Vec3(0, 0, 0.025f);
        const Vec3 k0 = c0 - Vec3(0, 0, 0.02f), k1 = c1 - Vec3(0, 0, 0.02f);
        b.Quad(c0 - side * w0, c1 - side * w1, f1, f0, Vec3(0, 0, 1));
        b.Quad(f0, f1, c1 + side * w1, c0 + side * w0, Vec3(0, 0, 1));
        b.Quad(c0 - side * w0, c1 - side * w1, k1, k0, Vec3(0, 0, -1));
        b.Quad(k0, k1, c1 + side * w1, c0 + side * w0, Vec3(0, 0, -1));
      }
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
// centre, so both contours can be walked in the order of their angle about that centre and
// zipped together into one band of triangles (the next triangle always takes the contour
// whose next point comes first). The front (+z) band has its eye rim raised by `eyeLift`,
// which gives the flat-shaded facets running out from the eyes; the back band is flat; the
// walls of the outer edge and of the eye close the solid. The seam at x = 0 is one straight
// edge from the bottom centre to the top centre in both halves, so they meet without cracks.
// The face is curved back towards the edges like a mask around a head.
struct MaskStyle {
  std::vector<Vec2> outerHalf;  // from the top centre (x = 0) around the right to the bottom centre
  std::vector<Vec2> eye;        // the right eye hole, a loop around eyeCentre
  Vec2 eyeCentre{0.2f, 0.03f};
  float eyeLift = 0.03f;  // height of the eye rim above the face
  float curveX = 0.35f;   // the face bends back by curveX * x^2 + curveY * y^2
  float curveY = 0.2f;
  float thickness = 0.04f;
  bool far = false;  // the distant version: fewer edge points, no eye walls
};

// Drops every other point of an edge where the contour runs almost straight (tips, the
// seam ends and sharp turns stay), for the distant version of a mask.
std::vector<Vec2> Thinned(const std::vector<Vec2>& inEdge) {
  std::vector<Vec2> out;
  bool droppedLast = false;
  for (size_t i = 0; i < inEdge.size(); ++i) {
    if (i == 0 || i + 1 == inEdge.size() || droppedLast) {
      out.push_back(inEdge[i]);
      droppedLast = false;
      continue;
    }
    const Vec2 a = glm::normalize(inEdge[i] - out.back());
    const Vec2 b = glm::normalize(inEdge[i + 1] - inEdge[i]);
    const bool straight = glm::dot(a, b) > std::cos(glm::radians(35.0f));
    if (straight) {
      droppedLast = true;
    } else {
      out.push_back(inEdge[i]);
    }
  }
  return out;
}

struct LoopPoint {
  float angle;  // about the eye centre, radians
  Vec2 p;
};

std::vector<LoopPoint> ByAngle(const std::vector<Vec2>& inLoop, const Vec2& inCentre) {
  std::vector<LoopPoint> out;
  for (const Vec2& p : inLoop) out.push_back({std::atan2(p.y - inCentre.y, p.x - inCentre.x), p});
  std::sort(out.begin(), out.end(), [](const LoopPoint& a, const LoopPoint& b) { return a.angle < b.angle; });
  return out;
}

// Triangles (as index triples into A then B, B offset by A.size()) of the band between two
// loops sorted by angle.
template <class Emit>
void Zip(const std::vector<LoopPoint>& inA, const std::vector<LoopPoint>& inB, Emit&& inEmit) {
  const size_t na = inA.size(), nb = inB.size();
  auto angleOf = [](const std::vector<LoopPoint>& l, size_t i) {
    return i < l.size() ? l[i].angle : l[i - l.size()].angle + 2.0f * kPi;
  };
  size_t i = 0, j = 0;
  while (i < na || j < nb) {
    const bool advanceA = j >= nb || (i < na && angleOf(inA, i + 1) < angleOf(inB, j + 1));
    if (advanceA) {
      inEmit(true, i % na, (i + 1) % na, j % nb);
      ++i;
    } else {
      inEmit(false, i % na, (j + 1) % nb, j % nb);
      ++j;
    }
  }
}

void BuildMask(const MaskStyle& inStyle, MeshData& m) {
  const Vec2 o = inStyle.eyeCentre;
  const std::vector<LoopPoint> eye = ByAngle(inStyle.eye, o);
  const std::vector<LoopPoint> edge = ByAngle(inStyle.far ? Thinned(inStyle.outerHalf) : inStyle.outerHalf, o);
  auto face = [&](const Vec2& p) { return -inStyle.curveX * p.x * p.x - inStyle.curveY * p.y * p.y; };
  auto eyeFront = [&](size_t i) { return Vec3(eye[i].p, face(eye[i].p) + inStyle.eyeLift); };
  auto edgeFront = [&](size_t j) { return Vec3(edge[j].p, face(edge[j].p)); };
  auto eyeBack = [&](size_t i) { return Vec3(eye[i].p, face(eye[i].p) - inStyle.thickness); };
  auto edgeBack = [&](size_t j) { return Vec3(edge[j].p, face(edge[j].p) - inStyle.thickness); };

  MeshData half;
  {
    Builder b(half);
    Zip(eye, edge, [&](bool onEye, size_t x, size_t y, size_t z) {
      if (onEye) {
        b.Tri(eyeFront(x), eyeFront(y), edgeFront(z), Vec3(0, 0, 1));
        b.Tri(eyeBack(x), eyeBack(y), edgeBack(z), Vec3(0, 0, -1));
      } else {
        b.Tri(eyeFront(x), edgeFront(y), edgeFront(z), Vec3(0, 0, 1));
        b.Tri(eyeBack(x), edgeBack(y), edgeBack(z), Vec3(0, 0, -1));
      }
    });
    for (size_t j = 0; j < edge.size(); ++j) {
      const size_t k = (j + 1) % edge.size();
      if (edge[j].p.x == 0.0f && edge[k].p.x == 0.0f) continue;  // the seam stays open for the mirror
      const Vec2 out = 0.5f * (edge[j].p + edge[k].p) - o;
      b.Quad(edgeFront(j), edgeFront(k), edgeBack(k), edgeBack(j), Vec3(out, 0));
    }
    for (size_t i = 0; i < eye.size() && !inStyle.far; ++i) {
      const size_t k = (i + 1) % eye.size();
      const Vec2 in = o - 0.5f * (eye[i].p + eye[k].p);
      b.Quad(eyeFront(i), eyeFront(k), eyeBack(k), eyeBack(i), Vec3(in, 0));
    }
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

MaskStyle OvalStyle() {
  MaskStyle s;
  const float a = 0.5f, bHalf = 0.27f;
  for (int deg = 90; deg >= -90; deg -= 15) {
    const float t = glm::radians(static_cast<float>(deg));
    Vec2 p(a * std::cos(t), bHalf * std::sin(t));
    if (deg == 90) p.x = 0.0f;
    if (p.y > 0.0f) p.y -= 0.045f * std::exp(-(p.x / 0.13f) * (p.x / 0.13f));  // brow dip
    if (p.y < 0.0f && p.x < 0.12f) continue;                                   // the nose notch follows
    s.outerHalf.push_back(p);
  }
  s.outerHalf.emplace_back(0.12f, -bHalf * std::sqrt(1.0f - (0.12f / a) * (0.12f / a)));
  s.outerHalf.emplace_back(0.055f, -0.205f);
  s.outerHalf.emplace_back(0.0f, -0.155f);
  s.eyeCentre = Vec2(0.2f, 0.03f);
  s.eye = EllipseLoop(s.eyeCentre, 0.11f, 0.075f, 10, -8.0f);
  return s;
}

MaskStyle CatEyeStyle() {
  MaskStyle s;
  s.outerHalf = {{0, 0.16f},     {0.12f, 0.19f}, {0.26f, 0.21f},  {0.4f, 0.24f},   {0.5f, 0.27f},
                 {0.57f, 0.31f}, {0.52f, 0.2f},  {0.48f, 0.1f},   {0.44f, 0.0f},   {0.38f, -0.09f},
                 {0.3f, -0.16f}, {0.2f, -0.19f}, {0.11f, -0.17f}, {0.05f, -0.12f}, {0, -0.1f}};
  s.eyeCentre = Vec2(0.22f, 0.04f);
  // Almond eye, pointed at both ends, outer end raised.
  const float tilt = glm::radians(16.0f);
  for (int i = 0; i < 12; ++i) {
    const float u = 2.0f * kPi * static_cast<float>(i) / 12.0f;
    const Vec2 p(0.125f * std::cos(u), 0.065f * std::sin(u) * std::fabs(std::sin(u)));
    s.eye.push_back(s.eyeCentre +
                    Vec2(p.x * std::cos(tilt) - p.y * std::sin(tilt), p.x * std::sin(tilt) + p.y * std::cos(tilt)));
  }
  s.eyeLift = 0.035f;
  return s;
}

MaskStyle DiamondStyle() {
  MaskStyle s;
  s.outerHalf = {{0, 0.19f},      {0.2f, 0.26f},  {0.42f, 0.24f},  {0.56f, 0.1f}, {0.52f, -0.04f},
                 {0.38f, -0.19f}, {0.2f, -0.25f}, {0.08f, -0.17f}, {0, -0.14f}};
  s.eyeCentre = Vec2(0.22f, 0.02f);
  s.eye = {{0.35f, 0.02f}, {0.22f, 0.095f}, {0.09f, 0.02f}, {0.22f, -0.055f}};
  s.eyeLift = 0.06f;  // few corners and a high rim: big, sharp facets
  s.curveX = 0.3f;
  return s;
}

MaskStyle Far(MaskStyle inStyle) {
  inStyle.far = true;
  return inStyle;
}

void BuildMaskOval(MeshData& m) { BuildMask(OvalStyle(), m); }
void BuildMaskCatEye(MeshData& m) { BuildMask(CatEyeStyle(), m); }
void BuildMaskDiamond(MeshData& m) { BuildMask(DiamondStyle(), m); }
void BuildMaskOvalFar(MeshData& m) { BuildMask(Far(OvalStyle()), m); }
void BuildMaskCatEyeFar(MeshData& m) { BuildMask(Far(CatEyeStyle()), m); }
void BuildMaskDiamondFar(MeshData& m) { BuildMask(Far(DiamondStyle()), m); }

struct BuiltinDef {
  std::string_view name;
  void (*build)(MeshData&);
};

const BuiltinDef kBuiltins[] = {
    {"box", BuildBox},
    {"cylinder", BuildCylinder},
    {"cone", BuildCone},
    {"sphere", BuildSphere},
    {"capsule", BuildCapsule},
    {"diamond", BuildDiamond},
    {"plane", BuildPlane},
    {"quad", BuildQuad},
    {"mask_oval", BuildMaskOval},
    {"mask_cateye", BuildMaskCatEye},
    {"mask_diamond", BuildMaskDiamond},
    {"plume", BuildPlume},
    {"arch", BuildArch},
    {"coin", BuildCoin},
    {"spinner", BuildSpinner},
    {"mask_oval_far", BuildMaskOvalFar},
    {"mask_cateye_far", BuildMaskCatEyeFar},
    {"mask_diamond_far", BuildMaskDiamondFar},
};

// Meshes with a distant version, and the camera distance (world units) from which it is drawn.
constexpr float kMaskLodDistance = 28.0f;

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
  if (!BuildBuiltin(inName, data)) {
    Log::Error("MeshLibrary: no built-in mesh '" + std::string(inName) + "'");
    return kNoMesh;
  }
  const MeshId id = Add(std::move(data), std::string(inName));
  entries_[static_cast<size_t>(id - 1)].builtin = true;
  const std::string farName = std::string(inName) + "_far";
  if (inName.size() < 4 || inName.substr(inName.size() - 4) != "_far") {
    MeshData probe;
    if (BuildBuiltin(farName, probe)) SetLod(id, Builtin(farName), kMaskLodDistance);
  }
  return id;
}

void MeshLibrary::SetLod(MeshId inMesh, MeshId inFar, float inDistance) {
  if (!Contains(inMesh)) return;
  Entry& e = entries_[static_cast<size_t>(inMesh - 1)];
  e.lod = Contains(inFar) ? inFar : kNoMesh;
  e.lodDistance = inDistance;
}

MeshId MeshLibrary::Lod(MeshId inMesh, float inDistance) const {
  const Entry* e = Lookup(inMesh);
  if (e == nullptr || e->lod == kNoMesh || inDistance < e->lodDistance || !Contains(e->lod)) return inMesh;
  return e->lod;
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
