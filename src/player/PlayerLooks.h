// The shared materials and colours of the player's world: the masks in their three looks
// (white, blue, pink), their four shimmer materials, the feather plumes, the hazards and
// the finish figures. Materials are created once in the MaterialLibrary and live for the
// run, so every item shares them (one draw batch per look).
#pragma once

#include <array>

#include "platform/render/Material.h"

namespace rs {

class PlayerLooks {
 public:
  // Height of a loose item's mask above its root, world units.
  static constexpr float kItemMaskHeight = 0.7f;

  // Creates every material below (idempotent).
  static void CreateMaterials();
  // The named material, created with that colour and shading if new.
  static Material* Get(const char* inName, Color inColor, Material::Shading inShading = Material::Shading::Lit);

  // Look 0 white ("mask_white"), 1 blue ("mask_blue"), 2 pink ("mask_pink").
  static Material* MaskMaterial(int inLook);
  static Material* FeatherMaterial(int inLook);
  static Color LookColor(int inLook);
  // The four shimmer materials in the order items index them: blue and pink on the plain
  // shapes, then blue and pink on the diamond.
  static std::array<Material*, 4> ShimmerMaterials();

  static Material* HazardRed();
  static Material* HazardOrange();
  static Material* HazardDark();
  static Color FigureColor(int inIndex);
  // White, for the vertex-coloured faces of the runner and the figures ("face_paint").
  static Material* FaceMaterial();
};

}  // namespace rs
