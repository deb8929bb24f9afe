// Materials: how a surface looks, shared by every renderer that uses it.
//
// A `Material` is a named set of properties read by the renderer each frame:
// - `color`, also reachable as the colour property "_BaseColor" (or "_Color"): multiplied
//   with the mesh's vertex colours. RGBA 0..1; alpha matters for Translucent only.
// - further named colours, e.g. "_HeightFogColor" (a haze over the low parts of lit
//   objects; alpha = strength), "_SkyTop" / "_SkyBottom" (sky materials), "_EmissionColor".
// - named floats, e.g. "_Glossiness" (0..1 highlight) for the look of lit surfaces.
// - texture offsets by texture property, "_BaseMap" being the one the renderer applies to
//   `baseMap` (uv + offset, in texture units: 1 = one whole texture width).
// - a `Shading` kind: Lit (flat-shaded, warm key light, cool ambient, fog), Unlit (colour
//   only, fog), Shimmer (lit plus a moving sparkle highlight), Translucent (blended, drawn
//   after opaque surfaces, back to front).
//
// Materials are shared: changing one changes every object that uses it, which is what a
// theme or a scrolling texture wants. Per-object colours go through a
// `MaterialPropertyBlock` set on the renderer instead, so objects keep sharing one material
// (and one batch when drawn).
//
// Lifetime: materials live in the `MaterialLibrary` for the whole run and never move, so
// raw `Material*` held by renderers and components stay valid. Property lookups are a
// short linear search over names; setting an existing property allocates nothing.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/base/Math.h"

namespace rs {

class Material {
 public:
  enum class Shading { Lit, Unlit, Shimmer, Translucent };

  explicit Material(std::string inName, Color inColor = Color(), Shading inShading = Shading::Lit)
      : name(std::move(inName)), color(inColor), shading(inShading) {}

  std::string name;
  Color color;  // the main colour, "_BaseColor"
  Shading shading = Shading::Lit;
  std::string baseMap;  // name of a registered image (Canvas2D) to texture with; "" none

  // Colour properties by name; "_BaseColor" and "_Color" read and write `color`.
  void SetColor(std::string_view inProperty, const Color& inColor);
  // The named colour, or inFallback when the material has no such property.
  Color GetColor(std::string_view inProperty, const Color& inFallback = Color(0, 0, 0, 0)) const;
  bool HasColor(std::string_view inProperty) const;

  void SetFloat(std::string_view inProperty, float inValue);
  float GetFloat(std::string_view inProperty, float inFallback = 0.0f) const;

  // Texture offset of a texture property ("_BaseMap"), in texture units; (0, 0) until set.
  void SetTextureOffset(std::string_view inProperty, const Vec2& inOffset);
  Vec2 GetTextureOffset(std::string_view inProperty) const;

  static const char* ShadingName(Shading inShading);

 private:
  std::vector<std::pair<std::string, Color>> colors_;
  std::vector<std::pair<std::string, float>> floats_;
  std::vector<std::pair<std::string, Vec2>> offsets_;
};

// Per-renderer overrides of colour properties, applied on top of the shared material
// ("_BaseColor" replaces the material colour for that one renderer). A value type: the
// renderer keeps its own copy when the block is set.
class MaterialPropertyBlock {
 public:
  void SetColor(std::string_view inProperty, const Color& inColor);
  Color GetColor(std::string_view inProperty, const Color& inFallback = Color(0, 0, 0, 0)) const;
  bool HasColor(std::string_view inProperty) const;
  void SetFloat(std::string_view inProperty, float inValue);
  float GetFloat(std::string_view inProperty, float inFallback = 0.0f) const;
  bool HasFloat(std::string_view inProperty) const;
  bool isEmpty() const { return colors_.empty() && floats_.empty(); }
  void Clear();

 private:
  std::vector<std::pair<std::string, Color>> colors_;
  std::vector<std::pair<std::string, float>> floats_;
};

// The owner of every material, found or created by name. Names are unique.
class MaterialLibrary {
 public:
  // The engine context's library (the context owns it).
  static MaterialLibrary& Get();

  // The material of that name, or null.
  Material* Find(std::string_view inName);
  // The material of that name; created with inColor and inShading if it does not exist yet
  // (an existing material is returned unchanged).
  Material* GetOrCreate(std::string_view inName, const Color& inColor = Color(),
                        Material::Shading inShading = Material::Shading::Lit);
  // White, lit: what a renderer without a material is drawn with.
  Material* Default();
  int count() const { return static_cast<int>(materials_.size()); }
  void ForEach(const std::function<void(Material&)>& inVisit);

 private:
  std::deque<Material> materials_;  // deque: elements never move
};

}  // namespace rs
