/*
 * Backs materials and per-renderer property blocks with small vectors of name and value pairs, and
 * keeps the library that owns the materials. The setters go through SetValue, which overwrites or
 * appends, and the getters through FindValue, turning a missing entry into a fallback. A Material
 * routes its main colour to the public `color` field instead of the list. The library looks a name
 * up before creating it, so asking twice gives the same object.
 */
#include "platform/render/Material.h"

#include "platform/base/Context.h"

namespace rs {

namespace {

// Exact, case-sensitive match; both names stand for the one `color` field of a Material.
bool IsMainColor(std::string_view inProperty) { return inProperty == "_BaseColor" || inProperty == "_Color"; }

// The pointer aims into the vector, so a later insertion into the same list can leave it dangling;
// use it at once.
template <class T>
T* FindValue(std::vector<std::pair<std::string, T>>& ioList, std::string_view inName) {
  for (auto& [name, value] : ioList) {
    if (name == inName) return &value;
  }
  return nullptr;
}

template <class T>
const T* FindValue(const std::vector<std::pair<std::string, T>>& inList, std::string_view inName) {
  for (const auto& [name, value] : inList) {
    if (name == inName) return &value;
  }
  return nullptr;
}

// Searching before appending keeps each name in a list at most once.
template <class T>
void SetValue(std::vector<std::pair<std::string, T>>& ioList, std::string_view inName, const T& inValue) {
  if (T* v = FindValue(ioList, inName)) {
    *v = inValue;
  } else {
    ioList.emplace_back(std::string(inName), inValue);
  }
}

}  // namespace

// ---- Material -------------------------------------------------------------------------

void Material::SetColor(std::string_view inProperty, const Color& inColor) {
  // The main colour must not reach colors_, or a stored copy could disagree with `color` when that
  // is assigned directly.
  if (IsMainColor(inProperty)) {
    color = inColor;
    return;
  }
  SetValue(colors_, inProperty, inColor);
}

Color Material::GetColor(std::string_view inProperty, const Color& inFallback) const {
  // inFallback plays no part here, because the main colour exists even if nobody set it.
  if (IsMainColor(inProperty)) return color;
  const Color* c = FindValue(colors_, inProperty);
  return c != nullptr ? *c : inFallback;
}

bool Material::HasColor(std::string_view inProperty) const {
  return IsMainColor(inProperty) || FindValue(colors_, inProperty) != nullptr;
}

void Material::SetFloat(std::string_view inProperty, float inValue) { SetValue(floats_, inProperty, inValue); }

float Material::GetFloat(std::string_view inProperty, float inFallback) const {
  const float* f = FindValue(floats_, inProperty);
  return f != nullptr ? *f : inFallback;
}

void Material::SetTextureOffset(std::string_view inProperty, const Vec2& inOffset) {
  SetValue(offsets_, inProperty, inOffset);
}

Vec2 Material::GetTextureOffset(std::string_view inProperty) const {
  const Vec2* o = FindValue(offsets_, inProperty);
  return o != nullptr ? *o : Vec2(0.0f);
}

const char* Material::ShadingName(Shading inShading) {
  switch (inShading) {
    case Shading::Lit:
      return "Lit";
    case Shading::Unlit:
      return "Unlit";
    case Shading::Shimmer:
      return "Shimmer";
    case Shading::Translucent:
      return "Translucent";
  }
  return "Lit";
}

// ---- MaterialPropertyBlock --------------------------------------------------------------

void MaterialPropertyBlock::SetColor(std::string_view inProperty, const Color& inColor) {
  // There is no alias here, unlike in Material: "_BaseColor" and "_Color" are two separate
  // entries, and setting one leaves HasColor false for the other.
  SetValue(colors_, inProperty, inColor);
}

Color MaterialPropertyBlock::GetColor(std::string_view inProperty, const Color& inFallback) const {
  const Color* c = FindValue(colors_, inProperty);
  return c != nullptr ? *c : inFallback;
}

bool MaterialPropertyBlock::HasColor(std::string_view inProperty) const {
  return FindValue(colors_, inProperty) != nullptr;
}

void MaterialPropertyBlock::SetFloat(std::string_view inProperty, float inValue) {
  SetValue(floats_, inProperty, inValue);
}

float MaterialPropertyBlock::GetFloat(std::string_view inProperty, float inFallback) const {
  const float* f = FindValue(floats_, inProperty);
  return f != nullptr ? *f : inFallback;
}

bool MaterialPropertyBlock::HasFloat(std::string_view inProperty) const {
  return FindValue(floats_, inProperty) != nullptr;
}

void MaterialPropertyBlock::Clear() {
  colors_.clear();
  floats_.clear();
}

// ---- MaterialLibrary ------------------------------------------------------------------

MaterialLibrary& MaterialLibrary::Get() { return Context::Current().Get<MaterialLibrary>(); }

Material* MaterialLibrary::Find(std::string_view inName) {
  for (Material& m : materials_) {
    if (m.name == inName) return &m;
  }
  return nullptr;
}

Material* MaterialLibrary::GetOrCreate(std::string_view inName, const Color& inColor, Material::Shading inShading) {
  // An existing material wins, so inColor and inShading count only on the first request for a
  // name.
  if (Material* m = Find(inName)) return m;
  return &materials_.emplace_back(std::string(inName), inColor, inShading);
}

Material* MaterialLibrary::Default() { return GetOrCreate("Default", Color(1, 1, 1, 1), Material::Shading::Lit); }

// Visits in order of creation. inVisit must not create materials: growing the deque invalidates
// the iterators of this loop.
void MaterialLibrary::ForEach(const std::function<void(Material&)>& inVisit) {
  for (Material& m : materials_) inVisit(m);
}

}  // namespace rs
