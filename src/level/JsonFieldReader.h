// Reads typed values out of one data file's JSON and reports what is wrong with each: every
// problem names the file, the JSON pointer of the value (RFC 6901) and what was expected
// there, with a short rendering of what was found. Reading goes on after a problem, so one
// pass over a file reports everything wrong with it.
//
//   JsonFieldReader read("levels/03.json", problems);
//   std::optional<json> doc = read.Parse(text);
//   if (auto d = read.Number((*doc)["distance"], "/distance", 0)) ...   // "a number from 0 to 100000"
//
// It knows the value types of the level files (numbers with ranges, whole numbers, words
// from a list, [x, y, z], colours, the settings a kind declares) but nothing of what a level
// means: the level format and its rules live in LevelValidator and LevelRules.
//
// Lifetime: one reader per file being read; it appends to the caller's problem list, which
// must outlive it.
#pragma once

#include <cstddef>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "level/LevelProblem.h"
#include "level/PrefabParams.h"
#include "level/PrefabRegistry.h"
#include "platform/base/Math.h"

namespace rs {

class JsonFieldReader {
 public:
  using json = nlohmann::json;
  using Field = PrefabRegistry::FieldSpec;
  static constexpr double kInf = std::numeric_limits<double>::infinity();

  JsonFieldReader(const std::string& inFile, std::vector<LevelProblem>& ioOut)
      : file_(inFile), out_(ioOut), start_(ioOut.size()) {}

  // True while this reader has reported no error (warnings do not count).
  bool clean() const;
  // Problems in the caller's list so far (to tell whether a step added any).
  size_t count() const { return out_.size(); }
  const std::string& file() const { return file_; }

  void Fail(const std::string& inPointer, std::string inExpected, std::string inFound = {});
  // Appends a problem as it is (an error or a warning) under this reader's file.
  void Add(LevelProblem inProblem);

  // The text as JSON, or a problem naming the syntax error.
  std::optional<json> Parse(std::string_view inText);

  bool Object(const json& inValue, const std::string& inPointer, const char* inWhat = "an object");
  // Reports every key of inObject not in inAllowed (a "comment" is always allowed).
  void Keys(const json& inObject, const std::string& inPointer, const std::vector<std::string>& inAllowed);
  // A member of inObject, or null when it is absent (absence is no problem).
  const json* Member(const json& inObject, std::string_view inKey);

  // Numbers keep within the range given and within +-LevelLimits::kMaxMagnitude, whatever
  // the range: a value no float holds (1.1e61) never reaches the game.
  std::optional<double> Number(const json& inValue, const std::string& inPointer, double inMin = -kInf,
                               double inMax = kInf, const char* inWhat = "a number");
  // A number strictly above inBound (and at most inMax).
  std::optional<double> Positive(const json& inValue, const std::string& inPointer, double inBound = 0,
                                 double inMax = kInf);
  // A whole number within the range and within 32 bits.
  std::optional<int> Integer(const json& inValue, const std::string& inPointer, double inMin = -kInf,
                             double inMax = kInf);
  std::optional<bool> Bool(const json& inValue, const std::string& inPointer);
  // A text, one of inChoices when they are given.
  std::optional<std::string> String(const json& inValue, const std::string& inPointer,
                                    const std::vector<std::string>& inChoices = {});
  // Each component within +-inLimit (and +-LevelLimits::kMaxMagnitude).
  std::optional<Vec3> Vector(const json& inValue, const std::string& inPointer, double inLimit = kInf);
  // [r, g, b], [r, g, b, a] with channels 0..1, or "#rrggbb" / "#rrggbbaa".
  std::optional<Color> ColorValue(const json& inValue, const std::string& inPointer);
  std::optional<std::vector<double>> Numbers(const json& inValue, const std::string& inPointer);

  // A value as a kind's field description says.
  std::optional<PrefabParams::Value> FieldValue(const Field& inSpec, const json& inValue, const std::string& inPointer);
  // Reads the fields that inSpecs describe from inObject into outParams, reporting missing
  // required ones and wrong values (the caller reports keys that no field names).
  void Fields(const std::vector<Field>& inSpecs, const json& inObject, const std::string& inPointer,
              PrefabParams& outParams);

  // ---- pointers and texts for messages ----
  // inPointer extended by a key (escaped as RFC 6901 wants) or an index.
  static std::string Child(const std::string& inPointer, std::string_view inKey);
  static std::string Child(const std::string& inPointer, size_t inIndex);
  // A number as messages write it ("2.5").
  static std::string Num(double inValue);
  // A short rendering of a value for "found ...".
  static std::string Show(const json& inValue);
  // Words joined by ", ".
  static std::string Join(const std::vector<std::string>& inWords);

 private:
  std::string file_;
  std::vector<LevelProblem>& out_;
  size_t start_;
};

}  // namespace rs
