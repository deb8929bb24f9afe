// The engine's log: one line per message, with a severity. Lines go to stderr (warnings
// and errors always, information when verbose), to the trace, and to an optional hook that
// tests use to see what was logged.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace rs {

enum class Severity { Info, Warning, Error, Exception };

class Log {
 public:
  static void Write(Severity inSeverity, std::string_view inMessage);
  static void Info(std::string_view m) { Write(Severity::Info, m); }
  static void Warning(std::string_view m) { Write(Severity::Warning, m); }
  static void Error(std::string_view m) { Write(Severity::Error, m); }

  // Print information lines to stderr too (the command line's --verbose).
  static void SetVerbose(bool inVerbose);
  // Every line also goes here; pass {} to remove. Tests install one to read the log.
  using Hook = std::function<void(Severity, std::string_view)>;
  static void SetHook(Hook inHook);
  static const char* SeverityName(Severity inSeverity);
};

}  // namespace rs
