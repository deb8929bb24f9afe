// Builders of the kinds of object that level files place ("item", "coin", "gate_paint",
// "finish", scenery kinds ...). A builder makes a fresh object tree under a parent, at the
// parent's origin, from the object's settings in the level file; the loader then puts it
// on the path. Subsystems register their builders when the game scene is set up (no static
// registration: a static library would drop it).
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/Math.h"
#include "platform/Scene.h"

namespace rs {

// The settings of one placed object, as the level file gives them (already validated).
class PrefabParams {
 public:
  using Value = std::variant<bool, double, std::string, Vec3, Color, std::vector<double>>;
  void Set(std::string inName, Value inValue) { values_[std::move(inName)] = std::move(inValue); }
  bool Has(std::string_view inName) const { return values_.find(inName) != values_.end(); }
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

class PrefabRegistry {
 public:
  using Builder = std::function<GameObject*(Scene& ioScene, GameObject* inParent, const PrefabParams& inParams)>;
  // What a kind accepts in a level file, so the validator can check files without building.
  struct FieldSpec {
    std::string name;
    enum class Type { Bool, Number, Integer, String, Vector3, Color, NumberList } type = Type::Number;
    bool required = false;
  };
  struct Kind {
    Builder build;
    std::vector<FieldSpec> fields;
    std::string description;
  };

  static PrefabRegistry& Get();
  // Registers or replaces the builder of a kind.
  void Register(const std::string& inKind, Kind inSpec);
  bool Has(std::string_view inKind) const { return kinds_.find(inKind) != kinds_.end(); }
  const Kind* Find(std::string_view inKind) const;
  GameObject* Build(std::string_view inKind, Scene& ioScene, GameObject* inParent, const PrefabParams& inParams) const;
  std::vector<std::string> KindNames() const;
  void Clear() { kinds_.clear(); }

 private:
  std::map<std::string, Kind, std::less<>> kinds_;
};

}  // namespace rs
