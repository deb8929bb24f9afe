// Script lines at the far end of the frame numbers: the end of a tap or drag near the
// largest frame once overflowed (undefined behaviour, a negative last frame); it now ends
// at the largest frame number.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "app/InputScript.h"

namespace rs {
namespace {

TEST(InputScriptRange, LastFrameStopsAtTheLargestFrameNumber) {
  struct Case {
    const char* text;
    int last;
  };
  const Case cases[] = {
      {"at 2147483647 drag 0 0 1 1 5\n", INT_MAX},
      {"at 2147483647 tap 1 1\n", INT_MAX},
      {"at 2147483646 tap 1 1\n", INT_MAX},
      {"at 2147483647 call X\n", INT_MAX},
      {"at 10 drag 0 0 1 1 2147483647\n", INT_MAX},
      {"at 2147483000 drag 0 0 1 1 600\n", 2147483601},
      {"at 5 tap 1 1\nat 3 drag 0 0 1 1 4\n", 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    InputScript script;
    std::string error;
    ASSERT_TRUE(InputScript::Parse(c.text, script, &error)) << error;
    EXPECT_EQ(script.lastFrame(), c.last);
  }
}

}  // namespace
}  // namespace rs
