/*
 * Grows the mesh by appending: AddVertex pushes one entry to each of the four per-vertex arrays,
 * and AddTriangle stores three indices without checking them. AddQuad is built on both, while
 * Append pushes transformed vertices itself and shifts the copied indices past those already here.
 * Callers that fill the public arrays by hand can run IsValid afterwards.
 */
#include "platform/render/MeshData.h"

namespace rs {

void MeshData::Clear() {
  positions.clear();
  normals.clear();
  colors.clear();
  uvs.clear();
  indices.clear();
}

void MeshData::Reserve(int inVertices, int inIndices) {
  // Negative counts become 0 before the cast, since -1 as a size_t would be a huge request that
  // reserve refuses by throwing.
  const size_t v = inVertices > 0 ? static_cast<size_t>(inVertices) : 0;
  const size_t i = inIndices > 0 ? static_cast<size_t>(inIndices) : 0;
  positions.reserve(v);
  normals.reserve(v);
  colors.reserve(v);
  uvs.reserve(v);
  indices.reserve(i);
}

uint32_t MeshData::AddVertex(const Vec3& inPosition, const Vec3& inNormal, const Color& inColor, const Vec2& inUv) {
  // Taken before the pushes, so the first vertex gets index 0.
  const auto index = static_cast<uint32_t>(positions.size());
  positions.push_back(inPosition);
  normals.push_back(inNormal);
  colors.push_back(inColor);
  uvs.push_back(inUv);
  return index;
}

void MeshData::AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
  indices.push_back(a);
  indices.push_back(b);
  indices.push_back(c);
}

void MeshData::AddQuad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec3& inNormal,
                       const Color& inColor) {
  AddQuad(a, b, c, d, inNormal, inColor, Vec2(0, 0), Vec2(1, 0), Vec2(1, 1), Vec2(0, 1));
}

void MeshData::AddQuad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec3& inNormal,
                       const Color& inColor, const Vec2& inUvA, const Vec2& inUvB, const Vec2& inUvC,
                       const Vec2& inUvD) {
  const uint32_t ia = AddVertex(a, inNormal, inColor, inUvA);
  const uint32_t ib = AddVertex(b, inNormal, inColor, inUvB);
  const uint32_t ic = AddVertex(c, inNormal, inColor, inUvC);
  const uint32_t id = AddVertex(d, inNormal, inColor, inUvD);
  // The loop's own orientation, taken over both diagonals so a skinny quad still decides.
  const Vec3 loopNormal = glm::cross(c - a, d - b);
  // For a=(0,0,0), b=(1,0,0), c=(1,1,0), d=(0,1,0) the cross product is (0,0,2). With inNormal +z
  // the loop order is kept; with -z the last two corners of both triangles are swapped.
  if (glm::dot(loopNormal, inNormal) >= 0.0f) {
    AddTriangle(ia, ib, ic);
    AddTriangle(ia, ic, id);
  } else {
    AddTriangle(ia, ic, ib);
    AddTriangle(ia, id, ic);
  }
}

void MeshData::Append(const MeshData& inOther, const Mat4& inTransform) {
  // Appending a mesh to itself goes through a copy, so the source's sizes and contents stay fixed
  // while this mesh grows.
  if (&inOther == this) {
    const MeshData copy = inOther;
    Append(copy, inTransform);
    return;
  }
  const auto base = static_cast<uint32_t>(positions.size());
  const size_t n = inOther.positions.size();
  const glm::mat3 linear(inTransform);
  // Keeps normals perpendicular to their surface under uneven scaling: scaling x by 2 turns
  // (1,1,0) into (0.5,1,0) before it is renormalised.
  const glm::mat3 normalMatrix = glm::transpose(glm::inverse(linear));
  const bool mirrored = glm::determinant(linear) < 0.0f;

  // Reserve takes totals, not additions, hence the current sizes in both sums.
  Reserve(static_cast<int>(positions.size() + n), static_cast<int>(indices.size() + inOther.indices.size()));
  for (size_t i = 0; i < n; ++i) {
    positions.push_back(Vec3(inTransform * Vec4(inOther.positions[i], 1.0f)));
    Vec3 normal = i < inOther.normals.size() ? normalMatrix * inOther.normals[i] : Vec3(0, 1, 0);
    const float len = glm::length(normal);
    // A normal of length zero has no direction to keep, so it becomes +y instead of dividing by
    // zero.
    normals.push_back(len > 0.0f ? normal / len : Vec3(0, 1, 0));
    colors.push_back(i < inOther.colors.size() ? inOther.colors[i] : Color());
    uvs.push_back(i < inOther.uvs.size() ? inOther.uvs[i] : Vec2(0.0f));
  }
  // Integer division drops an incomplete last triangle, which keeps i + 2 in range: 8 indices give
  // 6.
  const size_t whole = inOther.indices.size() / 3 * 3;
  for (size_t i = 0; i < whole; i += 3) {
    const uint32_t a = base + inOther.indices[i];
    const uint32_t b = base + inOther.indices[i + 1];
    const uint32_t c = base + inOther.indices[i + 2];
    if (mirrored) {
      AddTriangle(a, c, b);
    } else {
      AddTriangle(a, b, c);
    }
  }
}

bool MeshData::IsValid() const {
  // An empty mesh passes, but with no vertices a single index is enough to fail.
  const size_t n = positions.size();
  if (normals.size() != n || colors.size() != n || uvs.size() != n) return false;
  if (indices.size() % 3 != 0) return false;
  for (uint32_t i : indices) {
    if (i >= n) return false;
  }
  return true;
}

}  // namespace rs
