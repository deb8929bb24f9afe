#include "platform/storage/PreferenceStore.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <system_error>
#include <vector>

#include "platform/base/Context.h"
#include "platform/storage/AtomicFile.h"
#include "platform/base/Log.h"
#include "platform/base/NumberWriter.h"
#include "platform/storage/Paths.h"
#include "platform/storage/SaveStatus.h"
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

// What a JSON value is, for a warning: numbers by their text, others by their type.
std::string Found(const nlohmann::json& inValue) {
  return inValue.is_number() ? inValue.dump() : std::string(inValue.type_name());
}

bool IsKnown(std::string_view inKey, const std::vector<std::string>& inKnownPrefixes) {
  return std::any_of(inKnownPrefixes.begin(), inKnownPrefixes.end(),
                     [&](const std::string& p) { return inKey.starts_with(p); });
}

// Parses a whole preferences file. nullopt with a description of the problem when the
// file as a whole is unusable; a key whose value is not a 32-bit integer, a key too long
// or an unknown key beyond the count limit is left out with a warning in outWarnings.
std::optional<std::map<std::string, int, std::less<>>> ParsePrefs(std::string_view inText, std::string& outProblem,
                                                                   const PreferenceStore::KeyRules& inRules,
                                                                   std::vector<std::string>& outWarnings) {
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(inText);
  } catch (const nlohmann::json::parse_error& e) {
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
  size_t unknown = 0;
  size_t droppedUnknown = 0;
  size_t droppedLong = 0;
  for (const auto& [key, value] : doc.items()) {
    if (key.size() > PreferenceStore::kMaxKeyBytes) {
      ++droppedLong;
      continue;
    }
    if (!IsKnown(key, inRules.knownPrefixes) && ++unknown > PreferenceStore::kMaxUnknownKeys) {
      ++droppedUnknown;
      continue;
    }
    bool ok = false;
    if (value.is_number_unsigned()) {
      ok = value.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max());
    } else if (value.is_number_integer()) {
      const int64_t v = value.get<int64_t>();
      ok = v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
    }
    if (!ok) {
      outWarnings.push_back(PointerTo(key) + ": expected a 32-bit integer, found " + Found(value) +
                            "; this key is reset");
      continue;
    }
    values.emplace(key, static_cast<int>(value.get<int64_t>()));
  }
  if (droppedLong > 0) {
    outWarnings.push_back(std::to_string(droppedLong) + " keys longer than " +
                          std::to_string(PreferenceStore::kMaxKeyBytes) + " bytes are dropped");
  }
  if (droppedUnknown > 0) {
    outWarnings.push_back(std::to_string(droppedUnknown) + " keys the game does not use are dropped (at most " +
                          std::to_string(PreferenceStore::kMaxUnknownKeys) + " are kept)");
  }
  return values;
}

// A JSON string literal for inKey (invalid UTF-8 replaced, never refused).
void AppendQuoted(std::string& ioOut, std::string_view inKey) {
  ioOut += nlohmann::json(std::string(inKey)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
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
  inValue = Clamped(inKey, inValue);
  Trace::Pref(inKey, inValue);
  const auto it = values_.find(inKey);
  if (it == values_.end()) {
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
                            std::string* outProblem, std::vector<std::string>* outWarnings) {
  std::string problem;
  std::vector<std::string> warnings;
  auto parsed = ParsePrefs(inText, problem, KeyRules{}, warnings);
  if (outWarnings) *outWarnings = std::move(warnings);
  if (!parsed) {
    if (outProblem) *outProblem = std::move(problem);
    return false;
  }
  outValues = std::move(*parsed);
  return true;
}

int PreferenceStore::Clamped(std::string_view inKey, int inValue) const {
  for (const KeyRange& r : rules_.ranges) {
    if (r.key == inKey) return std::clamp(inValue, r.min, r.max);
  }
  return inValue;
}

void PreferenceStore::SetRules(KeyRules inRules) {
  rules_ = std::move(inRules);
  ApplyRanges();
}

void PreferenceStore::ApplyRanges() {
  for (const KeyRange& r : rules_.ranges) {
    const auto it = values_.find(r.key);
    if (it == values_.end()) continue;
    const int clamped = std::clamp(it->second, r.min, r.max);
    if (clamped == it->second) continue;
    Log::Warning("preferences file " + path_ + ": " + PointerTo(r.key) + ": expected " + std::to_string(r.min) +
                 " to " + std::to_string(r.max) + ", found " + std::to_string(it->second) + "; set to " +
                 std::to_string(clamped));
    it->second = clamped;
    dirty_ = true;
  }
}

void PreferenceStore::Load(const std::string& inPath) {
  values_.clear();
  path_ = inPath;
  dirty_ = false;
  writeFailed_ = false;
  retryWait_ = 1;
  waitFlushes_ = 0;
  if (path_.empty() || !AtomicFile::Exists(path_)) return;  // first run

  std::string problem;
  if (std::optional<std::string> text = AtomicFile::Read(path_, &problem)) {
    std::vector<std::string> warnings;
    if (auto parsed = ParsePrefs(*text, problem, rules_, warnings)) {
      values_ = std::move(*parsed);
      for (const std::string& w : warnings) Log::Warning("preferences file " + path_ + ": " + w);
      // The file is rewritten without what was dropped at the next flush.
      if (!warnings.empty()) dirty_ = true;
      ApplyRanges();
      return;
    }
  }
  KeepAside(problem);
}

void PreferenceStore::KeepAside(const std::string& inProblem) {
  std::string message = "preferences file " + path_ + " is unusable: " + inProblem;
  // Only a file or a folder is moved aside: a FIFO or a device (a path such as /dev/zero)
  // stays where it is, and the saves then fail rather than replace it.
  std::error_code ec;
  const std::filesystem::file_status kind = std::filesystem::symlink_status(path_, ec);
  if (!ec && !std::filesystem::is_regular_file(kind) && !std::filesystem::is_directory(kind)) {
    Log::Warning(message + "; left where it is, nothing is saved there; starting from defaults");
    return;
  }
  const std::string aside = CorruptName(path_);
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
  // Written by hand, one pass over the sorted keys: the text grows linearly with the
  // store. Two-space indent, one key a line; an empty store is "{}".
  if (values_.empty()) return "{}\n";
  std::string text = "{\n";
  std::array<char, NumberWriter::kMaxIntChars> digits{};
  bool first = true;
  for (const auto& [key, value] : values_) {
    if (!first) text += ",\n";
    first = false;
    text += "  ";
    AppendQuoted(text, key);
    text += ": ";
    text.append(digits.data(), NumberWriter::WriteInt(value, digits));
  }
  text += "\n}\n";
  return text;
}

bool PreferenceStore::FrameFlush() {
  if (!dirty_) return true;
  if (waitFlushes_ > 0) {
    --waitFlushes_;
    return false;
  }
  return Flush();
}

bool PreferenceStore::Flush() {
  if (!dirty_) return true;
  waitFlushes_ = 0;
  if (path_.empty()) {
    dirty_ = false;
    return true;
  }
  std::string error;
  int errorNumber = 0;
  bool ok = true;
  const std::filesystem::path parent = std::filesystem::path(path_).parent_path();
  if (!parent.empty()) {
    ok = Paths::EnsureDir(parent.string(), &error);
    if (!ok) errorNumber = errno;
  }
  if (ok) ok = AtomicFile::Write(path_, Serialize(), &error, &errorNumber);
  if (!ok) {
    // One line per run of failures. Retries back off: 1, 2, 4, ... frame flushes are
    // skipped, up to kMaxRetryWait, so a full disk is not hammered at every frame.
    if (!writeFailed_) Log::Error("preferences not saved: " + error + "; retrying");
    writeFailed_ = true;
    waitFlushes_ = retryWait_;
    retryWait_ = std::min(retryWait_ * 2, kMaxRetryWait);
    if (Context::installed()) SaveStatus::Get().Failed(path_, errorNumber);
    return false;
  }
  if (writeFailed_) {
    Log::Info("preferences saved to " + path_ + " again");
    if (Context::installed()) SaveStatus::Get().Saved(path_);
  }
  writeFailed_ = false;
  retryWait_ = 1;
  dirty_ = false;
  return true;
}

}  // namespace rs
