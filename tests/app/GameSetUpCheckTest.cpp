// The game's own set-up errors, like the engine's: a scene built without a piece that the
// game later leans on stops a debug or sanitizer build at the line that found it, and
// leaves one error line in the log of a release build.
#include <gtest/gtest.h>

#include <functional>

#include "controls/CameraManager.h"
#include "controls/RunnerControlsFactory.h"
#include "core/GameManager.h"
#include "support/SetUpError.h"
#include "support/TestWorld.h"

namespace rs {
namespace {

TEST(GameSetUpChecks, EachSetUpErrorStopsADebugBuildAndLogsOnceInARelease) {
  struct Case {
    const char* name;
    std::function<void(test::TestWorld&)> fault;
    const char* message;  // part of the log line and of the failed assertion
  };
  const Case cases[] = {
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
      {"the runner's cameras built before the runner", [](test::TestWorld& w) { BuildCameras(w.scene()); },
       "after the player"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::ExpectSetUpError(
        [&] {
          test::TestWorld world;
          world.MakeEngine();
          c.fault(world);
          world.EndEngine();
        },
        c.message);
  }
}

}  // namespace
}  // namespace rs
