/*
 * Turns a small record into indented JSON text and back, and moves that text to and from one file.
 * Saving builds the whole text first and only then prepares the directory and writes; loading
 * reads the text, parses it into a fresh record and swaps that in at the end. The number helpers
 * describe trouble as text with its place in the document, and that text ends up in the log lines
 * of the two operations.
 */
#include "core/JsonManager.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/storage/AtomicFile.h"
#include "platform/scene/EntryPoints.h"
#include "platform/base/FieldWriter.h"
#include "platform/base/Log.h"
#include "platform/base/NumberWriter.h"
#include "platform/storage/Paths.h"
#include "platform/storage/SaveStatus.h"

namespace rs {

namespace {

using Json = nlohmann::ordered_json;

constexpr int kIndent = 4;

bool WriteFloat(Json& outJson, float inValue, const char* inPlace, std::string* outError) {
  if (!std::isfinite(inValue)) {
    if (outError) *outError = std::string(inPlace) + ": " + (std::isnan(inValue) ? "NaN" : "an infinity") +
                              " cannot be written as a JSON number";
    return false;
  }
  // Assigning the float directly would widen it to a double, so 0.1f would come out as
  // 0.10000000149011612 in the file.
  outJson = NumberWriter::ShortestDouble(inValue);
  return true;
}

// What a JSON value is, for messages: numbers by their text, others by their type.
std::string Found(const Json& inValue) {
  if (inValue.is_number()) return inValue.dump();
  if (inValue.is_string()) return "a string";
  if (inValue.is_array()) return "an array";
  if (inValue.is_object()) return "an object";
  if (inValue.is_boolean()) return inValue.dump();
  return "null";
}

void Fail(std::string* outError, const std::string& inPlace, const char* inExpected, const Json& inValue) {
  if (outError) *outError = inPlace + ": expected " + inExpected + ", found " + Found(inValue);
}

// Accepts only numbers the parser stored as integers, so 7 passes while 7.0 and 7e0 are refused.
// outValue is written on success alone, which lets Parse keep its zero after a failure.
bool ReadInt32(const Json& inValue, const std::string& inPlace, int32_t& outValue, std::string* outError) {
  // The parser keeps non-negative integers as unsigned and negative ones as signed, and
  // is_number_integer is true for both, so the unsigned test has to come first. 2147483648 fails
  // the range test here and drops to Fail.
  if (inValue.is_number_unsigned()) {
    const uint64_t v = inValue.get<uint64_t>();
    if (v <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
      outValue = static_cast<int32_t>(v);
      return true;
    }
  } else if (inValue.is_number_integer()) {
    const int64_t v = inValue.get<int64_t>();
    if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max()) {
      outValue = static_cast<int32_t>(v);
      return true;
    }
  }
  Fail(outError, inPlace, "a 32-bit integer", inValue);
  return false;
}

// Takes integers as well as fractions, so 3 reads as 3.0f. 1e39 is a finite double but over the
// limit, and is refused before the cast, which is undefined for a value outside the float range.
bool ReadFloat(const Json& inValue, const std::string& inPlace, float& outValue, std::string* outError) {
  if (inValue.is_number()) {
    const double v = inValue.get<double>();
    // Below this a double rounds to a finite float (the largest float plus half its last
    // step), so the shortest text of the largest float, 3.4028235e38, still reads.
    constexpr double kRoundsToFiniteFloat = 0x1.ffffffp127;
    if (std::isfinite(v) && std::fabs(v) < kRoundsToFiniteFloat) {
      outValue = static_cast<float>(v);
      return true;
    }
  }
  Fail(outError, inPlace, "a 32-bit float", inValue);
  return false;
}

// The library's message without its "[json.exception...] " prefix.
std::string PlainMessage(const std::exception& e) {
  std::string_view m = e.what();
  if (const size_t close = m.find("] "); !m.empty() && m.front() == '[' && close != std::string_view::npos) {
    m.remove_prefix(close + 2);
  }
  return std::string(m);
}

}  // namespace

std::string JsonManager::FilePath() { return Paths::DataDir() + "/Data.json"; }

// Members are assigned in the order they appear in the file, since ordered_json keeps insertion
// order. outText is assigned only after a complete dump, so a failure leaves it as it was.
bool JsonManager::Serialize(const JsonSaveDataClass& inRecord, std::string& outText, std::string* outError) {
  Json doc = Json::object();
  doc["VarInt"] = inRecord.VarInt;
  doc["VarString"] = inRecord.VarString;
  if (!WriteFloat(doc["VarFloat"], inRecord.VarFloat, "/VarFloat", outError)) return false;
  Json list = Json::array();
  for (size_t i = 0; i < inRecord.VarListFloat.size(); ++i) {
    const std::string place = "/VarListFloat/" + std::to_string(i);
    // emplace_back appends a null and returns a reference to it, which WriteFloat fills before the
    // next append can move the elements.
    if (!WriteFloat(list.emplace_back(), inRecord.VarListFloat[i], place.c_str(), outError)) return false;
  }
  doc["VarListFloat"] = std::move(list);
  Json vec = Json::object();
  if (!WriteFloat(vec["x"], inRecord.VarVector3.x, "/VarVector3/x", outError)) return false;
  if (!WriteFloat(vec["y"], inRecord.VarVector3.y, "/VarVector3/y", outError)) return false;
  if (!WriteFloat(vec["z"], inRecord.VarVector3.z, "/VarVector3/z", outError)) return false;
  doc["VarVector3"] = std::move(vec);
  // dump throws on invalid UTF-8. The keys are fixed ASCII and VarString is the one text value, so
  // the message can name it as the place.
  try {
    // Strict: text that is not UTF-8 is refused rather than silently altered.
    outText = doc.dump(kIndent);
  } catch (const nlohmann::json::type_error& e) {
    if (outError) *outError = "/VarString: text is not valid UTF-8 (" + PlainMessage(e) + ")";
    return false;
  }
  return true;
}

bool JsonManager::Parse(std::string_view inText, JsonSaveDataClass& outRecord, std::string* outError,
                        std::vector<std::string>* outWarnings) {
  Json doc;
  try {
    doc = Json::parse(inText);
  } catch (const nlohmann::json::parse_error& e) {
    if (outError) *outError = "byte " + std::to_string(e.byte) + ": not valid JSON (" + PlainMessage(e) + ")";
    return false;
  } catch (const nlohmann::json::exception& e) {  // e.g. nesting too deep for the parser
    if (outError) *outError = "not readable as JSON (" + PlainMessage(e) + ")";
    return false;
  }
  if (!doc.is_object()) {
    Fail(outError, "top level", "an object with the members VarInt, VarString, VarFloat, VarListFloat, VarVector3", doc);
    return false;
  }

  // One bad member costs only itself: it takes its zero value and is named in a warning.
  std::string problem;
  // Each failing read writes problem afresh before warn runs, so the text captured by reference is
  // that of the latest fault.
  auto warn = [&] {
    if (outWarnings) outWarnings->push_back(problem + "; this member is reset");
  };
  JsonSaveDataClass record;  // zero values for every member the file leaves out
  if (const auto it = doc.find("VarInt"); it != doc.end()) {
    if (!ReadInt32(*it, "/VarInt", record.VarInt, &problem)) warn();
  }
  if (const auto it = doc.find("VarString"); it != doc.end()) {
    if (it->is_string()) {
      record.VarString = it->get<std::string>();
    } else {
      Fail(&problem, "/VarString", "a string", *it);
      warn();
    }
  }
  if (const auto it = doc.find("VarFloat"); it != doc.end()) {
    if (!ReadFloat(*it, "/VarFloat", record.VarFloat, &problem)) {
      record.VarFloat = 0;
      warn();
    }
  }
  if (const auto it = doc.find("VarListFloat"); it != doc.end()) {
    if (!it->is_array()) {
      Fail(&problem, "/VarListFloat", "an array of numbers", *it);
      warn();
    } else {
      record.VarListFloat.reserve(it->size());
      for (size_t i = 0; i < it->size(); ++i) {
        float v = 0;
        if (!ReadFloat((*it)[i], "/VarListFloat/" + std::to_string(i), v, &problem)) {
          // Drops the elements already read, so [1, 2, "x"] ends as an empty list with one warning
          // instead of a shortened list that looks whole.
          record.VarListFloat.clear();
          warn();
          break;
        }
        record.VarListFloat.push_back(v);
      }
    }
  }
  if (const auto it = doc.find("VarVector3"); it != doc.end()) {
    if (!it->is_object()) {
      Fail(&problem, "/VarVector3", "an object with the members x, y, z", *it);
      warn();
    } else {
      const std::pair<const char*, float*> axes[] = {
          {"x", &record.VarVector3.x}, {"y", &record.VarVector3.y}, {"z", &record.VarVector3.z}};
      for (const auto& [name, field] : axes) {
        // An axis that is missing stays 0 without a warning.
        if (const auto a = it->find(name); a != it->end()) {
          if (!ReadFloat(*a, std::string("/VarVector3/") + name, *field, &problem)) {
            // Also undoes axes read earlier: {"x": 1, "y": "a"} gives (0, 0, 0), and the break
            // keeps it to one warning.
            record.VarVector3 = Vec3(0.0f);
            warn();
            break;
          }
        }
      }
    }
  }
  // Nothing before this point touches outRecord, so the early returns above leave the caller's
  // record whole.
  outRecord = std::move(record);
  return true;
}

void JsonManager::SaveData() {
  const std::string path = FilePath();
  std::string text;
  std::string error;
  // A record that cannot be expressed as JSON stops here, before EnsureDir and the write, and
  // without a call to SaveStatus.
  if (!Serialize(jsonSaveDataClassObject, text, &error)) {
    Log::Error("JsonManager: record not saved to " + path + ": " + error + "; the file is unchanged");
    return;
  }
  int errorNumber = 0;
  bool saved = Paths::EnsureDir(Paths::DataDir(), &error);
  // errno is copied at once, because a later library call may overwrite it.
  if (!saved) errorNumber = errno;
  if (saved) saved = AtomicFile::Write(path, text, &error, &errorNumber);
  if (!saved) {
    Log::Error("JsonManager: record not saved to " + path + ": " + error);
    SaveStatus::Get().Failed(path, errorNumber);
    return;
  }
  SaveStatus::Get().Saved(path);
}

void JsonManager::LoadData() {
  const std::string path = FilePath();
  std::string error;
  const std::optional<std::string> text = AtomicFile::Read(path, &error);
  if (!text) {
    Log::Error("JsonManager: record not loaded: " + error + "; the record is unchanged");
    return;
  }
  std::vector<std::string> warnings;
  // Parse adds warnings only after its last chance to fail, so after an error the loop below has
  // nothing to print.
  if (!Parse(*text, jsonSaveDataClassObject, &error, &warnings)) {
    Log::Error("JsonManager: record not loaded from " + path + ": " + error + "; the record is unchanged");
  }
  for (const std::string& w : warnings) Log::Warning("JsonManager: " + path + ": " + w);
}

void JsonManager::Awake() {
  EntryPoints::Get().Register("JsonManager.SaveData", [this](const EntryArgs&) { SaveData(); });
  EntryPoints::Get().Register("JsonManager.LoadData", [this](const EntryArgs&) { LoadData(); });
}

// Both names must match those in Awake exactly: the handlers capture this, and one left behind
// would call into a destroyed component.
void JsonManager::OnDestroy() {
  EntryPoints::Get().Unregister("JsonManager.SaveData");
  EntryPoints::Get().Unregister("JsonManager.LoadData");
}

void JsonManager::Describe(FieldWriter& ioOut) const {
  const JsonSaveDataClass& r = jsonSaveDataClassObject;
  ioOut.Field("jsonSaveDataClassObject.VarInt", static_cast<int>(r.VarInt));
  ioOut.Field("jsonSaveDataClassObject.VarString", r.VarString);
  ioOut.Field("jsonSaveDataClassObject.VarFloat", r.VarFloat);
  ioOut.Field("jsonSaveDataClassObject.VarListFloat.Count", static_cast<int>(r.VarListFloat.size()));
  ioOut.Field("jsonSaveDataClassObject.VarVector3", r.VarVector3);
}

}  // namespace rs
