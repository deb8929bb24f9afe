/*
 * Supplies the shared materials and colours by fixed name. Each material request goes through Get
 * to the MaterialLibrary, where the name decides which material comes back and the colour and
 * shading count only when it is new. Look numbers are clamped and then index parallel tables.
 */
#include "player/PlayerLooks.h"

#include <algorithm>
#include <iterator>

namespace rs {

namespace {
using Shading = Material::Shading;

// The four look tables share one index, so a change of order in one must be made in all.
constexpr Color kLookColors[] = {{0.97f, 0.97f, 0.99f, 1.0f}, {0.40f, 0.62f, 1.0f, 1.0f}, {1.0f, 0.52f, 0.76f, 1.0f}};
constexpr Color kFeatherColors[] = {{1.0f, 0.92f, 0.60f, 1.0f}, {0.62f, 0.86f, 1.0f, 1.0f}, {1.0f, 0.74f, 0.88f, 1.0f}};
constexpr const char* kMaskNames[] = {"mask_white", "mask_blue", "mask_pink"};
constexpr const char* kFeatherNames[] = {"feather_white", "feather_blue", "feather_pink"};
constexpr Color kFigureColors[] = {{0.96f, 0.55f, 0.52f, 1.0f}, {0.56f, 0.86f, 0.74f, 1.0f},
                                   {0.58f, 0.74f, 0.98f, 1.0f}, {0.99f, 0.88f, 0.50f, 1.0f},
                                   {0.78f, 0.66f, 0.95f, 1.0f}, {1.0f, 0.74f, 0.58f, 1.0f}};

// Keeps table reads in range: -1 becomes 0 and 7 becomes 2.
int ClampLook(int inLook) { return std::clamp(inLook, 0, 2); }
}  // namespace

Material* PlayerLooks::Get(const char* inName, Color inColor, Material::Shading inShading) {
  return MaterialLibrary::Get().GetOrCreate(inName, inColor, inShading);
}

Material* PlayerLooks::MaskMaterial(int inLook) {
  const int l = ClampLook(inLook);
  return Get(kMaskNames[l], kLookColors[l]);
}

Material* PlayerLooks::FeatherMaterial(int inLook) {
  const int l = ClampLook(inLook);
  return Get(kFeatherNames[l], kFeatherColors[l]);
}

Color PlayerLooks::LookColor(int inLook) { return kLookColors[ClampLook(inLook)]; }

std::array<Material*, 4> PlayerLooks::ShimmerMaterials() {
  const Color blue = kLookColors[1];
  const Color pink = kLookColors[2];
  // The gem tints are lifted a tenth of the way to white, so blue's red channel goes from 0.40 to
  // 0.46, while the dominant channel is set to full.
  const Color blueGem(blue.r * 0.9f + 0.1f, blue.g * 0.9f + 0.1f, 1.0f, 1.0f);
  const Color pinkGem(1.0f, pink.g * 0.9f + 0.1f, pink.b * 0.9f + 0.1f, 1.0f);
  return {Get("mask_blue_shimmer", blue, Shading::Shimmer), Get("mask_pink_shimmer", pink, Shading::Shimmer),
          Get("mask_blue_diamond_shimmer", blueGem, Shading::Shimmer),
          Get("mask_pink_diamond_shimmer", pinkGem, Shading::Shimmer)};
}

Material* PlayerLooks::HazardRed() { return Get("hazard_red", Color(0.90f, 0.22f, 0.20f, 1)); }
Material* PlayerLooks::HazardOrange() { return Get("hazard_orange", Color(1.0f, 0.58f, 0.18f, 1)); }
Material* PlayerLooks::HazardDark() { return Get("hazard_dark", Color(0.30f, 0.28f, 0.34f, 1)); }

Material* PlayerLooks::FaceMaterial() { return Get("face_paint", Color(1.0f, 1.0f, 1.0f, 1)); }

Color PlayerLooks::FigureColor(int inIndex) {
  const size_t n = std::size(kFigureColors);
  // Wraps round the table, so index 7 gives colour 1. Negatives become 0 first, as the cast would
  // turn them into huge values.
  return kFigureColors[static_cast<size_t>(inIndex < 0 ? 0 : inIndex) % n];
}

void PlayerLooks::CreateMaterials() {
  for (int l = 0; l < 3; ++l) {
    MaskMaterial(l);
    FeatherMaterial(l);
  }
  ShimmerMaterials();
  HazardRed();
  HazardOrange();
  HazardDark();
  FaceMaterial();
}

}  // namespace rs
