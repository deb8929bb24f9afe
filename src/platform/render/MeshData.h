// Plain triangle geometry on the CPU: what procedural builders produce and renderers upload.
//
// Guarantees
// - `positions`, `normals`, `colors` and `uvs` are parallel arrays, one entry per vertex
//   (`IsValid` checks it); `indices` lists triangles, three entries each.
// - Front faces: for a triangle (a, b, c) the vector cross(b - a, c - a) points along the
//   face's outward normal. Builders keep to this so a renderer can cull back faces.
// - `Append` keeps that rule under mirroring transforms (negative determinant) by swapping
//   the winding of the appended triangles.
//
// Units are those of the space the data lives in (world units for the meshes of this game).
// A MeshData is a value: copy it, move it, keep it as long as you like.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/Math.h"

namespace rs {

class MeshData {
 public:
  std::vector<Vec3> positions;     // vertex positions
  std::vector<Vec3> normals;       // unit vertex normals
  std::vector<Color> colors;       // RGBA per vertex, multiplied with the material colour
  std::vector<Vec2> uvs;           // texture coordinates
  std::vector<uint32_t> indices;   // triangle list into the vertex arrays

  int vertexCount() const { return static_cast<int>(positions.size()); }
  int triangleCount() const { return static_cast<int>(indices.size() / 3); }
  bool empty() const { return positions.empty(); }

  // Empties every array but keeps their capacity, so a rebuild allocates nothing new.
  void Clear();
  void Reserve(int inVertices, int inIndices);

  // Adds one vertex and returns its index.
  uint32_t AddVertex(const Vec3& inPosition, const Vec3& inNormal, const Color& inColor, const Vec2& inUv = Vec2(0.0f));
  void AddTriangle(uint32_t a, uint32_t b, uint32_t c);
  // Adds a flat quad a-b-c-d (a loop around its edge) as four new vertices with one normal
  // and colour, wound so that its front face looks along inNormal whichever way the loop
  // runs. uv of the corners: (0,0), (1,0), (1,1), (0,1) unless given.
  void AddQuad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec3& inNormal, const Color& inColor);
  void AddQuad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec3& inNormal, const Color& inColor,
               const Vec2& inUvA, const Vec2& inUvB, const Vec2& inUvC, const Vec2& inUvD);

  // Adds every vertex and triangle of inOther, positions transformed by inTransform,
  // normals by its inverse transpose (renormalised). Missing per-vertex arrays of inOther
  // are filled with defaults (normal +y, white, uv 0) so this mesh stays valid.
  void Append(const MeshData& inOther, const Mat4& inTransform = Mat4(1.0f));

  // Parallel arrays of equal length, a whole number of triangles, every index in range.
  bool IsValid() const;
};

}  // namespace rs
