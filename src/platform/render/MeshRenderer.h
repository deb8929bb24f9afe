// Draws a mesh with a shared material at its object's world pose.
//
// The renderer draws while it is enabled, its object is active in the hierarchy, `visible`
// is true and `mesh` names geometry. Without a material it is drawn with the library's
// white default. Renderers that share mesh and material are drawn together in one instanced
// batch whatever their property blocks say, so a long stack of items costs no extra draws.
//
// `sharedMaterial` is owned by the `MaterialLibrary` (raw pointer, lives for the run);
// swapping it (a shimmer gate does) changes only this renderer. A property block keeps
// per-renderer colours, e.g. "_BaseColor", without copying the material.
#pragma once

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/scene/Scene.h"

namespace rs {

class MeshRenderer : public Component {
 public:
  MeshRenderer() = default;
  // inMesh: kNoMesh or an id of the MeshLibrary.
  MeshRenderer(MeshId inMesh, Material* inMaterial);

  MeshId mesh = kNoMesh;
  Material* sharedMaterial = nullptr;
  bool visible = true;

  // Copies the block's values into this renderer (an empty block removes the overrides).
  void SetPropertyBlock(const MaterialPropertyBlock& inBlock) { block_ = inBlock; }
  // Copies this renderer's overrides out (empty if none were set).
  void GetPropertyBlock(MaterialPropertyBlock& outBlock) const { outBlock = block_; }
  const MaterialPropertyBlock& propertyBlock() const { return block_; }
  bool HasPropertyBlock() const { return !block_.isEmpty(); }

  // The colour the renderer is drawn with: the block's "_BaseColor" (or "_Color") if set,
  // else the material colour (white without a material).
  Color EffectiveColor() const;
  // The material it is drawn with: sharedMaterial, or the library's default.
  const Material& EffectiveMaterial() const;
  // True when this renderer contributes to a frame (see the header note).
  bool ShouldDraw() const;

  const char* TypeName() const override { return "MeshRenderer"; }
  void Describe(FieldWriter& ioOut) const override;

 private:
  MaterialPropertyBlock block_;
};

}  // namespace rs
