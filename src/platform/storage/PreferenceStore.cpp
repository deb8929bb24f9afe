/*
 * Holds integer preferences in a sorted map and saves them as one JSON file. Load fills the map
 * through ParsePrefs, or moves an unusable file aside and leaves the store empty. SetInt and
 * DeleteAll change memory and set dirty_, which decides whether Flush touches the disk; a failed
 * write leaves it set, so the next Flush tries again. writeFailed_ affects only what gets logged.
 * Parse runs the same parser without a store.
 */
#include "platform/storage/PreferenceStore.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <system_error>
#include <vector>

#include "platform/base/Context.h"
#include "platform/storage/AtomicFile.h"
#include "platform/base/Log.h"
#include "platform/storage/Paths.h"
#include "platform/base/Trace.h"

namespace rs {

namespace {

// "/key" with the JSON-pointer escapes (~0 for '~', ~1 for '/').
std::string PointerTo(std::string_view inKey) {
  // The key "a/b~c" becomes "/a~1b~0c"; unescaped, its slash would read as a step into a nested
  // object.
  std::string p = "/";
  for (char c : inKey) {
    if (c == '~') p += "~0";
    else if (c == '/') p += "~1";
    else p += c;
  }
  return p;
}

// The library's message without its "[json.exception...] " prefix.
std::string PlainMessage(const std::exception& e) {
  std::string_view m = e.what();
  // Cuts through the first "] " when the text opens with a bracket: "[x] bad value" becomes "bad
  // value". Other text passes unchanged.
  if (const size_t close = m.find("] "); !m.empty() && m.front() == '[' && close != std::string_view::npos) {
    m.remove_prefix(close + 2);
  }
  return std::string(m);
}

// Parses a whole preferences file. nullopt with a description of the first problem.
std::optional<std::map<std::string, int, std::less<>>> ParsePrefs(std::string_view inText, std::string& outProblem) {
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(inText);
  } catch (const nlohmann::json::parse_error& e) {
    // Syntax errors are caught apart from the library's other exceptions because they carry a byte
    // position to report.
    outProblem = "not valid JSON at byte " + std::to_string(e.byte) + " (" + PlainMessage(e) + ")";
    return std::nullopt;
  } catch (const nlohmann::json::exception& e) {
    // A number too large for any JSON number type ("1e999") is reported as out of range,
    // not as a syntax error; it makes the file just as unusable.
    outProblem = "not readable as JSON (" + PlainMessage(e) + ")";
    return std::nullopt;
  }
  if (!doc.is_object()) {
    outProblem = std::string("expected a JSON object of integers, found ") + doc.type_name();
    return std::nullopt;
  }
  std::map<std::string, int, std::less<>> values;
  for (const auto& [key, value] : doc.items()) {
    bool ok = false;
    // Unsigned values must be tested first, because is_number_integer is true for them too. Read
    // as int64_t, 18446744073709551615 would turn into -1 and pass the range check.
    if (value.is_number_unsigned()) {
      ok = value.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max());
    } else if (value.is_number_integer()) {
      const int64_t v = value.get<int64_t>();
      ok = v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
    }
    // One bad value rejects the whole file. 2147483648 is refused as one too large, -2147483648 is
    // accepted, and 1.0 is refused because the library holds it as a floating-point number.
    if (!ok) {
      outProblem = PointerTo(key) + ": expected a 32-bit integer, found ";
      outProblem += value.is_number() ? value.dump() : std::string(value.type_name());
      return std::nullopt;
    }
    values.emplace(key, static_cast<int>(value.get<int64_t>()));
  }
  return values;
}

// A free name for keeping a bad file aside: `<path>.corrupt`, then `.corrupt.1`, ...
std::string CorruptName(const std::string& inPath) {
  const std::string base = inPath + ".corrupt";
  if (!AtomicFile::Exists(base)) return base;
  for (int i = 1; i < 1000; ++i) {
    std::string name = base + "." + std::to_string(i);
    if (!AtomicFile::Exists(name)) return name;
  }
  return base;  // a thousand kept files: replace the oldest name rather than keep none
}

}  // namespace

PreferenceStore::PreferenceStore() = default;

PreferenceStore::PreferenceStore(const std::string& inPath) { Load(inPath); }

PreferenceStore::~PreferenceStore() {
  if (dirty_) Flush();
}

PreferenceStore& PreferenceStore::Get() { return Context::Current().Get<PreferenceStore>(); }

std::string PreferenceStore::DefaultPath() { return Paths::ConfigDir() + "/prefs.json"; }

int PreferenceStore::GetInt(std::string_view inKey, int inDefault) const {
  // The map's transparent comparator (std::less<>) lets find take the string_view directly,
  // without building a std::string.
  const auto it = values_.find(inKey);
  return it == values_.end() ? inDefault : it->second;
}

void PreferenceStore::SetInt(std::string_view inKey, int inValue) {
  Trace::Pref(inKey, inValue);
  const auto it = values_.find(inKey);
  if (it == values_.end()) {
    // A new key counts as a change even when its value equals the caller's default, because HasKey
    // and the saved file tell the two apart.
    values_.emplace(std::string(inKey), inValue);
    dirty_ = true;
  } else if (it->second != inValue) {
    it->second = inValue;
    dirty_ = true;
  }
}

bool PreferenceStore::HasKey(std::string_view inKey) const { return values_.find(inKey) != values_.end(); }

std::vector<std::string> PreferenceStore::KeysWithPrefix(std::string_view inPrefix) const {
  std::vector<std::string> keys;
  // Keys sharing a prefix lie next to each other in the sorted map, so the scan starts at the
  // first possible one and stops at the first mismatch. Among "a", "lvl1", "lvl2" and "m", the
  // prefix "lvl" visits the middle two. An empty prefix returns every key.
  for (auto it = values_.lower_bound(inPrefix); it != values_.end() && it->first.starts_with(inPrefix); ++it) {
    keys.push_back(it->first);
  }
  return keys;
}

void PreferenceStore::DeleteAll() {
  // Clearing a store that is already empty changes nothing, so it causes no write.
  if (!values_.empty()) dirty_ = true;
  values_.clear();
}

bool PreferenceStore::Parse(std::string_view inText, std::map<std::string, int, std::less<>>& outValues,
                            std::string* outProblem) {
  std::string problem;
  auto parsed = ParsePrefs(inText, problem);
  if (!parsed) {
    if (outProblem) *outProblem = std::move(problem);
    return false;
  }
  outValues = std::move(*parsed);
  return true;
}

void PreferenceStore::Load(const std::string& inPath) {
  values_.clear();
  path_ = inPath;
  dirty_ = false;
  writeFailed_ = false;
  if (path_.empty() || !AtomicFile::Exists(path_)) return;  // first run

  std::string problem;
  if (std::optional<std::string> text = AtomicFile::Read(path_, &problem)) {
    if (auto parsed = ParsePrefs(*text, problem)) {
      values_ = std::move(*parsed);
      return;
    }
  }
  // Reached both when the read failed and when the parse failed; problem holds the text from
  // whichever it was.
  KeepAside(problem);
}

void PreferenceStore::KeepAside(const std::string& inProblem) {
  std::string message = "preferences file " + path_ + " is unusable: " + inProblem;
  const std::string aside = CorruptName(path_);
  std::error_code ec;
  // The error_code overload reports a failure instead of throwing, so a failed rename ends up in
  // the warning and loading still completes.
  std::filesystem::rename(path_, aside, ec);
  if (ec) {
    message += "; could not keep it aside as " + aside + " (" + ec.message() + ")";
  } else {
    message += "; kept aside as " + aside;
  }
  message += "; starting from defaults";
  Log::Warning(message);
  dirty_ = true;  // the next flush puts a valid file in its place
}

std::string PreferenceStore::Serialize() const {
  // Starting from object() makes an empty store come out as "{}". A default-made value would be
  // written as "null", which ParsePrefs refuses.
  nlohmann::ordered_json doc = nlohmann::ordered_json::object();
  for (const auto& [key, value] : values_) doc[key] = value;
  // Keys are arbitrary bytes from the game; invalid UTF-8 is written replaced, not refused.
  return doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

bool PreferenceStore::Flush() {
  if (!dirty_) return true;
  // A memory-only store has nowhere to save, so its changes count as dealt with and later flushes
  // return at once.
  if (path_.empty()) {
    dirty_ = false;
    return true;
  }
  std::string error;
  bool ok = true;
  const std::filesystem::path parent = std::filesystem::path(path_).parent_path();
  // A bare file name has an empty parent, which EnsureDir would refuse, so the step is skipped and
  // the file goes into the current directory.
  if (!parent.empty()) ok = Paths::EnsureDir(parent.string(), &error);
  if (ok) ok = AtomicFile::Write(path_, Serialize(), &error);
  if (!ok) {
    // One line per run of failures: the engine retries every frame.
    if (!writeFailed_) Log::Error("preferences not saved: " + error + "; retrying at every frame end");
    writeFailed_ = true;
    return false;
  }
  // Closes a run of failures in the log. Clearing writeFailed_ afterwards lets a later run log its
  // own first error.
  if (writeFailed_) Log::Info("preferences saved to " + path_ + " again");
  writeFailed_ = false;
  dirty_ = false;
  return true;
}

}  // namespace rs
