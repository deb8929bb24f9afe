// Named public operations ("UIManager.GameStart") that buttons, animation events, the
// input script and tests call the same way. Arguments arrive as text words and are parsed
// by the operation (ints, floats, a point as three numbers).
//
// Managers register their entry points when they wake and unregister when destroyed.
#pragma once

#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Math.h"

namespace rs {

class EntryArgs {
 public:
  explicit EntryArgs(std::span<const std::string> inWords) : words_(inWords) {}
  size_t size() const { return words_.size(); }
  // Parsed values; a missing or malformed word reads as the fallback and sets `error`.
  int Int(size_t inIndex, int inFallback = 0) const;
  float Float(size_t inIndex, float inFallback = 0) const;
  Vec3 Point(size_t inFirstIndex) const;  // three numbers
  const std::string& Word(size_t inIndex) const;
  bool error() const { return error_; }

 private:
  std::span<const std::string> words_;
  mutable bool error_ = false;
};

class EntryPoints {
 public:
  using Fn = std::function<void(const EntryArgs&)>;
  // The engine context's table (the context owns it).
  static EntryPoints& Get();

  void Register(const std::string& inName, Fn inFn);
  void Unregister(const std::string& inName);
  bool Has(std::string_view inName) const;
  // Calls the operation and writes a `call` trace line. False (and a warning in the log)
  // for an unknown name or malformed arguments.
  bool Call(std::string_view inName, std::span<const std::string> inArgs = {});
  std::vector<std::string> Names() const;
  void Clear() { table_.clear(); }

 private:
  std::map<std::string, Fn, std::less<>> table_;
};

}  // namespace rs
