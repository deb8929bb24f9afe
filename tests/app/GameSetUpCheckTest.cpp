// The game's own set-up errors, like the engine's: a scene built without a piece that the
// game later leans on stops a debug or sanitizer build at the line that found it, and
// leaves one error line in the log of a release build.
#include <gtest/gtest.h>

#include <functional>
#include <string_view>

#include "controls/CameraManager.h"
#include "controls/RunnerControlsFactory.h"
#include "core/GameManager.h"
#include "platform/base/Log.h"
#include "support/TestWorld.h"

namespace rs {
namespace {

#ifdef NDEBUG
constexpr bool kAssertionsOn = false;
#else
constexpr bool kAssertionsOn = true;
#endif

struct GameSetUpError {
  const char* name;
  std::function<void(test::TestWorld&)> fault;
  const char* message;  // part of the log line and of the failed assertion
};

TEST(GameSetUpChecks, EachSetUpErrorStopsADebugBuildAndLogsOnceInARelease) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const GameSetUpError cases[] = {
      {"a game manager without the game's state machine (the tap would change no state)",
       [](test::TestWorld& w) {
         w.scene().CreateObject("Managers")->AddComponent<GameManager>();
         w.Step();
       },
       "StateMachineGame"},
      {"a camera manager without its state machine",
       [](test::TestWorld& w) {
         w.scene().CreateObject("CameraManager")->AddComponent<CameraManager>();
         w.Step();
       },
       "cameraStateMachine"},
      {"the runner's cameras built before the runner",
       [](test::TestWorld& w) { BuildCameras(w.scene()); },
       "after the player"},
  };
  for (const GameSetUpError& c : cases) {
    SCOPED_TRACE(c.name);
    int errors = 0;
    Log::SetHook([&](Severity inSeverity, std::string_view) { errors += inSeverity == Severity::Error ? 1 : 0; });
    EXPECT_DEBUG_DEATH(
        {
          test::TestWorld world;
          world.MakeEngine();
          c.fault(world);
          world.EndEngine();
        },
        c.message);
    Log::SetHook({});
    if (!kAssertionsOn) {
      EXPECT_EQ(errors, 1);
    }
  }
}

}  // namespace
}  // namespace rs
