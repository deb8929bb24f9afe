// Mesh handles and the library of meshes the renderer can draw.
//
// A `MeshId` is a small integer naming geometry held by the `MeshLibrary`; 0 (`kNoMesh`)
// names nothing and draws nothing. Ids are never reused, so a stale id reads as an empty
// mesh instead of someone else's geometry. `Version(id)` changes whenever the geometry
// under an id changes (`Replace`), which tells a GPU cache to upload it again.
//
// Built-in meshes are procedural, flat-shaded (every triangle has its own vertices and one
// normal, the low-poly look of the game), white unless noted (vertex colours multiply the
// material colour), front faces wound as `MeshData` documents. Sizes in world units:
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
//   "mask_oval"     the plain carnival mask: an oval about 1 wide and 0.54 tall with two eye
//                   holes, a brow dip and a nose notch, curved around the face, 0.04 thick;
//                   its front faces +z, the eyes lie at x = +-0.2
//   "mask_cateye"   rounded cat-eye mask with pointed upper tips and almond eyes, ~1.14 wide
//   "mask_diamond"  faceted diamond-cut mask with rhombus eyes, ~1.12 wide
//   "plume"         a fan of five feathers rising from the origin along +y (about 1 tall),
//                   curling back towards -z; meant to sit on top of a mask
//   "arch"          a gate frame: two posts and an elliptic arch; opening 6 wide (x = +-3)
//                   and 4.1 tall, outside 7 wide and 4.6 tall, 0.6 deep (z = +-0.3), feet
//                   at y = 0
//   "coin"          a flat disc of radius 0.5 facing +-z, 0.12 thick at the rim
//   "spinner"       a hazard bar 5 long along x (0.3 x 0.3 section) on a hub along z;
//                   vertex-coloured red and orange stripes (use a white material)
//   "mask_*_far"    the masks' distant versions (fewer edge points, eye holes without
//                   walls), drawn automatically from 28 world units away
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

  // The built-in mesh of that name (built on first use), or kNoMesh for an unknown name.
  MeshId Builtin(std::string_view inName);
  // A simpler mesh to draw instead when the object is at least inDistance world units from
  // the camera (kNoMesh removes it). The masks have one built in ("<name>_far", from 28).
  void SetLod(MeshId inMesh, MeshId inFar, float inDistance);
  // The mesh to draw for an object inDistance world units away: inMesh or its distant version.
  MeshId Lod(MeshId inMesh, float inDistance) const;

  // The first mesh with that name (built-in or added), or kNoMesh.
  MeshId Find(std::string_view inName) const;
  static const std::vector<std::string_view>& BuiltinNames();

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
  };
  const Entry* Lookup(MeshId inId) const;
  std::vector<Entry> entries_;  // index = id - 1
  uint64_t nextVersion_ = 1;
};

}  // namespace rs
