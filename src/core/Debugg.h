// Developer logging that exists only in authoring builds (every build type but Release,
// where the build defines RUNSTACK_AUTHORING).
//
// Call it through the macros:
//
//   DEBUGG_LOG("stack height " + std::to_string(stack.size()));
//   DEBUGG_LOG_WARNING(message);
//   DEBUGG_LOG_ERROR(message);
//   DEBUGG_LOG_EXCEPTION(exception);
//
// In an authoring build each macro calls the matching Debugg function. In a shipped build
// the call sits in a discarded `if constexpr` branch: it is still compiled (so it cannot
// rot) but no code is emitted, and its argument is never evaluated. The functions
// themselves exist in every build; a direct call (`Debugg::Log(...)`) always logs, for the
// rare tool that wants that.
#pragma once

#include <exception>
#include <string_view>

namespace rs {

class Debugg {
 public:
#ifdef RUNSTACK_AUTHORING
  static constexpr bool kEnabled = true;
#else
  static constexpr bool kEnabled = false;
#endif

  // To the engine's log with information, warning, error and exception severity.
  static void Log(std::string_view inMessage);
  static void LogWarning(std::string_view inMessage);
  static void LogError(std::string_view inMessage);
  // Logs the exception's what() text.
  static void LogException(const std::exception& inException);
};

}  // namespace rs

// Runs the call only when the constant `enabled` is true; when false, nothing of it is
// evaluated or emitted. The DEBUGG_* macros pass Debugg::kEnabled. Variadic so that an
// argument with commas outside parentheses (a braced initialiser) passes through whole.
#define RS_DEBUGG_WHEN(enabled, ...) \
  do {                               \
    if constexpr (enabled) {         \
      __VA_ARGS__;                   \
    }                                \
  } while (false)

#define DEBUGG_LOG(...) RS_DEBUGG_WHEN(::rs::Debugg::kEnabled, ::rs::Debugg::Log(__VA_ARGS__))
#define DEBUGG_LOG_WARNING(...) RS_DEBUGG_WHEN(::rs::Debugg::kEnabled, ::rs::Debugg::LogWarning(__VA_ARGS__))
#define DEBUGG_LOG_ERROR(...) RS_DEBUGG_WHEN(::rs::Debugg::kEnabled, ::rs::Debugg::LogError(__VA_ARGS__))
#define DEBUGG_LOG_EXCEPTION(...) RS_DEBUGG_WHEN(::rs::Debugg::kEnabled, ::rs::Debugg::LogException(__VA_ARGS__))
