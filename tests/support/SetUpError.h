// Expecting a set-up error (RS_ASSERT): it stops a debug or sanitizer build with a message
// that contains inMessage, and leaves exactly one error line in the log of a release build,
// which goes on past it.
#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include "platform/base/Log.h"

namespace rs::test {

#ifdef NDEBUG
inline constexpr bool kAssertionsOn = false;
#else
inline constexpr bool kAssertionsOn = true;
#endif

template <class Fault>
void ExpectSetUpError(const Fault& inFault, const char* inMessage) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  int errors = 0;
  Log::SetHook([&](Severity inSeverity, std::string_view) { errors += inSeverity == Severity::Error ? 1 : 0; });
  EXPECT_DEBUG_DEATH(inFault(), inMessage);
  Log::SetHook({});
  if (!kAssertionsOn) {
    EXPECT_EQ(errors, 1);
  }
}

}  // namespace rs::test
