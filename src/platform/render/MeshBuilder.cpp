/*
 * Builds indexed triangles into a MeshData, merging corners that agree in position, colour and uv.
 * Box and Lathe cut their shapes into quads, Quad into triangles, and Tri fixes the winding and
 * hands each corner to Vertex. There the normals of the faces meeting at a corner are summed; the
 * destructor scales the sums to unit length, so the normals are ready only once the builder is
 * gone.
 */
#include "platform/render/MeshBuilder.h"

#include <cmath>
#include <utility>

namespace rs {

namespace {
constexpr float kPi = 3.14159265358979f;
}  // namespace

// Vertices already in the mesh lie before first_; they are neither merged with nor renormalised.
MeshBuilder::MeshBuilder(MeshData& ioMesh, UvFn inUv) : mesh_(ioMesh), uv_(inUv), first_(ioMesh.positions.size()) {}

MeshBuilder::~MeshBuilder() {
  for (size_t i = first_; i < mesh_.normals.size(); ++i) {
    const float len = glm::length(mesh_.normals[i]);
    // Faces pointing opposite ways can cancel to a zero sum; the first face's normal then stands
    // in. firstFace_ runs parallel to the vertices from first_ on, so nothing else may add
    // vertices while the builder lives.
    mesh_.normals[i] = len > 1e-12f ? mesh_.normals[i] / len : firstFace_[i - first_];
  }
}

Vec2 MeshBuilder::FaceUv(const Vec3& p, const Vec3& n) {
  const Vec3 a = glm::abs(n);
  // Projects along the normal's largest axis, y winning ties, then x. On a unit box's top, the
  // point (0.5, 0.5, -0.5) gets uv (1, 0).
  if (a.y >= a.x && a.y >= a.z) return {p.x + 0.5f, p.z + 0.5f};
  if (a.x >= a.z) return {p.z + 0.5f, p.y + 0.5f};
  return {p.x + 0.5f, p.y + 0.5f};
}

void MeshBuilder::Tri(Vec3 a, Vec3 b, Vec3 c, const Vec3& inHint, const Color& inColor) {
  // Left unnormalised: its length is twice the triangle's area, so larger faces weigh more in a
  // shared normal.
  Vec3 n = glm::cross(b - a, c - a);
  const float len = glm::length(n);
  if (len < 1e-9f) return;  // degenerate (a pole of a lathe, a zero-width tip)
  // Only the side inHint points to matters, not its length. Swapping two corners reverses the
  // winding, and n flips to match.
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

void MeshBuilder::Quad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec3& inHint,
                       const Color& inColor) {
  // The corners must follow the outline, as the split runs from a to c.
  Tri(a, b, c, inHint, inColor);
  Tri(a, c, d, inHint, inColor);
}

void MeshBuilder::Lathe(const std::vector<Vec2>& inProfile, int inSegments, const Color& inColor) {
  for (size_t i = 0; i + 1 < inProfile.size(); ++i) {
    const Vec2 p = inProfile[i];
    const Vec2 q = inProfile[i + 1];
    // The profile must run from bottom to top along the outside: the edge (0.5, -0.5) to (0.5,
    // 0.5) gives (1, 0), away from the axis.
    const Vec2 outward2d(q.y - p.y, -(q.x - p.x));  // right-hand normal of the profile edge
    for (int s = 0; s < inSegments; ++s) {
      const float a0 = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(inSegments);
      const float a1 = 2.0f * kPi * static_cast<float>(s + 1) / static_cast<float>(inSegments);
      const float am = 0.5f * (a0 + a1);
      auto at = [](const Vec2& r, float ang) { return Vec3(r.x * std::cos(ang), r.y, r.x * std::sin(ang)); };
      const Vec3 hint(outward2d.x * std::cos(am), outward2d.y, outward2d.x * std::sin(am));
      // Where the profile touches the axis two corners coincide, and Tri drops the empty triangle.
      Quad(at(p, a0), at(q, a0), at(q, a1), at(p, a1), hint, inColor);
    }
  }
}

void MeshBuilder::Box(const Vec3& inCenter, const Vec3& inSize, const Color& inColor) {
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

uint32_t MeshBuilder::Vertex(const Vec3& inPosition, const Vec3& inAreaNormal, const Vec3& inUnitNormal, const Color& inColor) {
  const Vec2 uv = uv_(inPosition, inUnitNormal);
  auto q = [](float v, float scale) { return static_cast<long long>(std::llround(static_cast<double>(v) * scale)); };
  // Rounding to a grid (0.5 becomes 50000) lets corners with tiny float differences meet, such as
  // a lathe's seam at angles 0 and 2 pi.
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

}  // namespace rs
