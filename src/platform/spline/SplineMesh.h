// The track's road, extruded along a path: a flat road ribbon with a raised kerb on each
// side.
//
// Cross-section, in the path's frame (x right, y up, world units), with h = roadWidth / 2,
// k = kerbWidth, H = kerbHeight, t = roadThickness:
//
//        ___                               ___
//   H   |   |                             |   |
//   0   |   |_____________________________|   |     road top on the path's centre line
//  -t   |_______________________________________|
//     -h-k -h                             h   h+k
//
// The road top lies exactly on the path, so whatever runs on the path runs on the road;
// the kerbs sit outside the road width, so a sideways clamp to `halfWidth()` keeps a
// runner on the road surface. The section is closed, with caps at both ends. Kerb
// blocks alternate `kerbColor` and `kerbAltColor` every segment. A `leadIn` lays straight
// road before the path's start, along its start direction (uv y negative there), so a
// camera that looks back past the start (a tall screen) still sees road.
//
// The mesh is in the LOCAL space of this component's object, ready to draw with the
// object's transform; it is rebuilt when bound, when the path changes (control points or
// transform) and when this object's world transform changes, and every rebuild bumps
// `version()` so a renderer knows to upload it again. Flat shading: each quad has one
// normal. uv: x across each face 0..1, y along the path in road widths.
//
// Cost: segments = ceil(length / segmentLength) + ceil(leadIn / segmentLength), 32 vertices
// each plus 24 for the caps.
// Curves tighter than radius h + k fold the inner edge; paths are drawn wider than that.
#pragma once

#include "platform/base/Math.h"
#include "platform/render/MeshData.h"
#include "platform/scene/Scene.h"
#include "platform/spline/SplinePath.h"

namespace rs {

class SplineMesh : public Component {
 public:
  Ref<SplinePath> path;
  float roadWidth = 6.0f;        // world units, kerb to kerb
  float kerbWidth = 0.4f;        // world units, each side
  float kerbHeight = 0.25f;      // world units above the road top
  float roadThickness = 0.2f;    // world units below the road top
  float segmentLength = 1.0f;    // world units of path per segment (at most); min 0.05
  float leadIn = 0.0f;           // world units of straight road before the path's start
  Color roadColor{0.80f, 0.78f, 0.86f, 1.0f};    // soft lavender grey
  Color kerbColor{0.96f, 0.49f, 0.47f, 1.0f};    // coral
  Color kerbAltColor{0.98f, 0.97f, 0.95f, 1.0f}; // warm white

  // Binds a path and rebuilds the mesh along it at once.
  void Bind(SplinePath* inPath);
  // Rebuilds now (an empty mesh without a path).
  void Rebuild();

  const MeshData& mesh() const { return mesh_; }
  // Counts rebuilds; 0 before the first one.
  int version() const { return version_; }
  // Half the road width: how far from the centre line a runner may go.
  float halfWidth() const { return roadWidth * 0.5f; }
  // Number of segments of the last rebuild, the lead-in's included.
  int segmentCount() const { return segments_; }

  void Start() override;
  void Update() override;
  void Describe(FieldWriter& ioOut) const override;

 private:
  MeshData mesh_;
  int version_ = 0;
  int segments_ = 0;
  Ref<SplinePath> builtPath_;  // what the mesh was built from
  int builtPathVersion_ = -1;
  Mat4 builtMatrix_{1.0f};
};

}  // namespace rs
