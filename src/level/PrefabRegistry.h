// Builders of the kinds of object that level files place ("item", "coin", "gate_paint",
// "finish", scenery kinds such as "tree" or "windmill"). A builder makes a fresh object
// tree under a parent, at the parent's origin, from the object's settings in the level
// file; the level builder then names it and puts it on the path.
//
// Each kind also says which settings it accepts (name, type, range, allowed words), so the
// level validator can check a file completely without building anything, and how far
// along the path the object reaches (the finish needs room before the path ends).
//
// Subsystems register their builders when the game scene is set up (no static
// registration: a static library would drop it): the level subsystem the scenery kinds,
// the player subsystem the gameplay kinds, the controls the free-roam zone. A registration
// that brings no field list keeps the fields, the description, the road flag and the extent
// already known for the kind, so a builder can be replaced and the level files stay valid.
//
// Lifetime: `Get()` is the game's registry and lives for the run; builders are called only
// on the main thread.
#pragma once

#include <functional>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "level/PrefabParams.h"
#include "platform/base/Math.h"
#include "platform/scene/Scene.h"

namespace rs {

class PrefabRegistry {
 public:
  using Builder = std::function<GameObject*(Scene& ioScene, GameObject* inParent, const PrefabParams& inParams)>;
  // How far along the path (path units, from the object's own distance) an object reaches.
  using Extent = std::function<float(const PrefabParams& inParams)>;

  // One setting a kind accepts in a level file:
  //   FieldSpec("isBlue", FieldSpec::Type::Bool)
  //   FieldSpec("maskPoints", FieldSpec::Type::Integer, true).Range(1, 400)
  struct FieldSpec {
    enum class Type { Bool, Number, Integer, String, Vector3, Color, NumberList };
    FieldSpec() = default;
    FieldSpec(std::string inName, Type inType, bool inRequired = false)
        : name(std::move(inName)), type(inType), required(inRequired) {}
    // The same field with a closed range (Number, Integer) or a list of allowed words (String).
    FieldSpec Range(double inMin, double inMax = std::numeric_limits<double>::infinity()) const {
      FieldSpec f = *this;
      f.min = inMin;
      f.max = inMax;
      return f;
    }
    FieldSpec Choices(std::vector<std::string> inWords) const {
      FieldSpec f = *this;
      f.choices = std::move(inWords);
      return f;
    }

    std::string name;
    Type type = Type::Number;
    bool required = false;
    double min = -std::numeric_limits<double>::infinity();
    double max = std::numeric_limits<double>::infinity();
    std::vector<std::string> choices;  // empty: any text
  };

  struct Kind {
    Builder build;
    std::vector<FieldSpec> fields;
    std::string description;
    // A gameplay object that stands on the road: it must lie within the road's width and
    // before the finish, and is not allowed in an environment.
    bool onRoad = false;
    // Path units the object needs from its distance on (null: 0).
    Extent extent;
  };

  // The engine context's registry (made with the context, empty until the game registers).
  static PrefabRegistry& Get();
  // Registers a kind, or replaces it (see the note on field lists above).
  void Register(const std::string& inKind, Kind inSpec);
  bool Has(std::string_view inKind) const { return kinds_.find(inKind) != kinds_.end(); }
  const Kind* Find(std::string_view inKind) const;
  // The kind's builder run under inParent; null for an unknown kind.
  GameObject* Build(std::string_view inKind, Scene& ioScene, GameObject* inParent, const PrefabParams& inParams) const;
  // The kind's extent for these settings (0 for unknown kinds and kinds without one).
  float ExtentOf(std::string_view inKind, const PrefabParams& inParams) const;
  // Kind names in alphabetical order.
  std::vector<std::string> KindNames() const;
  bool empty() const { return kinds_.empty(); }
  void Clear() { kinds_.clear(); }

 private:
  std::map<std::string, Kind, std::less<>> kinds_;
};

}  // namespace rs
