#include "art/GameMeshes.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <vector>

#include "platform/render/Mesh.h"
#include "platform/render/MeshBuilder.h"

namespace rs {

namespace {

constexpr float kPi = 3.14159265358979f;

Mat4 Rotation(float inDegrees, const Vec3& inAxis) { return glm::rotate(Mat4(1.0f), glm::radians(inDegrees), inAxis); }

void BuildCoin(MeshData& m) {
  // Raised rim, slightly sunken faces; built about y, then turned to face +-z.
  MeshData disc;
  MeshBuilder(disc).Lathe({{0, -0.04f}, {0.4f, -0.04f}, {0.5f, -0.06f}, {0.5f, 0.06f}, {0.4f, 0.04f}, {0, 0.04f}}, 20);
  m.Append(disc, Rotation(90.0f, Vec3(1, 0, 0)));
}

void BuildSpinner(MeshData& m) {
  {
    MeshBuilder b(m, &MeshBuilder::FaceUv);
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
  MeshBuilder(hub).Lathe({{0, -0.3f}, {0.3f, -0.3f}, {0.3f, 0.3f}, {0, 0.3f}}, 12, Color(0.96f, 0.92f, 0.88f, 1.0f));
  m.Append(hub, Rotation(90.0f, Vec3(1, 0, 0)));
}

void BuildArch(MeshData& m) {
  MeshBuilder b(m);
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
    MeshBuilder b(m);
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
  MeshBuilder(socket).Lathe({{0, -0.12f}, {0.07f, 0.0f}, {0.05f, 0.06f}, {0, 0.06f}}, 8);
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
    MeshBuilder b(half);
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

// ---- faces ------------------------------------------------------------------------------
//
// A cartoon face for a head that is the "sphere" primitive (radius 0.5, front +z): two dark
// oval eyes with a white glint, a smile and two blush spots, in vertex colours (drawn with a
// white material) and lying just outside the sphere, so the face is a child of the head at
// the head's own pose and scales with it. The sphere is an icosphere whose facets sink up to
// about 0.05 below the ideal radius, so every part stands proud of 0.5.
constexpr Color kEyeColor(0.17f, 0.15f, 0.26f, 1.0f);
constexpr Color kGlintColor(1.0f, 1.0f, 1.0f, 1.0f);
constexpr Color kMouthColor(0.52f, 0.20f, 0.28f, 1.0f);
constexpr Color kBlushColor(1.0f, 0.60f, 0.64f, 1.0f);

// Turns +z to the direction of inSurface from the centre and moves there.
Mat4 OnHead(const Vec3& inDirection, float inRadius) {
  const Vec3 d = glm::normalize(inDirection);
  const float yaw = std::atan2(d.x, d.z);
  const float pitch = -std::asin(std::clamp(d.y, -1.0f, 1.0f));
  return glm::translate(Mat4(1.0f), d * inRadius) * glm::rotate(Mat4(1.0f), yaw, Vec3(0, 1, 0)) *
         glm::rotate(Mat4(1.0f), pitch, Vec3(1, 0, 0));
}

// A flat-backed dome facing +z: rx wide, ry tall, depth deep.
void Dome(MeshData& m, const Mat4& inPlace, float inRx, float inRy, float inDepth, const Color& inColor) {
  MeshData dome;
  MeshBuilder(dome).Lathe({{0, 0}, {1.0f, 0}, {0.8f, 0.6f}, {0, 1.0f}}, 10, inColor);
  // Built along +y with radius 1: lay it along +z and size it.
  m.Append(dome, inPlace * glm::scale(Mat4(1.0f), Vec3(inRx, inRy, inDepth)) * Rotation(90.0f, Vec3(1, 0, 0)));
}

// A crown: a band of radius 0.5 and 0.3 tall on y = 0 with five points around its rim.
void BuildCrown(MeshData& m) {
  MeshBuilder(m).Lathe({{0, 0}, {0.5f, 0}, {0.5f, 0.3f}, {0.42f, 0.3f}, {0.42f, 0.05f}, {0, 0.05f}}, 15);
  MeshData point;
  MeshBuilder(point).Lathe({{0, 0}, {0.13f, 0}, {0, 0.32f}}, 5);
  for (int k = 0; k < 5; ++k) {
    const float a = 2.0f * kPi * static_cast<float>(k) / 5.0f;
    m.Append(point, glm::translate(Mat4(1.0f), Vec3(0.4f * std::sin(a), 0.26f, 0.4f * std::cos(a))));
  }
}

// A cape hanging from a collar at the origin: 1 long down -y, 0.6 wide at the top and 1
// at the hem, rounded about the back (-z) and flaring out behind as it falls.
void BuildCape(MeshData& m) {
  MeshBuilder b(m);
  const int across = 6, down = 4;
  const float thickness = 0.03f;
  auto at = [](int i, int j) {
    const float u = static_cast<float>(i) / across * 2.0f - 1.0f;  // -1..1 across
    const float t = static_cast<float>(j) / down;                   // 0 at the collar, 1 at the hem
    const float half = 0.3f + 0.2f * t;
    return Vec3(u * half, -t, -0.12f * (1.0f - u * u) - 0.22f * t * t);
  };
  // The two sides lie half the thickness off the sheet along its normal at each corner
  // (shared by the quads that meet there, so the sides close without cracks).
  auto side = [&](int i, int j, float inSign) {
    const Vec3 n = glm::normalize(glm::cross(at(i + 1, j) - at(i - 1, j), at(i, j + 1) - at(i, j - 1)));
    return at(i, j) + n * (0.5f * thickness * inSign);
  };
  for (int j = 0; j < down; ++j) {
    for (int i = 0; i < across; ++i) {
      const Vec3 back = glm::cross(at(i + 1, j) - at(i, j), at(i, j + 1) - at(i, j));  // away from the wearer
      for (float sign : {1.0f, -1.0f}) {
        b.Quad(side(i, j, sign), side(i + 1, j, sign), side(i + 1, j + 1, sign), side(i, j + 1, sign), back * sign);
      }
    }
  }
}

void BuildFace(MeshData& m) {
  for (float side : {-1.0f, 1.0f}) {
    const Vec3 eye(0.34f * side, 0.1f, 0.94f);
    Dome(m, OnHead(eye, 0.49f), 0.075f, 0.105f, 0.05f, kEyeColor);
    Dome(m, OnHead(eye + Vec3(0.035f * side + 0.02f, 0.06f, 0.0f), 0.535f), 0.026f, 0.026f, 0.012f, kGlintColor);
    Dome(m, OnHead(Vec3(0.52f * side, -0.14f, 0.84f), 0.485f), 0.085f, 0.05f, 0.02f, kBlushColor);
  }
  // The smile: a band along a shallow arc below the eyes, pushed out onto the sphere.
  MeshBuilder b(m);
  const int steps = 8;
  auto onSphere = [](float x, float y) {
    const float r = 0.505f;
    return Vec3(x, y, std::sqrt(std::max(0.0f, r * r - x * x - y * y)));
  };
  for (int i = 0; i < steps; ++i) {
    const float t0 = -1.0f + 2.0f * static_cast<float>(i) / steps;
    const float t1 = -1.0f + 2.0f * static_cast<float>(i + 1) / steps;
    auto y = [](float t) { return -0.17f + 0.06f * t * t; };
    const float w0 = 0.022f * (1.0f - 0.35f * t0 * t0), w1 = 0.022f * (1.0f - 0.35f * t1 * t1);
    const Vec3 a = onSphere(0.13f * t0, y(t0) - w0), b0 = onSphere(0.13f * t1, y(t1) - w1);
    const Vec3 c = onSphere(0.13f * t1, y(t1) + w1), d = onSphere(0.13f * t0, y(t0) + w0);
    b.Quad(a, b0, c, d, (a + c) * 0.5f, kMouthColor);
  }
}

}  // namespace

void GameMeshes::Register() {
  MeshLibrary::Register("mask_oval", BuildMaskOval, "mask_oval_far", kMaskFarDistance);
  MeshLibrary::Register("mask_cateye", BuildMaskCatEye, "mask_cateye_far", kMaskFarDistance);
  MeshLibrary::Register("mask_diamond", BuildMaskDiamond, "mask_diamond_far", kMaskFarDistance);
  MeshLibrary::Register("plume", BuildPlume);
  MeshLibrary::Register("arch", BuildArch);
  MeshLibrary::Register("coin", BuildCoin);
  MeshLibrary::Register("spinner", BuildSpinner);
  MeshLibrary::Register("face", BuildFace);
  MeshLibrary::Register("crown", BuildCrown);
  MeshLibrary::Register("cape", BuildCape);
  MeshLibrary::Register("mask_oval_far", BuildMaskOvalFar);
  MeshLibrary::Register("mask_cateye_far", BuildMaskCatEyeFar);
  MeshLibrary::Register("mask_diamond_far", BuildMaskDiamondFar);
}

}  // namespace rs
