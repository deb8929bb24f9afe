/*
 * Sends each message to stderr, then the trace, then the hook if one is set. Verbosity limits
 * stderr alone, so the trace and hook are passed information lines even when it is off.
 */
#include "platform/base/Log.h"

#include <cstdio>

#include "platform/base/Trace.h"

namespace rs {

namespace {
bool gVerbose = false;
Log::Hook gHook;
}  // namespace

const char* Log::SeverityName(Severity inSeverity) {
  switch (inSeverity) {
    case Severity::Info: return "info";
    case Severity::Warning: return "warning";
    case Severity::Error: return "error";
    case Severity::Exception: return "exception";
  }
  return "info";
}

void Log::Write(Severity inSeverity, std::string_view inMessage) {
  if (gVerbose || inSeverity != Severity::Info) {
    // A string_view need not end in a null, so the precision bounds the read.
    std::fprintf(stderr, "[%s] %.*s\n", SeverityName(inSeverity), static_cast<int>(inMessage.size()), inMessage.data());
  }
  Trace::LogLine(SeverityName(inSeverity), inMessage);
  if (gHook) gHook(inSeverity, inMessage);
}

void Log::SetVerbose(bool inVerbose) { gVerbose = inVerbose; }
void Log::SetHook(Hook inHook) { gHook = std::move(inHook); }

}  // namespace rs
