// The trace: JSON lines of what happened, one object per line with `frame`, `t` (game time
// in seconds) and `kind`, plus the fields of that kind. Off unless a file is opened; every
// emit is then a cheap test of one flag.
//
// Kinds: raise, state, analytics, pref, haptic, sound, log, call, market (see the README).
#pragma once

#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/base/Math.h"

namespace rs {

// One value of a trace field or of a raise's payload.
using TraceValue = std::variant<std::nullptr_t, bool, int, float, std::string, Vec3>;

class Trace {
 public:
  static bool Open(const std::string& inPath);  // false when the file cannot be created
  // Closes the file; false when a line could not be written or the close failed (the
  // reason in outError when not null). Lines after a failed write are dropped.
  static bool Close(std::string* outError = nullptr);
  static bool enabled() { return file_ != nullptr; }
  static void SetClock(int inFrame, float inGameTime) {
    frame_ = inFrame;
    time_ = inGameTime;
  }

  static void Raise(std::string_view inEvent, std::initializer_list<TraceValue> inArgs);
  static void State(std::string_view inMachine, int inFrom, int inTo);  // inFrom -1: null
  static void Analytics(std::string_view inStatus, std::string_view inName);
  static void Pref(std::string_view inKey, int inValue);
  static void Haptic(std::string_view inType, bool inPlayed);
  static void Sound(int inSource, std::string_view inClip, bool inPaused);
  static void LogLine(std::string_view inSeverity, std::string_view inMessage);
  static void Call(std::string_view inTarget);
  // A purchase, refusal or equip of the market: the look's id, its price and the coin
  // balance after it.
  static void Market(std::string_view inAction, std::string_view inItem, int inPrice, int inCoins);
  // Any other kind, for tools and extensions.
  static void Emit(std::string_view inKind, const std::vector<std::pair<std::string, TraceValue>>& inFields);

 private:
  static void WriteLine(const std::string& inLine);

  static std::FILE* file_;
  static int frame_;
  static float time_;
};

}  // namespace rs
