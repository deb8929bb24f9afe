// Builds low-poly indexed geometry into a MeshData: the tool the library's meshes are made
// with.
//
// Triangles are added with a hint (any vector on the outer side of the face), so builders
// only say which way a face looks, never which order its corners run. Corners with the same
// position, colour and uv are shared: the renderer shades every triangle flat from its own
// plane, so sharing costs nothing in the look and saves most of the vertex work. Vertex
// normals are the area-weighted average of the faces around a vertex (for tools and any
// smooth-shading user), filled in when the builder goes out of scope. Sizes in world
// units; colours default to white (vertex colours multiply the material colour).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "platform/render/MeshData.h"

namespace rs {

class MeshBuilder {
 public:
  using UvFn = Vec2 (*)(const Vec3& inPosition, const Vec3& inFaceNormal);
  // Adds to ioMesh (which must outlive the builder); inUv gives each corner its uv.
  explicit MeshBuilder(MeshData& ioMesh, UvFn inUv = &FrontUv);
  MeshBuilder(const MeshBuilder&) = delete;
  MeshBuilder& operator=(const MeshBuilder&) = delete;
  ~MeshBuilder();

  // uv projections: onto the xy plane, the xz plane, or along each face's main axis.
  static Vec2 FrontUv(const Vec3& p, const Vec3&) { return {p.x + 0.5f, p.y + 0.5f}; }
  static Vec2 TopUv(const Vec3& p, const Vec3&) { return {p.x + 0.5f, p.z + 0.5f}; }
  static Vec2 FaceUv(const Vec3& p, const Vec3& n);

  // A triangle facing the side inHint points to; degenerate triangles are dropped.
  void Tri(Vec3 a, Vec3 b, Vec3 c, const Vec3& inHint, const Color& inColor = Color(1, 1, 1, 1));
  // a-b-c-d is a loop around the quad's edge.
  void Quad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec3& inHint,
            const Color& inColor = Color(1, 1, 1, 1));
  // A solid of revolution about the y axis. The profile runs (radius, height) from the
  // bottom up along the outside; points with radius 0 are poles. Faces look outwards.
  void Lathe(const std::vector<Vec2>& inProfile, int inSegments, const Color& inColor = Color(1, 1, 1, 1));
  // An axis-aligned box of size inSize about inCenter.
  void Box(const Vec3& inCenter, const Vec3& inSize, const Color& inColor = Color(1, 1, 1, 1));

 private:
  uint32_t Vertex(const Vec3& inPosition, const Vec3& inAreaNormal, const Vec3& inUnitNormal, const Color& inColor);

  using Key = std::array<long long, 9>;
  MeshData& mesh_;
  UvFn uv_;
  size_t first_;
  std::map<Key, uint32_t> index_;
  std::vector<Vec3> firstFace_;  // fallback normal where faces around a vertex cancel out
};

}  // namespace rs
