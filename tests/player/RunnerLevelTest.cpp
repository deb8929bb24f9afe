// Whole levels in the runner scene, headless: a level whose items all lie off the centre
// line, played once without steering and once by the autopilot, and the bundled levels
// played by the autopilot through the executable.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "PlayerFixture.h"
#include "support/OneLevelFolder.h"
#include "support/RunGame.h"
#include "app/GameScene.h"
#include "core/GameManager.h"
#include "level/LevelLibrary.h"
#include "level/LevelManager.h"
#include "level/SceneryPrefabs.h"
#include "level/ThemeManager.h"
#include "platform/engine/Engine.h"
#include "platform/scene/EntryPoints.h"
#include "platform/input/Input.h"
#include "platform/input/LateralDrag.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/StateMachine.h"
#include "platform/input/UiInput.h"
#include "player/Autopilot.h"

namespace rs::test {
namespace {

namespace fs = std::filesystem;

// One level with items only at the road's sides.
constexpr const char* kSidesLevel = R"({
      "name": "Sides",
      "splineFollowSpeed": 9,
      "paths": [{"points": [[0, 0, 0], [0, 0, 10], [0, 0, 60], [0, 0, 110]]}],
      "objects": [
        {"kind": "item", "distance": 14, "offset": 2.2, "count": 3, "spacing": 2},
        {"kind": "item", "distance": 30, "offset": -2.2, "count": 3, "spacing": 2},
        {"kind": "item", "distance": 46, "offset": 2.0, "count": 2, "spacing": 2}
      ],
      "finish": {"distance": 60, "characters": 6, "maskPoints": 10, "spacing": 1.0}
    })";

// Plays kSidesLevel at a fixed sixtieth of a second per frame. The level folder is a member, so it
// exists before SetUp builds the runner from its path and goes only after TearDown has ended the
// engine.
class RunnerLevel : public ::testing::Test, public TestWorld {
 protected:
  OneLevelFolder levels{kSidesLevel};
  BusRecorder* bus = nullptr;

  void SetUp() override {
    BuildRunner(0, levels.path());
    bus = RecordBus();
  }
  void TearDown() override { EndEngine(); }
  int State() const { return GameManager::Instance()->StateMachineGame->currentState(); }
  // Runs frames until the level ends (state 2 or 3) or the budget is spent.
  void RunToLevelEnd(int inBudget) {
    // The state is read before each frame, so no frame runs past the one that ended the level. A
    // spent budget stops the loop silently, so callers check State() right after.
    for (int i = 0; i < inBudget && State() != 2 && State() != 3; ++i) engine->Frame(1.0f / 60.0f);
  }
};

// The items lie about two units to either side (2.2, -2.2, 2.0), so a runner that keeps to the
// centre line touches none and arrives with nothing to hand out.
TEST_F(RunnerLevel, WithoutSteeringTheRunnerReachesTheFinishEmptyAndLoses) {
  for (int i = 0; i < 40; ++i) engine->Frame(1.0f / 60.0f);
  // The start goes through the UI's entry point when one is registered, else straight to the event
  // manager, so the test holds with and without a UI.
  const char* start = EntryPoints::Get().Has("UIManager.GameStart") ? "UIManager.GameStart" : "EventManager.TapToPlay";
  ASSERT_TRUE(EntryPoints::Get().Call(start));
  RunToLevelEnd(60 * 30);
  ASSERT_EQ(State(), 3);
  EXPECT_EQ(bus->Count("OnCollectableHit"), 0);
  EXPECT_EQ(bus->Count("OnGameWin"), 0);
  // An assert rather than an expect, because back() below needs at least one recorded event.
  ASSERT_EQ(bus->Count("OnGameLose"), 1);
  EXPECT_EQ(bus->events.back(), "OnGameLose 50");
  EXPECT_EQ(PlayerController::Instance()->sadParticle->playCount(), 1);
  // The head counts as an entry, so 1 means nothing is carried.
  EXPECT_EQ(PlayerController::Instance()->ReturnIndex(), 1);
}

TEST_F(RunnerLevel, TheAutopilotSteersToTheSideItemsAndWins) {
  auto* pilot = engine->scene().CreateObject("Autopilot")->AddComponent<Autopilot>();
  RunToLevelEnd(60 * 40);
  ASSERT_EQ(State(), 2);
  // The level holds eight items (3 + 3 + 2), so the pilot may miss two.
  EXPECT_GE(bus->Count("OnCollectableHit"), 6);
  EXPECT_EQ(bus->Count("OnGameWin 50"), 1);
  EXPECT_EQ(bus->Count("OnGameLose"), 0);
  // It started the level by tapping the start button when the scene has one.
  if (EntryPoints::Get().Has("UIManager.GameStart")) {
    EXPECT_EQ(pilot->buttonTaps(), 1);
  }
  // The start takes one route: a button tap and no direct call, or a single direct call where
  // there is no button.
  EXPECT_EQ(pilot->directCalls(), EntryPoints::Get().Has("UIManager.GameStart") ? 0 : 1);
  // And the next level follows once the end screens have shown.
  for (int i = 0; i < 60 * 6 && State() != 1; ++i) engine->Frame(1.0f / 60.0f);
  EXPECT_EQ(State(), 1);
  EXPECT_EQ(pilot->levelsFinished(), 1);
}

// The scene is put together by hand without a UI, so the pilot finds no start button and must call
// the flow itself.
TEST(AutopilotWithoutUi, StartsAndMovesOnThroughTheGameFlowsOwnOperations) {
  OneLevelFolder levels{kSidesLevel};
  auto engine = std::make_unique<Engine>(Engine::Config{});
  Scene& scene = engine->scene();
  // The core comes first because loading the library dereferences the LevelManager and
  // ThemeManager instances.
  GameScene::BuildCore(scene);
  RegisterLevelPrefabs(PrefabRegistry::Get());
  RegisterPlayerPrefabs(PrefabRegistry::Get());
  std::string report;
  ASSERT_TRUE(LoadLevelLibrary(levels.path(), *LevelManager::Instance(), *ThemeManager::Instance(), &report)) << report;
  BuildPlayer(scene);
  auto* pilot = scene.CreateObject("Autopilot")->AddComponent<Autopilot>();
  auto* bus = scene.CreateObject("recorder")->AddComponent<BusRecorder>();
  StateMachine& flow = *GameManager::Instance()->StateMachineGame;
  int loads = 0;
  int previous = -1;
  for (int i = 0; i < 60 * 60 && loads < 2; ++i) {
    engine->Frame(1.0f / 60.0f);
    // Counts entries into state 0, not frames spent in it. With previous at -1 the first load
    // counts too, so the loop stops at the load that follows the first level's end.
    if (flow.currentState() == 0 && previous != 0) ++loads;
    previous = flow.currentState();
  }
  EXPECT_EQ(bus->Count("OnGameWin 50"), 1);
  EXPECT_EQ(loads, 2);  // won, then on to the next load
  EXPECT_EQ(pilot->buttonTaps(), 0);
  EXPECT_GE(pilot->directCalls(), 2);  // EventManager.TapToPlay, StateMachineGame.ChangeState 4
  // The pilot and the recorder belong to the scene, so the engine may go only after the last read
  // of them.
  engine.reset();
}

TEST(AutopilotRun, WinsAtLeastEightOfTheFirstTenBundledLevels) {
  // mkdtemp writes the unique name over the X's, so this has to be a writable array, not a pointer
  // to a literal.
  char pattern[] = "/tmp/runstack-autopilot-XXXXXX";
  const fs::path dir = ::mkdtemp(pattern);
  const test::GameRun run = test::RunGame("--headless --autopilot --play 10 --data-dir " + dir.string());
  fs::remove_all(dir);
  EXPECT_EQ(run.status, 0);
  const std::string& out = run.out;
  std::istringstream lines(out);
  std::string line;
  int results = 0, wins = 0;
  while (std::getline(lines, line)) {
    // Only lines carrying a result key count; other output is skipped. The win test below matches
    // the key and value with no space between them.
    if (line.find("\"result\"") == std::string::npos) continue;
    ++results;
    wins += line.find("\"result\":\"win\"") != std::string::npos ? 1 : 0;
  }
  // Checked apart from the wins, so a run that stops early fails even with eight wins.
  EXPECT_EQ(results, 10) << out;
  EXPECT_GE(wins, 8) << out;
}

}  // namespace
}  // namespace rs::test
