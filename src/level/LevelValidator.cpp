#include "level/LevelValidator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>

#include "level/SceneryAnimators.h"

namespace rs {

namespace {

using json = nlohmann::json;
using Field = PrefabRegistry::FieldSpec;
using Type = Field::Type;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr int kMaxCount = 500;  // copies of one entry; more is surely a typo

// ---- text helpers ---------------------------------------------------------------------

std::string Num(double inValue) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", inValue);
  return buf;
}

std::string Escape(std::string_view inKey) {
  std::string s;
  for (char c : inKey) {
    if (c == '~') {
      s += "~0";
    } else if (c == '/') {
      s += "~1";
    } else {
      s += c;
    }
  }
  return s;
}

std::string Child(const std::string& inPointer, std::string_view inKey) { return inPointer + "/" + Escape(inKey); }
std::string Child(const std::string& inPointer, size_t inIndex) { return inPointer + "/" + std::to_string(inIndex); }

// A short rendering of a value for "found ...".
std::string Show(const json& inValue) {
  std::string s;
  switch (inValue.type()) {
    case json::value_t::object: return "an object";
    case json::value_t::array: s = inValue.dump(); break;
    case json::value_t::null: return "null";
    default: s = inValue.dump(); break;
  }
  if (s.size() > 48) s = s.substr(0, 45) + "...";
  return s;
}

std::string Join(const std::vector<std::string>& inWords) {
  std::string s;
  for (size_t i = 0; i < inWords.size(); ++i) {
    if (i > 0) s += ", ";
    s += inWords[i];
  }
  return s;
}

std::string RangeText(const char* inWhat, double inMin, double inMax) {
  std::string s = inWhat;
  if (inMin > -kInf && inMax < kInf) return s + " from " + Num(inMin) + " to " + Num(inMax);
  if (inMin > -kInf) return s + " of " + Num(inMin) + " or more";
  if (inMax < kInf) return s + " of " + Num(inMax) + " or less";
  return s;
}

std::string StemOf(const std::string& inFile) { return std::filesystem::path(inFile).stem().string(); }

// ---- the checker ------------------------------------------------------------------------

// Collects the problems of one file and reads typed values, reporting what is wrong.
class Checker {
 public:
  Checker(const std::string& inFile, std::vector<LevelProblem>& ioOut) : file_(inFile), out_(ioOut), start_(ioOut.size()) {}

  bool clean() const { return out_.size() == start_; }
  size_t count() const { return out_.size(); }

  void Fail(const std::string& inPointer, std::string inExpected, std::string inFound = {}) {
    out_.push_back(LevelProblem{file_, inPointer, std::move(inExpected), std::move(inFound)});
  }

  // The text as JSON, or a problem naming the syntax error.
  std::optional<json> Parse(std::string_view inText) {
    try {
      return json::parse(inText.begin(), inText.end());
    } catch (const json::parse_error& e) {
      std::string what = e.what();
      if (auto p = what.find("] "); p != std::string::npos) what = what.substr(p + 2);
      Fail("", "valid JSON", what);
      return std::nullopt;
    } catch (const json::exception& e) {
      // A number beyond any JSON number type ("1e999") is an out-of-range error, not a
      // syntax error, and just as fatal to the file.
      std::string what = e.what();
      if (auto p = what.find("] "); p != std::string::npos) what = what.substr(p + 2);
      Fail("", "valid JSON with numbers in range", what);
      return std::nullopt;
    }
  }

  bool Object(const json& inValue, const std::string& inPointer, const char* inWhat = "an object") {
    if (inValue.is_object()) return true;
    Fail(inPointer, inWhat, Show(inValue));
    return false;
  }

  // Reports every key of inObject not in inAllowed (a "comment" is always allowed).
  void Keys(const json& inObject, const std::string& inPointer, const std::vector<std::string>& inAllowed) {
    for (auto it = inObject.begin(); it != inObject.end(); ++it) {
      if (it.key() == "comment") continue;
      if (std::find(inAllowed.begin(), inAllowed.end(), it.key()) != inAllowed.end()) continue;
      Fail(Child(inPointer, it.key()), "no such field (known here: " + Join(inAllowed) + ")", "\"" + it.key() + "\"");
    }
  }

  std::optional<double> Number(const json& inValue, const std::string& inPointer, double inMin = -kInf,
                               double inMax = kInf, const char* inWhat = "a number") {
    if (!inValue.is_number()) {
      Fail(inPointer, RangeText(inWhat, inMin, inMax), Show(inValue));
      return std::nullopt;
    }
    const double d = inValue.get<double>();
    if (!std::isfinite(d) || d < inMin || d > inMax) {
      Fail(inPointer, RangeText(inWhat, inMin, inMax), Show(inValue));
      return std::nullopt;
    }
    return d;
  }

  // A number strictly above inBound.
  std::optional<double> Positive(const json& inValue, const std::string& inPointer, double inBound = 0,
                                 double inMax = kInf) {
    const std::string what = "a number greater than " + Num(inBound) + (inMax < kInf ? " and at most " + Num(inMax) : "");
    if (!inValue.is_number() || !(inValue.get<double>() > inBound) || inValue.get<double>() > inMax) {
      Fail(inPointer, what, Show(inValue));
      return std::nullopt;
    }
    return inValue.get<double>();
  }

  std::optional<int> Integer(const json& inValue, const std::string& inPointer, double inMin = -kInf,
                             double inMax = kInf) {
    constexpr double kLow = -2147483648.0, kHigh = 2147483647.0;
    const double lo = std::max(inMin, kLow), hi = std::min(inMax, kHigh);
    const bool integral = inValue.is_number_integer() ||
                          (inValue.is_number_float() && std::floor(inValue.get<double>()) == inValue.get<double>());
    if (!integral || inValue.get<double>() < lo || inValue.get<double>() > hi) {
      Fail(inPointer, RangeText("a whole number", lo > kLow ? lo : -kInf, hi < kHigh ? hi : kInf), Show(inValue));
      return std::nullopt;
    }
    return static_cast<int>(inValue.get<double>());
  }

  std::optional<bool> Bool(const json& inValue, const std::string& inPointer) {
    if (inValue.is_boolean()) return inValue.get<bool>();
    Fail(inPointer, "true or false", Show(inValue));
    return std::nullopt;
  }

  std::optional<std::string> String(const json& inValue, const std::string& inPointer,
                                    const std::vector<std::string>& inChoices = {}) {
    if (inValue.is_string()) {
      std::string s = inValue.get<std::string>();
      if (inChoices.empty() || std::find(inChoices.begin(), inChoices.end(), s) != inChoices.end()) return s;
    }
    Fail(inPointer, inChoices.empty() ? std::string("a text") : "one of " + Join(inChoices), Show(inValue));
    return std::nullopt;
  }

  std::optional<Vec3> Vector(const json& inValue, const std::string& inPointer) {
    if (inValue.is_array() && inValue.size() == 3 &&
        std::all_of(inValue.begin(), inValue.end(), [](const json& v) { return v.is_number(); })) {
      return Vec3(inValue[0].get<float>(), inValue[1].get<float>(), inValue[2].get<float>());
    }
    Fail(inPointer, "three numbers [x, y, z]", Show(inValue));
    return std::nullopt;
  }

  // [r, g, b], [r, g, b, a] with channels 0..1, or "#rrggbb" / "#rrggbbaa".
  std::optional<Color> ColorValue(const json& inValue, const std::string& inPointer) {
    const char* expected = "a colour: [r, g, b] or [r, g, b, a] with channels from 0 to 1, or \"#rrggbb\"";
    if (inValue.is_array() && (inValue.size() == 3 || inValue.size() == 4)) {
      float c[4] = {1, 1, 1, 1};
      bool ok = true;
      for (size_t i = 0; i < inValue.size(); ++i) {
        if (!inValue[i].is_number() || inValue[i].get<double>() < 0 || inValue[i].get<double>() > 1) {
          ok = false;
          break;
        }
        c[i] = inValue[i].get<float>();
      }
      if (ok) return Color(c[0], c[1], c[2], c[3]);
    } else if (inValue.is_string()) {
      const std::string s = inValue.get<std::string>();
      if ((s.size() == 7 || s.size() == 9) && s[0] == '#' &&
          std::all_of(s.begin() + 1, s.end(), [](char ch) { return std::isxdigit(static_cast<unsigned char>(ch)); })) {
        auto channel = [&](size_t i) { return static_cast<float>(std::stoi(s.substr(i, 2), nullptr, 16)) / 255.0f; };
        return Color(channel(1), channel(3), channel(5), s.size() == 9 ? channel(7) : 1.0f);
      }
    }
    Fail(inPointer, expected, Show(inValue));
    return std::nullopt;
  }

  std::optional<std::vector<double>> Numbers(const json& inValue, const std::string& inPointer) {
    if (inValue.is_array() && std::all_of(inValue.begin(), inValue.end(), [](const json& v) { return v.is_number(); })) {
      std::vector<double> v;
      for (const json& n : inValue) v.push_back(n.get<double>());
      return v;
    }
    Fail(inPointer, "a list of numbers", Show(inValue));
    return std::nullopt;
  }

  // A value as the kind's field description says.
  std::optional<PrefabParams::Value> FieldValue(const Field& inSpec, const json& inValue, const std::string& inPointer) {
    switch (inSpec.type) {
      case Type::Bool:
        if (auto b = Bool(inValue, inPointer)) return PrefabParams::Value(*b);
        break;
      case Type::Number:
        if (auto d = Number(inValue, inPointer, inSpec.min, inSpec.max)) return PrefabParams::Value(*d);
        break;
      case Type::Integer:
        if (auto i = Integer(inValue, inPointer, inSpec.min, inSpec.max)) return PrefabParams::Value(static_cast<double>(*i));
        break;
      case Type::String:
        if (auto s = String(inValue, inPointer, inSpec.choices)) return PrefabParams::Value(*s);
        break;
      case Type::Vector3:
        if (auto v = Vector(inValue, inPointer)) return PrefabParams::Value(*v);
        break;
      case Type::Color:
        if (auto c = ColorValue(inValue, inPointer)) return PrefabParams::Value(*c);
        break;
      case Type::NumberList:
        if (auto n = Numbers(inValue, inPointer)) return PrefabParams::Value(*n);
        break;
    }
    return std::nullopt;
  }

  // Reads the fields that inSpecs describe from inObject into outParams, reporting missing
  // required ones and wrong values (the caller reports keys that no field names).
  void Fields(const std::vector<Field>& inSpecs, const json& inObject, const std::string& inPointer,
              PrefabParams& outParams) {
    for (const Field& f : inSpecs) {
      auto it = inObject.find(f.name);
      if (it == inObject.end()) {
        if (f.required) Fail(Child(inPointer, f.name), "a value for the required field \"" + f.name + "\"", "nothing");
        continue;
      }
      if (auto v = FieldValue(f, *it, Child(inPointer, f.name))) outParams.Set(f.name, *v);
    }
  }

  // An optional member: absent gives the fallback without a problem.
  const json* Member(const json& inObject, std::string_view inKey) {
    auto it = inObject.find(inKey);
    return it == inObject.end() ? nullptr : &*it;
  }

  const std::string& file() const { return file_; }

 private:
  std::string file_;
  std::vector<LevelProblem>& out_;
  size_t start_;
};

// ---- placed objects ---------------------------------------------------------------------

enum class Place { Track, Scatter, Finish, Environment };

std::vector<std::string> CommonKeys(Place inPlace) {
  switch (inPlace) {
    case Place::Track: return {"kind", "name", "distance", "offset", "height", "count", "spacing", "offsetStep", "animators"};
    case Place::Scatter: return {"kind", "name", "offset", "height", "animators"};
    case Place::Finish: return {"kind", "name", "distance", "offset", "animators"};
    case Place::Environment: return {"kind", "name", "x", "y", "z", "yaw", "count", "stepX", "stepZ", "mirror", "animators"};
  }
  return {};
}

void ReadAnimators(Checker& ioCheck, const json& inValue, const std::string& inPointer, PlacedObjectData& ioOut) {
  if (!ioCheck.Object(inValue, inPointer, "an object of animators by component name")) return;
  std::vector<std::string> names;
  for (const auto& s : SceneryAnimators::Specs()) names.push_back(s.name);
  for (auto it = inValue.begin(); it != inValue.end(); ++it) {
    const std::string ptr = Child(inPointer, it.key());
    if (it.key() == "comment") continue;
    const SceneryAnimators::Spec* spec = SceneryAnimators::Find(it.key());
    if (spec == nullptr) {
      ioCheck.Fail(ptr, "an animator: one of " + Join(names), "\"" + it.key() + "\"");
      continue;
    }
    if (!ioCheck.Object(it.value(), ptr, "an object of the animator's settings")) continue;
    std::vector<std::string> allowed;
    for (const Field& f : spec->fields) allowed.push_back(f.name);
    ioCheck.Keys(it.value(), ptr, allowed);
    PrefabParams params;
    ioCheck.Fields(spec->fields, it.value(), ptr, params);
    ioOut.animators.emplace_back(it.key(), std::move(params));
  }
}

// The kind, name, animators and kind settings of a placed object (the placement fields
// are read by the caller). False when the kind is missing or unknown.
bool ReadPlaced(Checker& ioCheck, const PrefabRegistry& inKinds, const json& inValue, const std::string& inPointer,
                Place inPlace, PlacedObjectData& outObject, const PrefabRegistry::Kind** outKind) {
  outObject.pointer = inPointer;
  *outKind = nullptr;
  const std::vector<std::string> kindNames = inKinds.KindNames();
  std::vector<std::string> common = CommonKeys(inPlace);
  if (inPlace == Place::Finish) {
    outObject.kind = "finish";
    if (const json* k = ioCheck.Member(inValue, "kind"); k && !(k->is_string() && k->get<std::string>() == "finish")) {
      ioCheck.Fail(Child(inPointer, "kind"), "\"finish\" (or no kind)", Show(*k));
    }
  } else {
    const json* k = ioCheck.Member(inValue, "kind");
    if (k == nullptr) {
      ioCheck.Fail(Child(inPointer, "kind"), "the object's kind: one of " + Join(kindNames), "nothing");
      return false;
    }
    if (!k->is_string() || !inKinds.Has(k->get<std::string>())) {
      ioCheck.Fail(Child(inPointer, "kind"),
                   std::string(inPlace == Place::Scatter ? "a template name" : "a kind") + ": one of " + Join(kindNames),
                   Show(*k));
      return false;
    }
    outObject.kind = k->get<std::string>();
  }
  const PrefabRegistry::Kind* kind = inKinds.Find(outObject.kind);
  if (kind == nullptr) {
    ioCheck.Fail(inPointer, "a registered kind \"" + outObject.kind + "\"");
    return false;
  }
  *outKind = kind;
  if (outObject.kind == "finish" && inPlace != Place::Finish) {
    ioCheck.Fail(Child(inPointer, "kind"), "a kind other than \"finish\" (the finish goes in /finish)", "\"finish\"");
  }
  if (inPlace == Place::Environment && kind->onRoad) {
    ioCheck.Fail(Child(inPointer, "kind"), "a scenery kind (gameplay kinds belong in level files)",
                 "\"" + outObject.kind + "\"");
  }
  std::vector<std::string> allowed = common;
  for (const Field& f : kind->fields) allowed.push_back(f.name);
  ioCheck.Keys(inValue, inPointer, allowed);
  ioCheck.Fields(kind->fields, inValue, inPointer, outObject.params);
  if (const json* n = ioCheck.Member(inValue, "name")) {
    if (auto s = ioCheck.String(*n, Child(inPointer, "name"))) outObject.name = *s;
  }
  if (const json* a = ioCheck.Member(inValue, "animators")) ReadAnimators(ioCheck, *a, Child(inPointer, "animators"), outObject);
  return true;
}

template <class T>
T Optional(std::optional<T> inValue, T inFallback) {
  return inValue ? *inValue : inFallback;
}

}  // namespace

// ---- level files ----------------------------------------------------------------------------

float LevelValidator::PolylineLength(const std::vector<Vec3>& inPoints) {
  float length = 0.0f;
  for (size_t i = 1; i < inPoints.size(); ++i) length += glm::length(inPoints[i] - inPoints[i - 1]);
  return length;
}

bool LevelValidator::ParseLevel(const std::string& inFile, std::string_view inText, LevelData& outLevel,
                                std::vector<LevelProblem>& ioProblems) const {
  Checker check(inFile, ioProblems);
  outLevel = LevelData();
  outLevel.file = inFile;
  outLevel.id = StemOf(inFile);
  outLevel.name = outLevel.id;
  std::optional<json> doc = check.Parse(inText);
  if (!doc) return false;
  const json& root = *doc;
  if (!check.Object(root, "", "an object describing a level")) return false;
  check.Keys(root, "", {"name", "splineFollowSpeed", "paths", "pathMeshes", "scatter", "objects", "finish"});

  if (const json* n = check.Member(root, "name")) {
    if (auto s = check.String(*n, "/name")) outLevel.name = *s;
  }

  // Speed of the run.
  if (const json* s = check.Member(root, "splineFollowSpeed")) {
    if (auto v = check.Positive(*s, "/splineFollowSpeed", 0, 60)) outLevel.splineFollowSpeed = static_cast<float>(*v);
  } else {
    check.Fail("/splineFollowSpeed", "the run's speed in path units per second (a number greater than 0)", "nothing");
  }

  // Candidate paths.
  bool pathsOk = false;
  if (const json* paths = check.Member(root, "paths")) {
    if (!paths->is_array() || paths->empty()) {
      check.Fail("/paths", "a list of at least one candidate path", Show(*paths));
    } else {
      pathsOk = true;
      for (size_t i = 0; i < paths->size(); ++i) {
        const std::string ptr = Child("/paths", i);
        const json& p = (*paths)[i];
        std::vector<Vec3> points;
        if (!check.Object(p, ptr, "a path: an object with \"points\"")) {
          pathsOk = false;
          continue;
        }
        check.Keys(p, ptr, {"points"});
        const json* pts = check.Member(p, "points");
        if (pts == nullptr || !pts->is_array() || pts->size() < 2) {
          check.Fail(Child(ptr, "points"), "a list of at least two control points [x, y, z]",
                     pts ? Show(*pts) : std::string("nothing"));
          pathsOk = false;
          continue;
        }
        bool pointsOk = true;
        for (size_t j = 0; j < pts->size(); ++j) {
          if (auto v = check.Vector((*pts)[j], Child(Child(ptr, "points"), j))) {
            points.push_back(*v);
          } else {
            pointsOk = false;
          }
        }
        if (pointsOk && PolylineLength(points) < 1e-3f) {
          check.Fail(Child(ptr, "points"), "control points that are not all in one place");
          pointsOk = false;
        }
        if (!pointsOk) pathsOk = false;
        outLevel.paths.push_back(std::move(points));
      }
    }
  } else {
    check.Fail("/paths", "a list of at least one candidate path", "nothing");
  }

  // Road meshes.
  if (const json* meshes = check.Member(root, "pathMeshes")) {
    if (!meshes->is_array()) {
      check.Fail("/pathMeshes", "a list of road meshes", Show(*meshes));
    } else {
      for (size_t i = 0; i < meshes->size(); ++i) {
        const std::string ptr = Child("/pathMeshes", i);
        const json& m = (*meshes)[i];
        LevelData::PathMesh mesh;
        if (!check.Object(m, ptr, "a road mesh: an object of settings")) continue;
        check.Keys(m, ptr, {"roadWidth", "kerbWidth", "kerbHeight", "roadThickness", "segmentLength", "roadColor",
                            "kerbColor", "kerbAltColor"});
        auto num = [&](const char* inKey, float& ioField, double inMin, double inMax) {
          if (const json* v = check.Member(m, inKey)) {
            if (auto d = check.Number(*v, Child(ptr, inKey), inMin, inMax)) ioField = static_cast<float>(*d);
          }
        };
        auto col = [&](const char* inKey, Color& ioField) {
          if (const json* v = check.Member(m, inKey)) {
            if (auto c = check.ColorValue(*v, Child(ptr, inKey))) ioField = *c;
          }
        };
        num("roadWidth", mesh.roadWidth, 1, 40);
        num("kerbWidth", mesh.kerbWidth, 0, 10);
        num("kerbHeight", mesh.kerbHeight, 0, 10);
        num("roadThickness", mesh.roadThickness, 0, 10);
        num("segmentLength", mesh.segmentLength, 0.05, 50);
        col("roadColor", mesh.roadColor);
        col("kerbColor", mesh.kerbColor);
        col("kerbAltColor", mesh.kerbAltColor);
        outLevel.pathMeshes.push_back(mesh);
      }
    }
  } else {
    outLevel.pathMeshes.push_back(LevelData::PathMesh());
  }
  const float halfWidth = (outLevel.pathMeshes.empty() ? 6.0f : outLevel.pathMeshes.front().roadWidth) * 0.5f;

  // Scatter.
  if (const json* scatter = check.Member(root, "scatter")) {
    if (check.Object(*scatter, "/scatter", "an object with \"templates\" and \"distance\"")) {
      check.Keys(*scatter, "/scatter", {"templates", "distance"});
      if (const json* t = check.Member(*scatter, "templates")) {
        if (!t->is_array()) {
          check.Fail("/scatter/templates", "a list of templates (kind names or objects with a \"kind\")", Show(*t));
        } else {
          for (size_t i = 0; i < t->size(); ++i) {
            const std::string ptr = Child("/scatter/templates", i);
            PlacedObjectData tmpl;
            const PrefabRegistry::Kind* kind = nullptr;
            const json& entry = (*t)[i];
            if (entry.is_string()) {
              json wrapped = json::object({{"kind", entry}});
              if (!ReadPlaced(check, kinds_, wrapped, ptr, Place::Scatter, tmpl, &kind)) continue;
            } else if (check.Object(entry, ptr, "a template: a kind name or an object with a \"kind\"")) {
              if (!ReadPlaced(check, kinds_, entry, ptr, Place::Scatter, tmpl, &kind)) continue;
              if (const json* o = check.Member(entry, "offset")) {
                tmpl.offset = static_cast<float>(Optional(check.Number(*o, Child(ptr, "offset"), -50, 50), 0.0));
              }
              if (const json* h = check.Member(entry, "height")) {
                tmpl.height = static_cast<float>(Optional(check.Number(*h, Child(ptr, "height"), -20, 50), 0.0));
              }
            } else {
              continue;
            }
            outLevel.scatter.push_back(std::move(tmpl));
          }
        }
      }
      const json* d = check.Member(*scatter, "distance");
      const json* listed = check.Member(*scatter, "templates");
      const bool hasTemplates = listed != nullptr && listed->is_array() && !listed->empty();
      if (d != nullptr) {
        if (hasTemplates) {
          if (auto v = check.Integer(*d, "/scatter/distance", 1)) outLevel.scatterDistance = *v;
        } else if (auto v = check.Integer(*d, "/scatter/distance")) {
          outLevel.scatterDistance = *v;
        }
      } else if (hasTemplates) {
        check.Fail("/scatter/distance", "the spacing of scattered objects in path units (a whole number of 1 or more)",
                   "nothing");
      }
    }
  }

  // Placed objects.
  int itemCount = 0;
  struct Pending {
    size_t index;
    float extent;
    bool onRoad;
    std::string pointer;
  };
  std::vector<Pending> placed;
  if (const json* objects = check.Member(root, "objects")) {
    if (!objects->is_array()) {
      check.Fail("/objects", "a list of placed objects", Show(*objects));
    } else {
      for (size_t i = 0; i < objects->size(); ++i) {
        const std::string ptr = Child("/objects", i);
        const json& o = (*objects)[i];
        if (!check.Object(o, ptr, "a placed object: an object with \"kind\" and \"distance\"")) continue;
        PlacedObjectData obj;
        const PrefabRegistry::Kind* kind = nullptr;
        const bool known = ReadPlaced(check, kinds_, o, ptr, Place::Track, obj, &kind);
        std::optional<double> distance;
        if (const json* d = check.Member(o, "distance")) {
          distance = check.Number(*d, Child(ptr, "distance"), 0);
        } else {
          check.Fail(Child(ptr, "distance"), "the distance along the path in path units (a number of 0 or more)",
                     "nothing");
        }
        double offset = 0, height = 0, spacing = 2, offsetStep = 0;
        int count = 1;
        if (const json* v = check.Member(o, "offset")) offset = Optional(check.Number(*v, Child(ptr, "offset"), -50, 50), 0.0);
        if (const json* v = check.Member(o, "height")) height = Optional(check.Number(*v, Child(ptr, "height"), -20, 50), 0.0);
        if (const json* v = check.Member(o, "count")) count = Optional(check.Integer(*v, Child(ptr, "count"), 1, kMaxCount), 1);
        if (const json* v = check.Member(o, "spacing")) spacing = Optional(check.Positive(*v, Child(ptr, "spacing")), 2.0);
        if (const json* v = check.Member(o, "offsetStep")) offsetStep = Optional(check.Number(*v, Child(ptr, "offsetStep")), 0.0);
        if (!known || !distance) continue;
        const float extent = kinds_.ExtentOf(obj.kind, obj.params);
        for (int c = 0; c < count; ++c) {
          PlacedObjectData copy = obj;
          copy.distance = static_cast<float>(*distance + spacing * c);
          copy.offset = static_cast<float>(offset + offsetStep * c);
          copy.height = static_cast<float>(height);
          if (kind->onRoad && std::fabs(copy.offset) > halfWidth + 1e-4f) {
            check.Fail(Child(ptr, c == 0 ? "offset" : "offsetStep"),
                       "an offset within the road's half width of " + Num(halfWidth) +
                           (count > 1 ? " for every copy (copy " + std::to_string(c + 1) + " lies at " +
                                            Num(copy.offset) + ")"
                                      : std::string()),
                       Num(copy.offset));
          }
          if (copy.kind == "item") ++itemCount;
          placed.push_back(Pending{outLevel.objects.size(), extent, kind->onRoad, ptr});
          outLevel.objects.push_back(std::move(copy));
        }
      }
    }
  }

  // The finish.
  bool finishOk = false;
  if (const json* f = check.Member(root, "finish")) {
    if (check.Object(*f, "/finish", "the finish: an object with \"distance\" and its settings")) {
      const size_t before = check.count();
      const PrefabRegistry::Kind* kind = nullptr;
      if (ReadPlaced(check, kinds_, *f, "/finish", Place::Finish, outLevel.finish, &kind)) {
        if (const json* d = check.Member(*f, "distance")) {
          if (auto v = check.Number(*d, "/finish/distance", 0)) outLevel.finish.distance = static_cast<float>(*v);
        } else {
          check.Fail("/finish/distance", "the finish's distance along the path (a number of 0 or more)", "nothing");
        }
        if (const json* v = check.Member(*f, "offset")) {
          outLevel.finish.offset = static_cast<float>(Optional(check.Number(*v, "/finish/offset", -50, 50), 0.0));
        }
        finishOk = check.count() == before;
      }
    }
  } else {
    check.Fail("/finish", "a finish: every level ends in one", "nothing");
  }

  // Cross checks that need the paths and the finish.
  if (pathsOk) {
    float shortest = std::numeric_limits<float>::max();
    for (const auto& p : outLevel.paths) shortest = std::min(shortest, PolylineLength(p));
    for (const Pending& p : placed) {
      const PlacedObjectData& o = outLevel.objects[p.index];
      const std::string where = p.pointer + "/distance";
      if (o.distance + p.extent > shortest + 1e-3f) {
        check.Fail(where, "a distance within the shortest path's " + Num(shortest) + " path units", Num(o.distance));
      } else if (finishOk && p.onRoad && o.distance + p.extent >= outLevel.finish.distance) {
        check.Fail(where, "a gameplay object before the finish at " + Num(outLevel.finish.distance), Num(o.distance));
      }
    }
    if (finishOk) {
      const float need = kinds_.ExtentOf("finish", outLevel.finish.params);
      if (outLevel.finish.distance + need > shortest + 1e-3f) {
        check.Fail("/finish/distance",
                   "room for the finish: it needs " + Num(need) + " path units before the end of the shortest path (" +
                       Num(shortest) + " long), so a distance of at most " + Num(std::max(0.0f, shortest - need)),
                   Num(outLevel.finish.distance));
      }
    }
  }
  if (finishOk) {
    const int maskPoints = outLevel.finish.params.Int("maskPoints", 0);
    if (maskPoints < itemCount) {
      check.Fail("/finish/maskPoints",
                 "at least as many mask points as the level's " + std::to_string(itemCount) +
                     " items (each mask point hands out one item)",
                 std::to_string(maskPoints));
    }
  }
  return check.clean();
}

std::vector<LevelProblem> LevelValidator::CheckLevel(const std::string& inFile, std::string_view inText) const {
  std::vector<LevelProblem> problems;
  LevelData ignored;
  ParseLevel(inFile, inText, ignored, problems);
  return problems;
}

// ---- environments -----------------------------------------------------------------------

bool LevelValidator::ParseEnvironment(const std::string& inFile, std::string_view inText, EnvironmentData& outEnv,
                                      std::vector<LevelProblem>& ioProblems) const {
  Checker check(inFile, ioProblems);
  outEnv = EnvironmentData();
  outEnv.file = inFile;
  outEnv.id = StemOf(inFile);
  outEnv.name = outEnv.id;
  std::optional<json> doc = check.Parse(inText);
  if (!doc) return false;
  const json& root = *doc;
  if (!check.Object(root, "", "an object describing an environment")) return false;
  check.Keys(root, "", {"name", "ground", "decorations"});
  if (const json* n = check.Member(root, "name")) {
    if (auto s = check.String(*n, "/name")) outEnv.name = *s;
  }
  if (const json* g = check.Member(root, "ground")) {
    if (check.Object(*g, "/ground", "the ground: an object of settings")) {
      check.Keys(*g, "/ground", {"color", "width", "length", "start", "height"});
      if (const json* v = check.Member(*g, "color")) {
        if (auto c = check.ColorValue(*v, "/ground/color")) outEnv.groundColor = *c;
      }
      if (const json* v = check.Member(*g, "width")) {
        if (auto d = check.Positive(*v, "/ground/width", 0, 10000)) outEnv.groundWidth = static_cast<float>(*d);
      }
      if (const json* v = check.Member(*g, "length")) {
        if (auto d = check.Positive(*v, "/ground/length", 0, 10000)) outEnv.groundLength = static_cast<float>(*d);
      }
      if (const json* v = check.Member(*g, "start")) {
        if (auto d = check.Number(*v, "/ground/start")) outEnv.groundStart = static_cast<float>(*d);
      }
      if (const json* v = check.Member(*g, "height")) {
        if (auto d = check.Number(*v, "/ground/height", -100, 100)) outEnv.groundHeight = static_cast<float>(*d);
      }
    }
  }
  if (const json* decorations = check.Member(root, "decorations")) {
    if (!decorations->is_array()) {
      check.Fail("/decorations", "a list of decorations", Show(*decorations));
    } else {
      for (size_t i = 0; i < decorations->size(); ++i) {
        const std::string ptr = Child("/decorations", i);
        const json& d = (*decorations)[i];
        if (!check.Object(d, ptr, "a decoration: an object with \"kind\" and its place")) continue;
        PlacedObjectData obj;
        const PrefabRegistry::Kind* kind = nullptr;
        const bool known = ReadPlaced(check, kinds_, d, ptr, Place::Environment, obj, &kind);
        auto num = [&](const char* inKey, double inFallback) {
          const json* v = check.Member(d, inKey);
          return v ? Optional(check.Number(*v, Child(ptr, inKey)), inFallback) : inFallback;
        };
        const double x = num("x", 0), y = num("y", 0), z = num("z", 0), yaw = num("yaw", 0);
        const double stepX = num("stepX", 0), stepZ = num("stepZ", 0);
        int count = 1;
        bool mirror = false;
        if (const json* v = check.Member(d, "count")) count = Optional(check.Integer(*v, Child(ptr, "count"), 1, kMaxCount), 1);
        if (const json* v = check.Member(d, "mirror")) mirror = Optional(check.Bool(*v, Child(ptr, "mirror")), false);
        if (!known) continue;
        for (int c = 0; c < count; ++c) {
          PlacedObjectData copy = obj;
          copy.position = Vec3(static_cast<float>(x + stepX * c), static_cast<float>(y), static_cast<float>(z + stepZ * c));
          copy.yaw = static_cast<float>(yaw);
          outEnv.decorations.push_back(copy);
          if (mirror) {
            copy.position.x = -copy.position.x;
            copy.yaw = -copy.yaw;
            outEnv.decorations.push_back(std::move(copy));
          }
        }
      }
    }
  }
  return check.clean();
}

// ---- themes ---------------------------------------------------------------------------------

bool LevelValidator::ParseTheme(const std::string& inFile, std::string_view inText, ThemeData& outTheme,
                                std::vector<LevelProblem>& ioProblems) const {
  Checker check(inFile, ioProblems);
  outTheme = ThemeData();
  outTheme.file = inFile;
  outTheme.id = StemOf(inFile);
  outTheme.name = outTheme.id;
  std::optional<json> doc = check.Parse(inText);
  if (!doc) return false;
  const json& root = *doc;
  if (!check.Object(root, "", "an object describing a theme")) return false;
  check.Keys(root, "", {"name", "skyTop", "skyBottom", "fog", "heightFog"});
  if (const json* n = check.Member(root, "name")) {
    if (auto s = check.String(*n, "/name")) outTheme.name = *s;
  }
  auto colour = [&](const char* inKey, const char* inWhat, Color& outColor) {
    const json* v = check.Member(root, inKey);
    if (v == nullptr) {
      check.Fail(std::string("/") + inKey, std::string(inWhat) + " (a colour)", "nothing");
      return;
    }
    if (auto c = check.ColorValue(*v, std::string("/") + inKey)) outColor = *c;
  };
  colour("skyTop", "the sky's colour overhead", outTheme.skyTop);
  colour("skyBottom", "the sky's colour at the horizon", outTheme.skyBottom);
  colour("fog", "the scene's fog colour", outTheme.fog);
  colour("heightFog", "the environment's height-fog colour", outTheme.heightFog);
  return check.clean();
}

// ---- the manifest ---------------------------------------------------------------------------

bool LevelValidator::ParseManifest(const std::string& inFile, std::string_view inText, Manifest& outManifest,
                                   std::vector<LevelProblem>& ioProblems) const {
  Checker check(inFile, ioProblems);
  outManifest = Manifest();
  std::optional<json> doc = check.Parse(inText);
  if (!doc) return false;
  const json& root = *doc;
  if (!check.Object(root, "", "an object listing the level files")) return false;
  check.Keys(root, "", {"levels", "pro", "randomThemeSelect"});
  auto list = [&](const char* inKey, std::vector<std::string>& outList) {
    const json* v = check.Member(root, inKey);
    if (v == nullptr) return;
    const std::string ptr = std::string("/") + inKey;
    if (!v->is_array()) {
      check.Fail(ptr, "a list of level file names relative to levels/", Show(*v));
      return;
    }
    for (size_t i = 0; i < v->size(); ++i) {
      const json& e = (*v)[i];
      if (e.is_string() && e.get<std::string>().size() > 5 &&
          e.get<std::string>().compare(e.get<std::string>().size() - 5, 5, ".json") == 0) {
        outList.push_back(e.get<std::string>());
      } else {
        check.Fail(Child(ptr, i), "a level file name ending in .json", Show(e));
      }
    }
  };
  list("levels", outManifest.levels);
  list("pro", outManifest.pro);
  if (const json* v = check.Member(root, "randomThemeSelect")) outManifest.randomThemeSelect = check.Bool(*v, "/randomThemeSelect");
  return check.clean();
}

}  // namespace rs
