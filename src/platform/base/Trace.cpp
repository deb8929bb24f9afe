/*
 * Turns calls into JSON lines in one file held in static state. The methods for the single kinds
 * pack their arguments into fields for Emit, while Raise builds its own object; both stamp the
 * line with the frame and time last given to SetClock and pass it to WriteLine. A failed write
 * closes the file at once, so later calls return at their null test, and the error number waits in
 * gWriteError until Close reports it.
 */
#include "platform/base/Trace.h"

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>

namespace rs {

std::FILE* Trace::file_ = nullptr;

namespace {
// The error number of the first failed write of the open trace (0: none).
int gWriteError = 0;
}  // namespace
int Trace::frame_ = 0;
float Trace::time_ = 0.0f;

namespace {

// A Vec3 becomes an array of x, y, z; the other types convert directly, nullptr to null. Floats
// are widened to double, so 0.1f is written as 0.10000000149011612.
nlohmann::ordered_json ToJson(const TraceValue& v) {
  return std::visit(
      [](const auto& x) -> nlohmann::ordered_json {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, Vec3>) {
          return nlohmann::ordered_json::array({x.x, x.y, x.z});
        } else {
          return nlohmann::ordered_json(x);
        }
      },
      v);
}

}  // namespace

bool Trace::Open(const std::string& inPath) {
  Close();
  gWriteError = 0;
  file_ = std::fopen(inPath.c_str(), "w");
  return file_ != nullptr;
}

bool Trace::Close(std::string* outError) {
  // fclose flushes what is still buffered, so it can fail by itself. After a failed WriteLine
  // file_ is already null, and the error kept there is reported instead.
  if (file_ && std::fclose(file_) != 0 && gWriteError == 0) gWriteError = errno != 0 ? errno : EIO;
  file_ = nullptr;
  const int e = gWriteError;
  gWriteError = 0;
  if (e != 0 && outError) *outError = std::strerror(e);
  return e == 0;
}

void Trace::WriteLine(const std::string& inLine) {
  const bool ok = std::fputs(inLine.c_str(), file_) >= 0 && std::fputc('\n', file_) != EOF &&
                  std::fflush(file_) == 0;  // a killed run still leaves a readable trace
  if (ok) return;
  // A full disk or /dev/full: remember why, stop writing, report it at the close.
  gWriteError = errno != 0 ? errno : EIO;
  std::fclose(file_);
  file_ = nullptr;
}

void Trace::Emit(std::string_view inKind, const std::vector<std::pair<std::string, TraceValue>>& inFields) {
  if (!file_) return;
  nlohmann::ordered_json j;
  j["frame"] = frame_;
  j["t"] = time_;
  j["kind"] = inKind;
  // Assignment by key: a field named like an earlier one replaces that value in its place.
  for (const auto& [k, v] : inFields) j[k] = ToJson(v);
  // Indent -1 keeps the object on one line, and newlines inside strings are escaped. Invalid UTF-8
  // is replaced, where the default handler would throw.
  WriteLine(j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void Trace::Raise(std::string_view inEvent, std::initializer_list<TraceValue> inArgs) {
  if (!file_) return;
  // TraceValue has no array alternative, so the payload cannot go through Emit.
  nlohmann::ordered_json args = nlohmann::ordered_json::array();
  for (const auto& a : inArgs) args.push_back(ToJson(a));
  nlohmann::ordered_json j;
  j["frame"] = frame_;
  j["t"] = time_;
  j["kind"] = "raise";
  j["event"] = inEvent;
  j["args"] = std::move(args);
  WriteLine(j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void Trace::State(std::string_view inMachine, int inFrom, int inTo) {
  // Tested before Emit tests it again, so that a closed trace builds no strings or vector.
  if (!file_) return;
  Emit("state", {{"machine", std::string(inMachine)},
                 {"from", inFrom < 0 ? TraceValue(nullptr) : TraceValue(inFrom)},
                 {"to", inTo}});
}

void Trace::Analytics(std::string_view inStatus, std::string_view inName) {
  if (!file_) return;
  Emit("analytics", {{"status", std::string(inStatus)}, {"name", std::string(inName)}});
}

void Trace::Pref(std::string_view inKey, int inValue) {
  if (!file_) return;
  Emit("pref", {{"key", std::string(inKey)}, {"value", inValue}});
}

void Trace::Haptic(std::string_view inType, bool inPlayed) {
  if (!file_) return;
  Emit("haptic", {{"type", std::string(inType)}, {"played", inPlayed}});
}

void Trace::Sound(int inSource, std::string_view inClip, bool inPaused) {
  if (!file_) return;
  Emit("sound", {{"source", inSource}, {"clip", std::string(inClip)}, {"paused", inPaused}});
}

void Trace::LogLine(std::string_view inSeverity, std::string_view inMessage) {
  if (!file_) return;
  Emit("log", {{"severity", std::string(inSeverity)}, {"message", std::string(inMessage)}});
}

void Trace::Call(std::string_view inTarget) {
  if (!file_) return;
  Emit("call", {{"target", std::string(inTarget)}});
}

void Trace::Market(std::string_view inAction, std::string_view inItem, int inPrice, int inCoins) {
  if (!file_) return;
  Emit("market", {{"action", std::string(inAction)}, {"item", std::string(inItem)}, {"price", inPrice}, {"coins", inCoins}});
}

}  // namespace rs
