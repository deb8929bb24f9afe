/*
 * Works out what a renderer is drawn with from its public fields and its property block. The
 * results are computed at each call and not cached, so a swapped mesh, material or block counts
 * from the next query.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/base/Assert.h"
#include "platform/base/FieldWriter.h"

namespace rs {

MeshRenderer::MeshRenderer(MeshId inMesh, Material* inMaterial) : mesh(inMesh), sharedMaterial(inMaterial) {
  RS_ASSERT(inMesh == kNoMesh || MeshLibrary::Get().Contains(inMesh), "MeshRenderer: the mesh id names no mesh of the library");
}

Color MeshRenderer::EffectiveColor() const {
  const Color base = sharedMaterial != nullptr ? sharedMaterial->color : Color(1, 1, 1, 1);
  // The inner lookup supplies the outer one's fallback, so "_BaseColor" wins over "_Color", and
  // the material colour comes last.
  return block_.GetColor("_BaseColor", block_.GetColor("_Color", base));
}

const Material& MeshRenderer::EffectiveMaterial() const {
  return sharedMaterial != nullptr ? *sharedMaterial : *MaterialLibrary::Get().Default();
}

bool MeshRenderer::ShouldDraw() const {
  // The library is asked again because mesh is a public field that may have changed since the
  // constructor's check.
  return visible && mesh != kNoMesh && isActiveAndEnabled() && MeshLibrary::Get().Contains(mesh);
}

void MeshRenderer::Describe(FieldWriter& ioOut) const {
  ioOut.Field("mesh", std::string_view(MeshLibrary::Get().Name(mesh)));
  ioOut.Field("sharedMaterial",
              sharedMaterial != nullptr ? std::string_view(sharedMaterial->name) : std::string_view());
  ioOut.Field("visible", visible);
  if (block_.HasColor("_BaseColor")) ioOut.Field("_BaseColor", block_.GetColor("_BaseColor"));
}

}  // namespace rs
