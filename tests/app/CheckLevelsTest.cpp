// `runstack --check-levels` on a levels folder with one level: the exit code, and the file
// and JSON pointer of each broken rule in the report; errors against warnings.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/OneLevelFolder.h"
#include "support/RunGame.h"

namespace rs {
namespace {

namespace fs = std::filesystem;


// The check's whole report (stdout and stderr) and its exit status.
test::GameRun CheckLevels(const fs::path& inFolder) {
  return test::RunGame("--check-levels --levels-dir " + inFolder.string(), test::GameStderr::Merged);
}

// A shimmer gate at 20 with the only paint gate at 40; a lamp scattered on the centre line.
// Both are rules of taste: the level can be played (shimmer does nothing on an unpainted
// item, the runner passes through the lamp).
constexpr const char* kUnfairLevel = R"({
    "splineFollowSpeed": 9,
    "paths": [{"points": [[0, 0, 0], [0, 0, 10], [0, 0, 120]]}],
    "scatter": {"distance": 20, "templates": ["lamp"]},
    "objects": [
      {"kind": "item", "distance": 14, "count": 3},
      {"kind": "gate_shimmer", "distance": 20},
      {"kind": "gate_paint", "distance": 40}
    ],
    "finish": {"distance": 60, "maskPoints": 4}
  })";

TEST(CheckLevels, RulesOfTasteAreWarningsThatFailOnlyAStrictCheck) {
  test::OneLevelFolder folder(kUnfairLevel, "01_unfair.json");
  const std::string warnings[] = {
      "warning: levels/01_unfair.json: /objects/1/distance: expected a row of paint gates",
      "warning: levels/01_unfair.json: /scatter/templates/0: expected scattered scenery off the road",
  };
  for (const bool strict : {false, true}) {
    SCOPED_TRACE(strict ? "--strict" : "plain");
    const test::GameRun out = test::RunGame(
        std::string("--check-levels ") + (strict ? "--strict " : "") + "--levels-dir " + folder.path(),
        test::GameStderr::Merged);
    EXPECT_EQ(out.status, strict ? 2 : 0) << out.out;
    for (const std::string& w : warnings) EXPECT_NE(out.out.find(w), std::string::npos) << out.out;
    EXPECT_NE(out.out.find("no errors, 2 warnings"), std::string::npos) << out.out;
  }
}

TEST(CheckLevels, ALevelWithOnlyWarningsLoadsAndPlaysToItsEnd) {
  test::OneLevelFolder folder(kUnfairLevel, "01_unfair.json");
  const std::string data = folder.path() + "/data";
  std::filesystem::create_directories(data);
  const test::GameRun out = test::RunGame("--headless --autopilot --play 2 --frames 20000 --data-dir " + data +
                                              " --levels-dir " + folder.path(),
                                          test::GameStderr::Merged);
  EXPECT_EQ(out.status, 0) << out.out;
  // Two level ends, and each warning logged once for the run.
  size_t ends = 0;
  for (size_t at = out.out.find("{\"level\":"); at != std::string::npos; at = out.out.find("{\"level\":", at + 1)) ++ends;
  EXPECT_EQ(ends, 2u) << out.out;
  size_t logged = 0;
  for (size_t at = out.out.find("[warning] levels/01_unfair.json: /objects/1/distance"); at != std::string::npos;
       at = out.out.find("[warning] levels/01_unfair.json: /objects/1/distance", at + 1)) {
    ++logged;
  }
  EXPECT_EQ(logged, 1u) << out.out;
}

TEST(CheckLevels, ErrorsFailEvenAPlainCheck) {
  // A finish behind the runner's start (0.03 of a 4000-unit path is 120): it never ends.
  test::OneLevelFolder folder(R"({"splineFollowSpeed": 9, "paths": [{"points": [[0, 0, 0], [0, 0, 4000]]}],
      "finish": {"distance": 90, "maskPoints": 4}})", "01_far.json");
  const test::GameRun out = CheckLevels(folder.root());
  EXPECT_EQ(out.status, 2) << out.out;
  EXPECT_NE(out.out.find("levels/01_far.json: /finish/distance: expected a finish after the runner's start at 120"),
            std::string::npos)
      << out.out;
}

TEST(CheckLevels, TheBundledLevelsPassAStrictCheck) {
  const test::GameRun out = test::RunGame(std::string("--check-levels --strict --levels-dir ") + RUNSTACK_TEST_ASSETS,
                                          test::GameStderr::Merged);
  EXPECT_EQ(out.status, 0) << out.out;
  EXPECT_EQ(out.out.find("warning"), std::string::npos) << out.out;
}

}  // namespace
}  // namespace rs
