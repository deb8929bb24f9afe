/*
 * Runs named operations on text arguments. Call wraps the words in an EntryArgs, whose getters
 * parse them on demand; a getter that fails returns a fallback and sets an error flag that stays
 * set. Call reads the flag only after the operation has run, so a false result for bad arguments
 * does not mean that nothing happened.
 */
#include "platform/scene/EntryPoints.h"

#include "platform/base/Context.h"

#include <charconv>
#include <cstdlib>

#include "platform/base/Log.h"
#include "platform/base/Trace.h"

namespace rs {

namespace {
const std::string kEmpty;

bool ParseFloat(const std::string& s, float& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  out = std::strtof(s.c_str(), &end);
  // The whole word must be consumed: "1.5x" stops at the x and is refused.
  return end && *end == '\0';
}
}  // namespace

int EntryArgs::Int(size_t inIndex, int inFallback) const {
  if (inIndex >= words_.size()) {
    error_ = true;
    return inFallback;
  }
  const std::string& w = words_[inIndex];
  int v = 0;
  auto [p, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
  // Overflow arrives through ec; the end check refuses "12px" and "3.5", which parse only in part.
  if (ec != std::errc() || p != w.data() + w.size()) {
    error_ = true;
    return inFallback;
  }
  return v;
}

float EntryArgs::Float(size_t inIndex, float inFallback) const {
  float v = 0;
  if (inIndex >= words_.size() || !ParseFloat(words_[inIndex], v)) {
    error_ = true;
    return inFallback;
  }
  return v;
}

Vec3 EntryArgs::Point(size_t inFirstIndex) const {
  return {Float(inFirstIndex), Float(inFirstIndex + 1), Float(inFirstIndex + 2)};
}

const std::string& EntryArgs::Word(size_t inIndex) const {
  if (inIndex >= words_.size()) {
    error_ = true;
    return kEmpty;
  }
  return words_[inIndex];
}

EntryPoints& EntryPoints::Get() { return Context::Current().Get<EntryPoints>(); }

// A name registered again replaces the earlier function.
void EntryPoints::Register(const std::string& inName, Fn inFn) { table_[inName] = std::move(inFn); }
void EntryPoints::Unregister(const std::string& inName) { table_.erase(inName); }
bool EntryPoints::Has(std::string_view inName) const { return table_.find(inName) != table_.end(); }

bool EntryPoints::Call(std::string_view inName, std::span<const std::string> inArgs) {
  auto it = table_.find(inName);
  if (it == table_.end()) {
    Log::Warning("unknown entry point \"" + std::string(inName) + "\"");
    return false;
  }
  Trace::Call(inName);
  EntryArgs args(inArgs);
  Fn fn = it->second;  // the call may unregister it
  fn(args);
  if (args.error()) {
    Log::Warning("entry point \"" + std::string(inName) + "\" got malformed or missing arguments");
    return false;
  }
  return true;
}

std::vector<std::string> EntryPoints::Names() const {
  std::vector<std::string> n;
  for (const auto& [k, v] : table_) n.push_back(k);
  return n;
}

}  // namespace rs
