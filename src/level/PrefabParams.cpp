/*
 * Typed lookups over one map of named variants. Each getter finds the name and then asks the
 * variant for exactly its own type, with no conversion between types, so a stored number 1 read
 * through Bool gives the default. A caller that must tell a missing name from a value of another
 * type needs Has as well.
 */
#include "level/PrefabParams.h"

#include <cmath>

namespace rs {

bool PrefabParams::Bool(std::string_view inName, bool inDefault) const {
  // The map's transparent comparator (std::less<>) lets find take the string_view directly,
  // without building a std::string for the lookup.
  auto it = values_.find(inName);
  if (it == values_.end()) return inDefault;
  if (const bool* b = std::get_if<bool>(&it->second)) return *b;
  return inDefault;
}

float PrefabParams::Float(std::string_view inName, float inDefault) const {
  auto it = values_.find(inName);
  if (it == values_.end()) return inDefault;
  if (const double* d = std::get_if<double>(&it->second)) return static_cast<float>(*d);
  return inDefault;
}

int PrefabParams::Int(std::string_view inName, int inDefault) const {
  auto it = values_.find(inName);
  if (it == values_.end()) return inDefault;
  // Rounds to the nearest whole number, halves away from zero, where a plain cast would cut the
  // fraction off: 2.6 gives 3 and -2.5 gives -3.
  if (const double* d = std::get_if<double>(&it->second)) return static_cast<int>(std::lround(*d));
  return inDefault;
}

std::string PrefabParams::String(std::string_view inName, std::string_view inDefault) const {
  auto it = values_.find(inName);
  if (it == values_.end()) return std::string(inDefault);
  if (const std::string* s = std::get_if<std::string>(&it->second)) return *s;
  return std::string(inDefault);
}

Vec3 PrefabParams::Vector(std::string_view inName, Vec3 inDefault) const {
  auto it = values_.find(inName);
  if (it == values_.end()) return inDefault;
  if (const Vec3* v = std::get_if<Vec3>(&it->second)) return *v;
  return inDefault;
}

Color PrefabParams::ColorValue(std::string_view inName, Color inDefault) const {
  auto it = values_.find(inName);
  if (it == values_.end()) return inDefault;
  if (const Color* c = std::get_if<Color>(&it->second)) return *c;
  return inDefault;
}

// Takes no default: a missing name, a value of another type and a stored empty list all come back
// as an empty vector.
std::vector<double> PrefabParams::Numbers(std::string_view inName) const {
  auto it = values_.find(inName);
  if (it == values_.end()) return {};
  if (const auto* v = std::get_if<std::vector<double>>(&it->second)) return *v;
  return {};
}

}  // namespace rs
