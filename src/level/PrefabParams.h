// The settings of one object that a level file places: named values of a few plain kinds,
// already checked by the level validator against what the object's kind accepts.
//
// A value object: builders read it while they build and keep nothing of it. Lookups are by
// name; a missing name or a value of another kind reads as the given default.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/base/Math.h"

namespace rs {

class PrefabParams {
 public:
  // Numbers (integers too) are doubles; vectors are three floats (world units or degrees),
  // colours RGBA 0..1.
  using Value = std::variant<bool, double, std::string, Vec3, Color, std::vector<double>>;

  void Set(std::string inName, Value inValue) { values_[std::move(inName)] = std::move(inValue); }
  bool Has(std::string_view inName) const { return values_.find(inName) != values_.end(); }
  bool empty() const { return values_.empty(); }
  bool Bool(std::string_view inName, bool inDefault = false) const;
  float Float(std::string_view inName, float inDefault = 0) const;
  int Int(std::string_view inName, int inDefault = 0) const;
  std::string String(std::string_view inName, std::string_view inDefault = {}) const;
  Vec3 Vector(std::string_view inName, Vec3 inDefault = Vec3(0.0f)) const;
  Color ColorValue(std::string_view inName, Color inDefault = Color()) const;
  std::vector<double> Numbers(std::string_view inName) const;
  const std::map<std::string, Value, std::less<>>& values() const { return values_; }

 private:
  std::map<std::string, Value, std::less<>> values_;
};

}  // namespace rs
