/*
 * Checks developer logging at two levels: the Debugg functions, which log in either kind of build,
 * and the DEBUGG_* macros, which do so only where Debugg::kEnabled is true. A LogCapture made at
 * the start of each test collects the lines as severity and text, and counting lambdas show
 * whether a macro's argument ran at all.
 */
#include "core/Debugg.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/ScratchDir.h"

namespace rs {
namespace {

using test::LogCapture;

#ifdef RUNSTACK_AUTHORING
static_assert(Debugg::kEnabled, "authoring builds keep developer logging");
#else
static_assert(!Debugg::kEnabled, "shipped builds drop developer logging");
#endif

// Calls the functions directly, not through the macros, so the same four lines are expected in
// both builds.
TEST(DebuggTest, EachOperationLogsWithItsSeverity) {
  LogCapture log;
  Debugg::Log("info line");
  Debugg::LogWarning("warning line");
  Debugg::LogError("error line");
  Debugg::LogException(std::runtime_error("exception line"));
  const std::vector<std::pair<Severity, std::string>> expected = {
      {Severity::Info, "info line"},
      {Severity::Warning, "warning line"},
      {Severity::Error, "error line"},
      {Severity::Exception, "exception line"},
  };
  EXPECT_EQ(log.lines(), expected);
}

TEST(DebuggTest, MacrosLogOnlyInAuthoringBuildsAndEvaluateNothingOtherwise) {
  LogCapture log;
  int evaluated = 0;
  // Counts its own calls, so a macro that builds its text and then discards it would still be
  // noticed.
  auto message = [&evaluated](const char* inText) {
    ++evaluated;
    return std::string(inText);
  };
  DEBUGG_LOG(message("a"));
  DEBUGG_LOG_WARNING(message("b"));
  DEBUGG_LOG_ERROR(message("c"));
  DEBUGG_LOG_EXCEPTION(std::logic_error(message("d")));
  const int calls = Debugg::kEnabled ? 4 : 0;
  EXPECT_EQ(evaluated, calls);
  ASSERT_EQ(log.lines().size(), static_cast<size_t>(calls));
  if (Debugg::kEnabled) {
    EXPECT_EQ(log.lines()[0], (std::pair<Severity, std::string>{Severity::Info, "a"}));
    EXPECT_EQ(log.lines()[3], (std::pair<Severity, std::string>{Severity::Exception, "d"}));
  }
}

TEST(DebuggTest, ShippedFormSkipsTheCallAndItsArgument) {
  // The DEBUGG_* macros are RS_DEBUGG_WHEN(Debugg::kEnabled, ...): with the constant false
  // (a shipped build) neither the argument nor the call may run.
  LogCapture log;
  int evaluated = 0;
  auto expensive = [&evaluated] {
    ++evaluated;
    return std::string("never");
  };
  RS_DEBUGG_WHEN(false, Debugg::Log(expensive()));
  RS_DEBUGG_WHEN(false, Debugg::LogException(std::runtime_error(expensive())));
  EXPECT_EQ(evaluated, 0);
  EXPECT_TRUE(log.lines().empty());

  // The same lambda under a true condition runs exactly once, which shows that the zeros above
  // come from the condition.
  RS_DEBUGG_WHEN(true, Debugg::Log(expensive()));
  EXPECT_EQ(evaluated, 1);
  EXPECT_EQ(log.lines().size(), 1u);
}

// The preprocessor does not treat braces as grouping, so the comma in {'o', 'k'} splits the
// macro's argument in two, and the macro has to put it back together.
TEST(DebuggTest, MacroIsOneStatementAndTakesCommas) {
  LogCapture log;
  bool flag = false;
  // Must sit under an unbraced if/else like a function call.
  if (flag)
    DEBUGG_LOG("not this");
  else
    DEBUGG_LOG(std::string{'o', 'k'});
  EXPECT_EQ(log.lines().size(), Debugg::kEnabled ? 1u : 0u);
}

}  // namespace
}  // namespace rs
