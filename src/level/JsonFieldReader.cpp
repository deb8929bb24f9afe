/*
 * Turns JSON values into checked C++ values and records a problem, with the path to the spot, for
 * what does not fit. The value readers return an empty optional after recording one problem, so a
 * caller can go on and gather several in one pass. Fields walks a table of specs, and FieldValue
 * hands each value it finds to the reader for the spec's type. Child builds the paths as the
 * caller descends, and clean tells whether errors were added since start_.
 */
#include "level/JsonFieldReader.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "level/LevelLimits.h"

namespace rs {

namespace {

using json = nlohmann::json;
using Type = PrefabRegistry::FieldSpec::Type;
constexpr double kInf = JsonFieldReader::kInf;
constexpr double kMax = LevelLimits::kMaxMagnitude;
constexpr size_t kMaxListLength = 1000;  // numbers in one list setting

// The range a number must keep: the field's own, within the largest magnitude of any.
double Low(double inMin) { return std::max(inMin, -kMax); }
double High(double inMax) { return std::min(inMax, kMax); }

// JSON Pointer reserves '~' and '/' in keys, so "a/b~c" becomes "a~1b~0c". Going character by
// character keeps the '~' of a fresh "~1" from being escaped again.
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

// An infinite bound is left out of the text, so callers pass infinity for a limit the reader of
// the message need not hear about.
std::string RangeText(const char* inWhat, double inMin, double inMax) {
  std::string s = inWhat;
  if (inMin > -kInf && inMax < kInf)
    return s + " from " + JsonFieldReader::Num(inMin) + " to " + JsonFieldReader::Num(inMax);
  if (inMin > -kInf) return s + " of " + JsonFieldReader::Num(inMin) + " or more";
  if (inMax < kInf) return s + " of " + JsonFieldReader::Num(inMax) + " or less";
  return s;
}

}  // namespace

std::string JsonFieldReader::Num(double inValue) { return LevelProblem::Number(inValue); }

std::string JsonFieldReader::Child(const std::string& inPointer, std::string_view inKey) {
  return inPointer + "/" + Escape(inKey);
}

std::string JsonFieldReader::Child(const std::string& inPointer, size_t inIndex) {
  return inPointer + "/" + std::to_string(inIndex);
}

std::string JsonFieldReader::Show(const json& inValue) {
  std::string s;
  switch (inValue.type()) {
    // Objects are named, not printed. Strings go through dump and keep their quotes, so the text
    // "5" can be told from the number 5.
    case json::value_t::object: return "an object";
    case json::value_t::array: s = inValue.dump(); break;
    case json::value_t::null: return "null";
    default: s = inValue.dump(); break;
  }
  // The result stays within 48 bytes: a text of 49 or more keeps its first 45 and gets three dots.
  if (s.size() > 48) s = s.substr(0, 45) + "...";
  return s;
}

std::string JsonFieldReader::Join(const std::vector<std::string>& inWords) {
  std::string s;
  for (size_t i = 0; i < inWords.size(); ++i) {
    if (i > 0) s += ", ";
    s += inWords[i];
  }
  return s;
}

// ---- reading values ---------------------------------------------------------------------

void JsonFieldReader::Fail(const std::string& inPointer, std::string inExpected, std::string inFound) {
  out_.push_back(LevelProblem{file_, inPointer, std::move(inExpected), std::move(inFound)});
}

// Overwrites the problem's file, so one built elsewhere is still reported against the file being
// read here.
void JsonFieldReader::Add(LevelProblem inProblem) {
  inProblem.file = file_;
  out_.push_back(std::move(inProblem));
}

bool JsonFieldReader::clean() const {
  // Entries before start_ are skipped, so problems already in the list do not count against this
  // reader; warnings do not count either.
  return std::none_of(out_.begin() + static_cast<std::ptrdiff_t>(start_), out_.end(),
                      [](const LevelProblem& p) { return !p.warning; });
}

std::optional<JsonFieldReader::json> JsonFieldReader::Parse(std::string_view inText) {
  // The parse_error handler must come first: it derives from json::exception, and the general
  // handler would otherwise take syntax errors too.
  try {
    return json::parse(inText.begin(), inText.end());
  } catch (const json::parse_error& e) {
    std::string what = e.what();
    // The library puts a bracketed tag before its message; the text after the first "] " is kept,
    // or all of it when there is no tag.
    if (auto p = what.find("] "); p != std::string::npos) what = what.substr(p + 2);
    // In JSON Pointer the empty string means the whole document.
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

bool JsonFieldReader::Object(const json& inValue, const std::string& inPointer, const char* inWhat) {
  if (inValue.is_object()) return true;
  Fail(inPointer, inWhat, Show(inValue));
  return false;
}

void JsonFieldReader::Keys(const json& inObject, const std::string& inPointer,
                           const std::vector<std::string>& inAllowed) {
  // Expects an object, since key() throws for the iterators of an array; check with Object first.
  // Every unknown key gets its own problem, while "comment" is accepted in any object checked
  // here.
  for (auto it = inObject.begin(); it != inObject.end(); ++it) {
    if (it.key() == "comment") continue;
    if (std::find(inAllowed.begin(), inAllowed.end(), it.key()) != inAllowed.end()) continue;
    Fail(Child(inPointer, it.key()), "no such field (known here: " + Join(inAllowed) + ")", "\"" + it.key() + "\"");
  }
}

std::optional<double> JsonFieldReader::Number(const json& inValue, const std::string& inPointer, double inMin,
                                              double inMax, const char* inWhat) {
  if (!inValue.is_number()) {
    Fail(inPointer, RangeText(inWhat, Low(inMin), High(inMax)), Show(inValue));
    return std::nullopt;
  }
  const double d = inValue.get<double>();
  // The finite test is needed besides the range: NaN compares false with both bounds and would
  // pass them.
  if (!std::isfinite(d) || d < Low(inMin) || d > High(inMax)) {
    Fail(inPointer, RangeText(inWhat, Low(inMin), High(inMax)), Show(inValue));
    return std::nullopt;
  }
  return d;
}

std::optional<double> JsonFieldReader::Positive(const json& inValue, const std::string& inPointer, double inBound,
                                                double inMax) {
  const double high = High(inMax);
  const std::string what = "a number greater than " + Num(inBound) + " and at most " + Num(high);
  // The lower bound itself is refused and the upper one accepted: with a bound of 0, 0 fails and
  // 0.001 passes. The comparisons are negated so that NaN fails as well.
  if (!inValue.is_number() || !(inValue.get<double>() > inBound) || !(inValue.get<double>() <= high)) {
    Fail(inPointer, what, Show(inValue));
    return std::nullopt;
  }
  return inValue.get<double>();
}

std::optional<int> JsonFieldReader::Integer(const json& inValue, const std::string& inPointer, double inMin,
                                            double inMax) {
  constexpr double kLow = -2147483648.0, kHigh = 2147483647.0;
  // Clamping to the 32-bit range keeps the final cast to int defined, even when the field sets no
  // limits of its own.
  const double lo = std::max(inMin, kLow), hi = std::min(inMax, kHigh);
  // A float without a fraction counts as whole: 3.0 is read as 3, while 3.5 fails because its
  // floor is 3. Infinity equals its own floor but is stopped by the range test.
  const bool integral = inValue.is_number_integer() ||
                        (inValue.is_number_float() && std::floor(inValue.get<double>()) == inValue.get<double>());
  if (!integral || inValue.get<double>() < lo || inValue.get<double>() > hi) {
    // Limits that are merely those of int are turned back into infinity, so the message mentions
    // only bounds set by the field.
    Fail(inPointer, RangeText("a whole number", lo > kLow ? lo : -kInf, hi < kHigh ? hi : kInf), Show(inValue));
    return std::nullopt;
  }
  return static_cast<int>(inValue.get<double>());
}

std::optional<bool> JsonFieldReader::Bool(const json& inValue, const std::string& inPointer) {
  if (inValue.is_boolean()) return inValue.get<bool>();
  Fail(inPointer, "true or false", Show(inValue));
  return std::nullopt;
}

std::optional<std::string> JsonFieldReader::String(const json& inValue, const std::string& inPointer,
                                                   const std::vector<std::string>& inChoices) {
  if (inValue.is_string()) {
    std::string s = inValue.get<std::string>();
    // An empty list of choices accepts any text; otherwise the match is exact, including case. A
    // wrong word and a value that is no string share the failure below.
    if (inChoices.empty() || std::find(inChoices.begin(), inChoices.end(), s) != inChoices.end()) return s;
  }
  Fail(inPointer, inChoices.empty() ? std::string("a text") : "one of " + Join(inChoices), Show(inValue));
  return std::nullopt;
}

std::optional<Vec3> JsonFieldReader::Vector(const json& inValue, const std::string& inPointer, double inLimit) {
  // The limit applies to the absolute value of each component, so the range is symmetric around 0.
  const double limit = High(inLimit);
  auto inRange = [limit](const json& v) {
    return v.is_number() && std::fabs(v.get<double>()) <= limit;
  };
  if (inValue.is_array() && inValue.size() == 3 && std::all_of(inValue.begin(), inValue.end(), inRange)) {
    return Vec3(inValue[0].get<float>(), inValue[1].get<float>(), inValue[2].get<float>());
  }
  Fail(inPointer, "three numbers [x, y, z] from " + Num(-limit) + " to " + Num(limit), Show(inValue));
  return std::nullopt;
}

std::optional<Color> JsonFieldReader::ColorValue(const json& inValue, const std::string& inPointer) {
  const char* expected = "a colour: [r, g, b] or [r, g, b, a] with channels from 0 to 1, or \"#rrggbb\"";
  if (inValue.is_array() && (inValue.size() == 3 || inValue.size() == 4)) {
    // Alpha starts at 1, so a list of three channels gives an opaque colour.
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
    // Nine characters carry alpha in the last pair: "#ff800080" gives 1, 0.502, 0 and alpha 0.502,
    // since 0x80 is 128 of 255. The digits are checked first because stoi throws on a pair with no
    // number in it and would accept a sign or a space.
    if ((s.size() == 7 || s.size() == 9) && s[0] == '#' &&
        std::all_of(s.begin() + 1, s.end(), [](char ch) { return std::isxdigit(static_cast<unsigned char>(ch)); })) {
      auto channel = [&](size_t i) { return static_cast<float>(std::stoi(s.substr(i, 2), nullptr, 16)) / 255.0f; };
      return Color(channel(1), channel(3), channel(5), s.size() == 9 ? channel(7) : 1.0f);
    }
  }
  Fail(inPointer, expected, Show(inValue));
  return std::nullopt;
}

std::optional<std::vector<double>> JsonFieldReader::Numbers(const json& inValue, const std::string& inPointer) {
  auto inRange = [](const json& v) { return v.is_number() && std::fabs(v.get<double>()) <= kMax; };
  // An empty list is valid and gives an empty vector. One bad element refuses the whole list, so
  // no shortened list gets through.
  if (inValue.is_array() && inValue.size() <= kMaxListLength && std::all_of(inValue.begin(), inValue.end(), inRange)) {
    std::vector<double> v;
    for (const json& n : inValue) v.push_back(n.get<double>());
    return v;
  }
  Fail(inPointer, "a list of at most " + std::to_string(kMaxListLength) + " numbers from " + Num(-kMax) + " to " + Num(kMax),
       Show(inValue));
  return std::nullopt;
}

std::optional<PrefabParams::Value> JsonFieldReader::FieldValue(const Field& inSpec, const json& inValue,
                                                               const std::string& inPointer) {
  // The spec's min and max matter only for numbers and integers, its choices only for strings. A
  // reader that fails has already recorded the problem, so its case just breaks out to the empty
  // result.
  switch (inSpec.type) {
    case Type::Bool:
      if (auto b = Bool(inValue, inPointer)) return PrefabParams::Value(*b);
      break;
    case Type::Number:
      if (auto d = Number(inValue, inPointer, inSpec.min, inSpec.max)) return PrefabParams::Value(*d);
      break;
    case Type::Integer:
      // Integers are stored as double, as numbers are; a double holds every 32-bit integer
      // exactly.
      if (auto i = Integer(inValue, inPointer, inSpec.min, inSpec.max))
        return PrefabParams::Value(static_cast<double>(*i));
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

void JsonFieldReader::Fields(const std::vector<Field>& inSpecs, const json& inObject, const std::string& inPointer,
                             PrefabParams& outParams) {
  // Walks the specs and not the object, so unknown keys go unnoticed here; finding them is the job
  // of Keys.
  for (const Field& f : inSpecs) {
    auto it = inObject.find(f.name);
    if (it == inObject.end()) {
      // The path names the member that is absent, which shows where it belongs. An absent optional
      // field is left unset in outParams and is no problem.
      if (f.required) Fail(Child(inPointer, f.name), "a value for the required field \"" + f.name + "\"", "nothing");
      continue;
    }
    // A value that fails its check is left unset too, so outParams may be incomplete; clean tells
    // whether errors were recorded.
    if (auto v = FieldValue(f, *it, Child(inPointer, f.name))) outParams.Set(f.name, *v);
  }
}

// Returns a pointer into inObject, valid only while that object lives and is not changed. An
// absent key gives nullptr, but a key whose value is JSON null gives a pointer to that null.
const JsonFieldReader::json* JsonFieldReader::Member(const json& inObject, std::string_view inKey) {
  auto it = inObject.find(inKey);
  return it == inObject.end() ? nullptr : &*it;
}

}  // namespace rs
