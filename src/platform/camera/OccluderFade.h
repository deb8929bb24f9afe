// Keeps a piece of scenery out of the way of the camera: the meshes under this component's
// object fade out while the main camera's eye comes within `clearance` of their bounds, or
// while the sight line from the eye to the subject (the first object tagged `subjectTag`, at
// `subjectLift` above its origin) passes through their bounds grown by `sightMargin`; once
// clear, they fade back in. A camera that flies past an arch or under a banner never fills
// the picture with it, and a runner under one is never hidden behind it.
//
// Fading: translucent materials only lose alpha; an opaque mesh is drawn with a translucent
// twin of its material while it is not fully there (the twin shares name and colour, with
// "~faded" appended), and not drawn at all once gone. Fully back, every renderer has its own
// material, property block and visibility again.
//
// The eye is the main camera's position of the frame before (components update before the
// brain writes this frame's pose); the margins cover one frame of movement.
#pragma once

#include <string>
#include <vector>

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/scene/Scene.h"

namespace rs {

class MeshRenderer;

class OccluderFade : public Component {
 public:
  // World units around the bounds the eye may not come into.
  float clearance = 4.0f;
  // World units the bounds grow by for the sight line (starts the fade a little early).
  float sightMargin = 0.8f;
  // Seconds from fully there to gone, and back.
  float fadeTime = 0.1f;
  // The subject the view must keep: the first object with this tag.
  std::string subjectTag = "Player";
  float subjectLift = 1.0f;

  // 1 fully there, 0 gone.
  float alpha() const { return alpha_; }
  // The world bounds of the meshes under the object (as of the last Update).
  const MeshBounds& worldBounds() const { return bounds_; }
  // True while the eye or the sight line is in the way (as of the last Update).
  bool inTheWay() const { return inTheWay_; }

  // The world bounds of every mesh under inRoot, active or not.
  static MeshBounds BoundsOf(const GameObject& inRoot);
  // Whether the segment from inA to inB meets the box.
  static bool SegmentMeetsBox(const Vec3& inA, const Vec3& inB, const MeshBounds& inBox);
  // The distance from a point to the box (0 inside).
  static float DistanceToBox(const Vec3& inPoint, const MeshBounds& inBox);

  const char* TypeName() const override { return "OccluderFade"; }
  void Describe(FieldWriter& ioOut) const override;
  void Start() override;
  void Update() override;
  void OnDisable() override;

 private:
  struct Piece {
    Ref<MeshRenderer> renderer;
    Material* own = nullptr;
    Material* twin = nullptr;
    MaterialPropertyBlock block;
    MaterialPropertyBlock faded;
    Color color;
    bool visible = true;
  };
  void Apply();
  static void Grow(MeshBounds& ioBox, const MeshRenderer& inRenderer);
  std::vector<Piece> pieces_;
  ObjRef subject_;
  MeshBounds bounds_;
  float alpha_ = 1.0f;
  bool inTheWay_ = false;
  bool looked_ = false;  // the first Update has set the alpha without a fade
};

}  // namespace rs
