/*
 * Turns the JSON text of levels, environments, themes and the manifest into plain data, and
 * records a problem for whatever does not fit. Each parse resets its output, gives up at once when
 * the text or its root is unusable, and otherwise reads on past broken fields, so one pass can
 * report many problems. Track objects, scatter templates, the finish and decorations share one
 * reader for kind, settings and animators; the callers read the placement and expand repeats into
 * copies. A level goes through LevelRules last, once its paths, road and objects are known. The
 * output may be partly filled when a parse returns false.
 */
#include "level/LevelValidator.h"

#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "level/JsonFieldReader.h"
#include "level/LevelLimits.h"
#include "level/LevelRules.h"
#include "level/SceneryAnimators.h"

namespace rs {

namespace {

using json = nlohmann::json;
using Read = JsonFieldReader;
using Field = PrefabRegistry::FieldSpec;
using Type = Field::Type;
using Limits = LevelLimits;

// Bounds one entry only; the totals are checked apart. Eight track entries of 500 copies reach
// LevelLimits::kMaxObjects (4000) exactly, and one more copy is refused.
constexpr int kMaxCount = 500;  // copies of one entry; more is surely a typo

// "levels/03_gates.json" gives "03_gates": the id of the data, and its name until the file gives
// one.
std::string StemOf(const std::string& inFile) { return std::filesystem::path(inFile).stem().string(); }

// ---- placed objects ---------------------------------------------------------------------

enum class Place { Track, Scatter, Finish, Environment };

// The keys an entry may have in each place whatever its kind; ReadPlaced adds the kind's own
// fields. A placement key the callers read must be listed here too, or the key check will not know
// it.
std::vector<std::string> CommonKeys(Place inPlace) {
  switch (inPlace) {
    case Place::Track: return {"kind", "name", "distance", "offset", "height", "count", "spacing", "offsetStep", "animators"};
    case Place::Scatter: return {"kind", "name", "offset", "height", "animators"};
    case Place::Finish: return {"kind", "name", "distance", "offset", "animators"};
    case Place::Environment: return {"kind", "name", "x", "y", "z", "yaw", "count", "stepX", "stepZ", "mirror", "animators"};
  }
  // Reached only by a value outside the four enumerators; without it such a value would run off
  // the end of the function, which is undefined behaviour.
  return {};
}

// Appends one entry to ioOut.animators per known component name. An unknown name or a value that
// is not an object is reported and skipped, and the others are still read. The JSON library keeps
// object keys sorted, so the animators come in name order, not in the order the file writes them.
void ReadAnimators(JsonFieldReader& ioCheck, const json& inValue, const std::string& inPointer, PlacedObjectData& ioOut) {
  if (!ioCheck.Object(inValue, inPointer, "an object of animators by component name")) return;
  std::vector<std::string> names;
  for (const auto& s : SceneryAnimators::Specs()) names.push_back(s.name);
  for (auto it = inValue.begin(); it != inValue.end(); ++it) {
    const std::string ptr = Read::Child(inPointer, it.key());
    // Lets a designer leave a note among the animators; without this line the key would be
    // reported as an unknown animator.
    if (it.key() == "comment") continue;
    const SceneryAnimators::Spec* spec = SceneryAnimators::Find(it.key());
    if (spec == nullptr) {
      ioCheck.Fail(ptr, "an animator: one of " + Read::Join(names), "\"" + it.key() + "\"");
      continue;
    }
    if (!ioCheck.Object(it.value(), ptr, "an object of the animator's settings")) continue;
    std::vector<std::string> allowed;
    for (const Field& f : spec->fields) allowed.push_back(f.name);
    ioCheck.Keys(it.value(), ptr, allowed);
    PrefabParams params;
    ioCheck.Fields(spec->fields, it.value(), ptr, params);
    // The entry is added even when one of its settings was reported: the recorded problem, not a
    // missing animator, tells the caller about it.
    ioOut.animators.emplace_back(it.key(), std::move(params));
  }
}

// The kind, name, animators and kind settings of a placed object (the placement fields
// are read by the caller). False when the kind is missing or unknown.
bool ReadPlaced(JsonFieldReader& ioCheck, const PrefabRegistry& inKinds, const json& inValue, const std::string& inPointer,
                Place inPlace, PlacedObjectData& outObject, const PrefabRegistry::Kind** outKind) {
  // Set before anything can fail. Every copy of a repeated entry carries this same pointer, which
  // is how LevelRules reports an entry once rather than once per copy.
  outObject.pointer = inPointer;
  *outKind = nullptr;
  const std::vector<std::string> kindNames = inKinds.KindNames();
  std::vector<std::string> common = CommonKeys(inPlace);
  // The finish's kind follows from its place in the file, so the key may be left out; when present
  // it may only say "finish".
  if (inPlace == Place::Finish) {
    outObject.kind = "finish";
    if (const json* k = ioCheck.Member(inValue, "kind"); k && !(k->is_string() && k->get<std::string>() == "finish")) {
      ioCheck.Fail(Read::Child(inPointer, "kind"), "\"finish\" (or no kind)", Read::Show(*k));
    }
  } else {
    const json* k = ioCheck.Member(inValue, "kind");
    if (k == nullptr) {
      ioCheck.Fail(Read::Child(inPointer, "kind"), "the object's kind: one of " + Read::Join(kindNames), "nothing");
      return false;
    }
    // The type test has to come first: the JSON library's get<std::string>() throws on a value
    // that is not a string.
    if (!k->is_string() || !inKinds.Has(k->get<std::string>())) {
      ioCheck.Fail(Read::Child(inPointer, "kind"),
                   std::string(inPlace == Place::Scatter ? "a template name" : "a kind") + ": one of " + Read::Join(kindNames),
                   Read::Show(*k));
      return false;
    }
    outObject.kind = k->get<std::string>();
  }
  // For a finish this is the first look at the registry, since the branch above only fixes the
  // name; a registry without a "finish" kind ends here.
  const PrefabRegistry::Kind* kind = inKinds.Find(outObject.kind);
  if (kind == nullptr) {
    ioCheck.Fail(inPointer, "a registered kind \"" + outObject.kind + "\"");
    return false;
  }
  *outKind = kind;
  // The kind is known but in the wrong place, so this is reported without stopping: its settings
  // are still checked and the caller still gets the object. The same goes for a gameplay kind in
  // an environment.
  if (outObject.kind == "finish" && inPlace != Place::Finish) {
    ioCheck.Fail(Read::Child(inPointer, "kind"), "a kind other than \"finish\" (the finish goes in /finish)", "\"finish\"");
  }
  if (inPlace == Place::Environment && kind->onRoad) {
    ioCheck.Fail(Read::Child(inPointer, "kind"), "a scenery kind (gameplay kinds belong in level files)",
                 "\"" + outObject.kind + "\"");
  }
  // Placement keys and the kind's settings share one JSON object, so both sets of names are
  // allowed together.
  std::vector<std::string> allowed = common;
  for (const Field& f : kind->fields) allowed.push_back(f.name);
  ioCheck.Keys(inValue, inPointer, allowed);
  ioCheck.Fields(kind->fields, inValue, inPointer, outObject.params);
  if (const json* n = ioCheck.Member(inValue, "name")) {
    if (auto s = ioCheck.String(*n, Read::Child(inPointer, "name"))) outObject.name = *s;
  }
  if (const json* a = ioCheck.Member(inValue, "animators")) ReadAnimators(ioCheck, *a, Read::Child(inPointer, "animators"), outObject);
  return true;
}

// Takes a reader's result, or the fallback when the field was refused, so that parsing can go on
// and find further problems. Both arguments must give the same T: a number field needs 0.0 as its
// fallback, because a plain 0 would not compile.
template <class T>
T Optional(std::optional<T> inValue, T inFallback) {
  return inValue ? *inValue : inFallback;
}

}  // namespace

// ---- level files ----------------------------------------------------------------------------

float LevelValidator::PolylineLength(const std::vector<Vec3>& inPoints) {
  // Sums the straight pieces between neighbouring points: (0,0,0), (0,0,3), (4,0,3) gives 3 + 4 =
  // 7. With no point or a single one the loop does not run and the length is 0.
  float length = 0.0f;
  for (size_t i = 1; i < inPoints.size(); ++i) length += glm::length(inPoints[i] - inPoints[i - 1]);
  return length;
}

// The order of the sections matters: the road meshes come before the objects, whose offsets are
// held against the road's half width, and LevelRules comes last because it compares objects, paths
// and finish with each other.
bool LevelValidator::ParseLevel(const std::string& inFile, std::string_view inText, LevelData& outLevel,
                                std::vector<LevelProblem>& ioProblems) const {
  JsonFieldReader check(inFile, ioProblems);
  outLevel = LevelData();
  outLevel.file = inFile;
  outLevel.id = StemOf(inFile);
  outLevel.name = outLevel.id;
  std::optional<json> doc = check.Parse(inText);
  // Without a document, or a root object, there is nothing further to read. After these two exits
  // a broken field no longer ends the parse.
  if (!doc) return false;
  const json& root = *doc;
  if (!check.Object(root, "", "an object describing a level")) return false;
  check.Keys(root, "", {"name", "splineFollowSpeed", "paths", "pathMeshes", "scatter", "objects", "finish"});

  if (const json* n = check.Member(root, "name")) {
    if (auto s = check.String(*n, "/name")) outLevel.name = *s;
  }

  // Speed of the run.
  if (const json* s = check.Member(root, "splineFollowSpeed")) {
    // LevelRules divides the length of the run by this speed to get its seconds, so it has to be
    // above 0.
    if (auto v = check.Positive(*s, "/splineFollowSpeed", 0, 60)) outLevel.splineFollowSpeed = static_cast<float>(*v);
  } else {
    check.Fail("/splineFollowSpeed", "the run's speed in path units per second (a number greater than 0)", "nothing");
  }

  // Candidate paths.
  bool pathsOk = false;
  // pathsOk ends true only when the list is usable and every path in it was read whole. LevelRules
  // skips its path rules otherwise, so one bad point does not bring a string of follow-on problems
  // about distances.
  if (const json* paths = check.Member(root, "paths")) {
    if (!paths->is_array() || paths->empty() || paths->size() > Limits::kMaxPaths) {
      // Too long a list is described by its size, and any other value is shown as it stands.
      check.Fail("/paths", "a list of at least one candidate path (at most " + std::to_string(Limits::kMaxPaths) + ")",
                 paths->is_array() && !paths->empty() ? std::to_string(paths->size()) + " paths" : Read::Show(*paths));
    } else {
      pathsOk = true;
      for (size_t i = 0; i < paths->size(); ++i) {
        const std::string ptr = Read::Child("/paths", i);
        const json& p = (*paths)[i];
        std::vector<Vec3> points;
        if (!check.Object(p, ptr, "a path: an object with \"points\"")) {
          // A path skipped here or below is not added, so later ones move up an index in
          // outLevel.paths. The rules that name a path by its index do not run in that case,
          // because pathsOk is false.
          pathsOk = false;
          continue;
        }
        check.Keys(p, ptr, {"points"});
        const json* pts = check.Member(p, "points");
        // The null test guards the ones after it. Two points are the least that give a path a
        // length and a direction, and the scatter rule measures from the second point.
        if (pts == nullptr || !pts->is_array() || pts->size() < 2 || pts->size() > Limits::kMaxPathPoints) {
          check.Fail(Read::Child(ptr, "points"),
                     "a list of at least two control points [x, y, z] (at most " +
                         std::to_string(Limits::kMaxPathPoints) + ")",
                     pts == nullptr                              ? std::string("nothing")
                     : pts->is_array() && pts->size() > Limits::kMaxPathPoints ? std::to_string(pts->size()) + " points"
                                                                                : Read::Show(*pts));
          pathsOk = false;
          continue;
        }
        bool pointsOk = true;
        for (size_t j = 0; j < pts->size(); ++j) {
          if (auto v = check.Vector((*pts)[j], Read::Child(Read::Child(ptr, "points"), j), Limits::kMaxCoordinate)) {
            points.push_back(*v);
          } else {
            pointsOk = false;
          }
        }
        // The length is measured only when every point was read, since a missing point would
        // change it. A path such as (0,0,0), (0,0,0) has length 0 and is refused here.
        if (pointsOk && PolylineLength(points) < 1e-3f) {
          check.Fail(Read::Child(ptr, "points"), "control points that are not all in one place");
          pointsOk = false;
        } else if (pointsOk && PolylineLength(points) > Limits::kMaxPathLength) {
          check.Fail(Read::Child(ptr, "points"),
                     "a path of at most " + Read::Num(Limits::kMaxPathLength) + " units through its points",
                     Read::Num(PolylineLength(points)) + " units");
          pointsOk = false;
        }
        if (!pointsOk) pathsOk = false;
        // Added even when its points were refused, perhaps with some missing; whoever uses the
        // paths must go by pathsOk.
        outLevel.paths.push_back(std::move(points));
      }
    }
  } else {
    check.Fail("/paths", "a list of at least one candidate path", "nothing");
  }

  // Road meshes.
  if (const json* meshes = check.Member(root, "pathMeshes")) {
    // An empty list is accepted and gives a level without road meshes.
    if (!meshes->is_array() || meshes->size() > Limits::kMaxPathMeshes) {
      check.Fail("/pathMeshes", "a list of at most " + std::to_string(Limits::kMaxPathMeshes) + " road meshes",
                 meshes->is_array() ? std::to_string(meshes->size()) + " meshes" : Read::Show(*meshes));
    } else {
      for (size_t i = 0; i < meshes->size(); ++i) {
        const std::string ptr = Read::Child("/pathMeshes", i);
        const json& m = (*meshes)[i];
        LevelData::PathMesh mesh;
        if (!check.Object(m, ptr, "a road mesh: an object of settings")) continue;
        check.Keys(m, ptr, {"roadWidth", "kerbWidth", "kerbHeight", "roadThickness", "segmentLength", "roadColor",
                            "kerbColor", "kerbAltColor"});
        // Writes the field only when the key is there and its value is accepted; otherwise the
        // mesh keeps its default. The colour reader below works the same way.
        auto num = [&](const char* inKey, float& ioField, double inMin, double inMax) {
          if (const json* v = check.Member(m, inKey)) {
            if (auto d = check.Number(*v, Read::Child(ptr, inKey), inMin, inMax)) ioField = static_cast<float>(*d);
          }
        };
        auto col = [&](const char* inKey, Color& ioField) {
          if (const json* v = check.Member(m, inKey)) {
            if (auto c = check.ColorValue(*v, Read::Child(ptr, inKey))) ioField = *c;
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
    // A missing key gives one road with default settings, unlike an empty list, which gives none.
    outLevel.pathMeshes.push_back(LevelData::PathMesh());
  }
  // Only the first mesh counts: a roadWidth of 8 gives 4 on each side. Without a mesh the width is
  // taken as 6, so 3 on each side. It must be worked out after the meshes are read and before the
  // objects.
  const float halfWidth = LevelRules::RoadHalfWidth(outLevel);

  // Scatter.
  if (const json* scatter = check.Member(root, "scatter")) {
    if (check.Object(*scatter, "/scatter", "an object with \"templates\" and \"distance\"")) {
      check.Keys(*scatter, "/scatter", {"templates", "distance"});
      if (const json* t = check.Member(*scatter, "templates")) {
        if (!t->is_array()) {
          check.Fail("/scatter/templates", "a list of templates (kind names or objects with a \"kind\")", Read::Show(*t));
        } else {
          for (size_t i = 0; i < t->size(); ++i) {
            const std::string ptr = Read::Child("/scatter/templates", i);
            PlacedObjectData tmpl;
            const PrefabRegistry::Kind* kind = nullptr;
            const json& entry = (*t)[i];
            if (entry.is_string()) {
              // The short form "tree" is wrapped as {"kind": "tree"}, so both forms pass through
              // the same checks. A short entry has no offset or height to read, so the template
              // keeps its defaults for these.
              json wrapped = json::object({{"kind", entry}});
              if (!ReadPlaced(check, kinds_, wrapped, ptr, Place::Scatter, tmpl, &kind)) continue;
            } else if (check.Object(entry, ptr, "a template: a kind name or an object with a \"kind\"")) {
              if (!ReadPlaced(check, kinds_, entry, ptr, Place::Scatter, tmpl, &kind)) continue;
              if (const json* o = check.Member(entry, "offset")) {
                tmpl.offset = static_cast<float>(Optional(check.Number(*o, Read::Child(ptr, "offset"), -50, 50), 0.0));
              }
              if (const json* h = check.Member(entry, "height")) {
                tmpl.height = static_cast<float>(Optional(check.Number(*h, Read::Child(ptr, "height"), -20, 50), 0.0));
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
      // Looks at the list in the file, not at the templates accepted above, so a list whose
      // entries were all refused still needs a proper spacing.
      const bool hasTemplates = listed != nullptr && listed->is_array() && !listed->empty();
      if (d != nullptr) {
        // With templates the spacing is a divisor and must be at least 1. Without any, nothing is
        // scattered, so 0 or a negative number is accepted as well; LevelRules passes over both an
        // empty template list and a spacing of 0 or less.
        if (hasTemplates) {
          if (auto v = check.Integer(*d, "/scatter/distance", 1, Limits::kMaxPathLength)) outLevel.scatterDistance = *v;
        } else if (auto v = check.Integer(*d, "/scatter/distance", -Limits::kMaxPathLength, Limits::kMaxPathLength)) {
          outLevel.scatterDistance = *v;
        }
      } else if (hasTemplates) {
        check.Fail("/scatter/distance", "the spacing of scattered objects in path units (a whole number of 1 or more)",
                   "nothing");
      }
    }
  }

  // Placed objects.
  if (const json* objects = check.Member(root, "objects")) {
    if (!objects->is_array()) {
      check.Fail("/objects", "a list of placed objects", Read::Show(*objects));
    } else {
      for (size_t i = 0; i < objects->size(); ++i) {
        const std::string ptr = Read::Child("/objects", i);
        const json& o = (*objects)[i];
        if (!check.Object(o, ptr, "a placed object: an object with \"kind\" and \"distance\"")) continue;
        PlacedObjectData obj;
        const PrefabRegistry::Kind* kind = nullptr;
        // The result is kept rather than acted on at once, so the placement fields of an object
        // with an unknown kind are still checked.
        const bool known = ReadPlaced(check, kinds_, o, ptr, Place::Track, obj, &kind);
        std::optional<double> distance;
        if (const json* d = check.Member(o, "distance")) {
          distance = check.Number(*d, Read::Child(ptr, "distance"), 0, Limits::kMaxPathLength);
        } else {
          check.Fail(Read::Child(ptr, "distance"), "the distance along the path in path units (a number of 0 or more)",
                     "nothing");
        }
        // What a missing field stands for: an object with count 3 at distance 10 and no spacing is
        // repeated at 10, 12 and 14.
        double offset = 0, height = 0, spacing = 2, offsetStep = 0;
        int count = 1;
        if (const json* v = check.Member(o, "offset")) offset = Optional(check.Number(*v, Read::Child(ptr, "offset"), -50, 50), 0.0);
        if (const json* v = check.Member(o, "height")) height = Optional(check.Number(*v, Read::Child(ptr, "height"), -20, 50), 0.0);
        if (const json* v = check.Member(o, "count")) count = Optional(check.Integer(*v, Read::Child(ptr, "count"), 1, kMaxCount), 1);
        if (const json* v = check.Member(o, "spacing")) {
          spacing = Optional(check.Positive(*v, Read::Child(ptr, "spacing"), 0, Limits::kMaxPathLength), 2.0);
        }
        if (const json* v = check.Member(o, "offsetStep")) offsetStep = Optional(check.Number(*v, Read::Child(ptr, "offsetStep"), -100, 100), 0.0);
        // Only now is an entry without a usable kind or distance dropped, its other fields having
        // been checked. Past this line kind is not null.
        if (!known || !distance) continue;
        // Tested before a single copy is made. With 3,900 objects placed, an entry of 200 copies
        // is refused as "4100 up to here", and the entries after it are not read.
        if (outLevel.objects.size() + static_cast<size_t>(count) > Limits::kMaxObjects) {
          check.Fail(ptr, "at most " + std::to_string(Limits::kMaxObjects) + " placed objects in a level (repeats counted)",
                     std::to_string(outLevel.objects.size() + static_cast<size_t>(count)) + " up to here");
          break;
        }
        // Each copy is worked out from the first in double, not from the one before, so rounding
        // does not build up. Distance 10, spacing 5, offset -1 and offsetStep 0.5 with count 3
        // give distances 10, 15, 20 and offsets -1, -0.5, 0.
        for (int c = 0; c < count; ++c) {
          PlacedObjectData copy = obj;
          copy.distance = static_cast<float>(*distance + spacing * c);
          copy.offset = static_cast<float>(offset + offsetStep * c);
          copy.height = static_cast<float>(height);
          // The first copy's offset was already held to this range when it was read. Offset 40
          // with offsetStep 5 gives 45 and 50, which pass, then 55: copy 4 is reported and the
          // remaining copies are dropped, so the entry has one such problem.
          if (std::fabs(copy.offset) > 50.0f && c > 0) {
            check.Fail(Read::Child(ptr, "offsetStep"),
                       "an offset from -50 to 50 for every copy (copy " + std::to_string(c + 1) + " lies at " +
                           Read::Num(copy.offset) + ")",
                       Read::Num(offsetStep));
            break;
          }
          // Only gameplay objects must stay on the road; scenery may stand beside it. The small
          // allowance lets an object on the very edge pass despite float rounding. The first
          // copy's place comes from "offset", a later one's from "offsetStep" too, so the problem
          // points at the field to change.
          if (kind->onRoad && std::fabs(copy.offset) > halfWidth + 1e-4f) {
            check.Fail(Read::Child(ptr, c == 0 ? "offset" : "offsetStep"),
                       "an offset within the road's half width of " + Read::Num(halfWidth) +
                           (count > 1 ? " for every copy (copy " + std::to_string(c + 1) + " lies at " +
                                            Read::Num(copy.offset) + ")"
                                      : std::string()),
                       Read::Num(copy.offset));
          }
          outLevel.objects.push_back(std::move(copy));
        }
      }
    }
  }

  // The finish.
  bool finishOk = false;
  if (const json* f = check.Member(root, "finish")) {
    if (check.Object(*f, "/finish", "the finish: an object with \"distance\" and its settings")) {
      // ReadPlaced can return true after reporting a bad setting, so the problem count is compared
      // before and after. finishOk then means that no field of the finish was reported; otherwise
      // LevelRules could measure objects against a distance the file never gave.
      const size_t before = check.count();
      const PrefabRegistry::Kind* kind = nullptr;
      if (ReadPlaced(check, kinds_, *f, "/finish", Place::Finish, outLevel.finish, &kind)) {
        if (const json* d = check.Member(*f, "distance")) {
          if (auto v = check.Number(*d, "/finish/distance", 0, Limits::kMaxPathLength)) {
            outLevel.finish.distance = static_cast<float>(*v);
          }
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

  // The rules on the parsed level: room on the path, paint before shimmer and feathers, a
  // clear road.
  std::vector<LevelProblem> broken;
  // The flags switch off the rules that need a broken part. The paint and clear-road rules run
  // whatever the flags say, so their warnings can appear beside errors in the paths or the finish.
  LevelRules(kinds_).Check(outLevel, LevelRules::ReadParts{pathsOk, finishOk}, broken);
  // Handed on through the reader rather than straight to ioProblems, because the reader's clean()
  // decides the result below.
  for (LevelProblem& p : broken) check.Add(std::move(p));
  return check.clean();
}

// Runs the whole parse and throws the data away. Warnings are in the list too, so a list that is
// not empty does not by itself mean the level is refused; look at each problem's warning mark.
std::vector<LevelProblem> LevelValidator::CheckLevel(const std::string& inFile, std::string_view inText) const {
  std::vector<LevelProblem> problems;
  LevelData ignored;
  ParseLevel(inFile, inText, ignored, problems);
  return problems;
}

// ---- environments -----------------------------------------------------------------------

bool LevelValidator::ParseEnvironment(const std::string& inFile, std::string_view inText, EnvironmentData& outEnv,
                                      std::vector<LevelProblem>& ioProblems) const {
  // Follows the same course as ParseLevel, but no key of the root is required: without a name,
  // ground or decorations the defaults stay. There is no rules pass, because decorations stand at
  // world positions and not along a path.
  JsonFieldReader check(inFile, ioProblems);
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
        if (auto d = check.Number(*v, "/ground/start", -Limits::kMaxCoordinate, Limits::kMaxCoordinate)) {
          outEnv.groundStart = static_cast<float>(*d);
        }
      }
      if (const json* v = check.Member(*g, "height")) {
        if (auto d = check.Number(*v, "/ground/height", -100, 100)) outEnv.groundHeight = static_cast<float>(*d);
      }
    }
  }
  if (const json* decorations = check.Member(root, "decorations")) {
    if (!decorations->is_array()) {
      check.Fail("/decorations", "a list of decorations", Read::Show(*decorations));
    } else {
      for (size_t i = 0; i < decorations->size(); ++i) {
        const std::string ptr = Read::Child("/decorations", i);
        const json& d = (*decorations)[i];
        if (!check.Object(d, ptr, "a decoration: an object with \"kind\" and its place")) continue;
        PlacedObjectData obj;
        const PrefabRegistry::Kind* kind = nullptr;
        const bool known = ReadPlaced(check, kinds_, d, ptr, Place::Environment, obj, &kind);
        // Gives 0 both for a missing key and for a refused value, which has been reported by then.
        // The range is the same on both sides of 0.
        auto num = [&](const char* inKey, double inLimit) {
          const json* v = check.Member(d, inKey);
          return v ? Optional(check.Number(*v, Read::Child(ptr, inKey), -inLimit, inLimit), 0.0) : 0.0;
        };
        constexpr double kWorld = Limits::kMaxCoordinate;
        const double x = num("x", kWorld), y = num("y", kWorld), z = num("z", kWorld), yaw = num("yaw", 3600);
        const double stepX = num("stepX", kWorld), stepZ = num("stepZ", kWorld);
        int count = 1;
        bool mirror = false;
        if (const json* v = check.Member(d, "count")) count = Optional(check.Integer(*v, Read::Child(ptr, "count"), 1, kMaxCount), 1);
        if (const json* v = check.Member(d, "mirror")) mirror = Optional(check.Bool(*v, Read::Child(ptr, "mirror")), false);
        // As with placed objects, an unknown kind is dropped only after its placement fields were
        // checked.
        if (!known) continue;
        // A mirrored entry makes two decorations per copy: count 300 with mirror takes 600 of the
        // 4000.
        const size_t copies = static_cast<size_t>(count) * (mirror ? 2 : 1);
        if (outEnv.decorations.size() + copies > Limits::kMaxDecorations) {
          check.Fail(ptr, "at most " + std::to_string(Limits::kMaxDecorations) +
                              " decorations in an environment (repeats and mirrors counted)",
                     std::to_string(outEnv.decorations.size() + copies) + " up to here");
          break;
        }
        // Copies lie evenly on a line and the first is within the limit already, so testing the
        // last one covers those between. x 9900 with stepX 50 and count 4 ends at 10050, over
        // 10000, and is refused. Mirroring only changes the sign of x, so it needs no test of its
        // own.
        const double lastX = x + stepX * (count - 1), lastZ = z + stepZ * (count - 1);
        if (std::fabs(lastX) > kWorld || std::fabs(lastZ) > kWorld) {
          // When both axes go too far, the problem points at stepX; the text gives both
          // coordinates.
          check.Fail(Read::Child(ptr, std::fabs(lastX) > kWorld ? "stepX" : "stepZ"),
                     "steps that keep every copy within " + Read::Num(kWorld) + " of the origin",
                     "copy " + std::to_string(count) + " at x " + Read::Num(lastX) + ", z " + Read::Num(lastZ));
          continue;
        }
        for (int c = 0; c < count; ++c) {
          PlacedObjectData copy = obj;
          copy.position = Vec3(static_cast<float>(x + stepX * c), static_cast<float>(y), static_cast<float>(z + stepZ * c));
          copy.yaw = static_cast<float>(yaw);
          // Copied rather than moved, because the same object is turned into its mirror image
          // next: x 8 with yaw 30 is followed by x -8 with yaw -30.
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
  // A theme is flat: a name, which may be left out, and four colours, which may not.
  JsonFieldReader check(inFile, ioProblems);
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
  // Reports a missing colour and returns, so the other three are still checked. This differs from
  // the ground's colour in an environment, which has a default.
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
  JsonFieldReader check(inFile, ioProblems);
  outManifest = Manifest();
  std::optional<json> doc = check.Parse(inText);
  if (!doc) return false;
  const json& root = *doc;
  if (!check.Object(root, "", "an object listing the level files")) return false;
  check.Keys(root, "", {"levels", "pro", "randomThemeSelect"});
  // A missing list is no problem and stays empty. A bad entry is reported at its own index and
  // left out, while the good ones keep their order, repeats included.
  auto list = [&](const char* inKey, std::vector<std::string>& outList) {
    const json* v = check.Member(root, inKey);
    if (v == nullptr) return;
    const std::string ptr = std::string("/") + inKey;
    if (!v->is_array()) {
      check.Fail(ptr, "a list of level file names relative to levels/", Read::Show(*v));
      return;
    }
    for (size_t i = 0; i < v->size(); ++i) {
      const json& e = (*v)[i];
      // The length test keeps size() - 5 from wrapping below zero and refuses a bare ".json";
      // "a.json" is the shortest kind of name that passes. The comparison is by exact case, so
      // "A.JSON" is refused.
      if (e.is_string() && e.get<std::string>().size() > 5 &&
          e.get<std::string>().compare(e.get<std::string>().size() - 5, 5, ".json") == 0) {
        outList.push_back(e.get<std::string>());
      } else {
        check.Fail(Read::Child(ptr, i), "a level file name ending in .json", Read::Show(e));
      }
    }
  };
  list("levels", outManifest.levels);
  list("pro", outManifest.pro);
  // The limit is on the sum, so 1,500 levels and 600 pro levels are too many though each list
  // alone would fit. It belongs to neither list, hence the empty pointer for the whole document.
  if (outManifest.levels.size() + outManifest.pro.size() > Limits::kMaxLevelFiles) {
    check.Fail("", "at most " + std::to_string(Limits::kMaxLevelFiles) + " level files in both lists",
               std::to_string(outManifest.levels.size() + outManifest.pro.size()));
  }
  // Stores the reader's optional as it is, without a fallback: a value that is not a boolean
  // leaves the setting without a value, which is not the same as false.
  if (const json* v = check.Member(root, "randomThemeSelect")) outManifest.randomThemeSelect = check.Bool(*v, "/randomThemeSelect");
  return check.clean();
}

}  // namespace rs
