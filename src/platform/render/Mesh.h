// Mesh handles and the library of meshes the renderer can draw.
//
// A `MeshId` is a small integer naming geometry held by the `MeshLibrary`; 0 (`kNoMesh`)
// names nothing and draws nothing. Ids are never reused, so a stale id reads as an empty
// mesh instead of someone else's geometry. `Version(id)` changes whenever the geometry
// under an id changes (`Replace`), which tells a GPU cache to upload it again. Versions are
// unique in the whole process, not only in one library: a renderer that outlives the
// library it drew from (each engine context has its own) never takes a new library's mesh
// for the old one it holds under the same id.
//
// Built-in meshes are made by code on first use: the engine's primitives below, and the
// meshes a game registers by name (`Register`) while it sets up, before it builds anything
// that shows them. The primitives are flat-shaded (every triangle has its own vertices and
// one normal, the low-poly look of the game), white (vertex colours multiply the material
// colour), front faces wound as `MeshData` documents (see MeshBuilder). Sizes in world
// units:
//
//   "box"           1 x 1 x 1, centred on the origin
//   "cylinder"      radius 0.5, height 1 along y, centred; 16 sides
//   "cone"          base radius 0.5 at y = -0.5, apex at y = +0.5; 16 sides
//   "sphere"        radius 0.5, an icosphere of 80 faces
//   "capsule"       radius 0.5, height 2 along y (tips at y = +-1), centred
//   "diamond"       a cut gem 1 wide, 1 tall (culet at y = -0.5, table at y = +0.45); 8 facets
//   "plane"         1 x 1 in the xz plane at y = 0, facing +y
//   "quad"          1 x 1 in the xy plane at z = 0, facing -z (towards a camera looking
//                   down +z), uv (0,0) at the bottom-left: for icons and billboards
//
// Lifetime: the library lives for the whole run; `Data()` references stay valid until the
// id is replaced or removed. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/MeshData.h"

namespace rs {

using MeshId = int;
inline constexpr MeshId kNoMesh = 0;

// Axis-aligned bounds of a mesh in its own space (world units).
struct MeshBounds {
  Vec3 min{0.0f};
  Vec3 max{0.0f};
  Vec3 center() const { return (min + max) * 0.5f; }
  Vec3 size() const { return max - min; }
};

class MeshLibrary {
 public:
  // The engine context's library (the context owns it).
  static MeshLibrary& Get();

  // Takes geometry and returns its new id (never kNoMesh). The name is for dumps and Find.
  MeshId Add(MeshData inData, std::string inName = {});
  // New geometry under an existing id; bumps its version. False for unknown ids and for
  // built-in meshes (they are shared; add a copy instead).
  bool Replace(MeshId inId, MeshData inData);
  // Frees the geometry; the id then reads as an empty mesh. Built-in meshes stay.
  void Remove(MeshId inId);

  bool Contains(MeshId inId) const;
  // The geometry of an id; an empty mesh for kNoMesh, unknown or removed ids.
  const MeshData& Data(MeshId inId) const;
  const MeshBounds& Bounds(MeshId inId) const;
  const std::string& Name(MeshId inId) const;
  // Changes whenever the geometry under the id changes; 0 for ids without geometry.
  uint64_t Version(MeshId inId) const;

  // Makes a mesh's geometry into outData (which starts empty).
  using Build = void (*)(MeshData& outData);
  // Adds a built-in mesh under a new name. inFar names a built-in mesh drawn instead from
  // inFarDistance world units away (empty: none). False (and nothing changes) when the name
  // is taken, so registering the same set again is harmless.
  static bool Register(std::string_view inName, Build inBuild, std::string_view inFar = {}, float inFarDistance = 0.0f);
  // The built-in mesh of that name (built on first use, with its distant version if it has
  // one), or kNoMesh for an unknown name.
  MeshId Builtin(std::string_view inName);
  // A simpler mesh to draw instead when the object is at least inDistance world units from
  // the camera (kNoMesh removes it). With inPerScale the distance is for an object of scale
  // 1 and grows with the object's scale, so a mesh switches at the same size on screen
  // whatever its scale (a hill keeps its detail where a bush of the same mesh does not).
  void SetLod(MeshId inMesh, MeshId inFar, float inDistance, bool inPerScale = false);
  // The mesh to draw for an object inDistance world units away whose largest scale factor is
  // inScale: inMesh or its distant version.
  MeshId Lod(MeshId inMesh, float inDistance, float inScale = 1.0f) const;

  // The first mesh with that name (built-in or added), or kNoMesh.
  MeshId Find(std::string_view inName) const;
  // The names of the built-in meshes, primitives first, then in the order registered.
  static std::vector<std::string_view> BuiltinNames();

  // Builds a built-in mesh's geometry without registering it (for tools and tests).
  static bool BuildBuiltin(std::string_view inName, MeshData& outData);
  static MeshBounds ComputeBounds(const MeshData& inData);

 private:
  struct Entry {
    MeshData data;
    MeshBounds bounds;
    std::string name;
    uint64_t version = 0;
    bool alive = false;
    bool builtin = false;
    MeshId lod = kNoMesh;  // drawn instead from lodDistance on
    float lodDistance = 0.0f;
    bool lodPerScale = false;
  };
  const Entry* Lookup(MeshId inId) const;
  std::vector<Entry> entries_;  // index = id - 1
};

}  // namespace rs
