// `runstack --check-levels` on a levels folder with one unfair level: the exit code, and the
// file and JSON pointer of each broken rule in the report.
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

TEST(CheckLevels, AShimmerGateBeforeAnyPaintGateAndALampOnTheRoadFailTheCheck) {
  // A shimmer gate at 20 with the only paint gate at 40; a lamp scattered on the centre line.
  test::OneLevelFolder folder(R"({
    "splineFollowSpeed": 9,
    "paths": [{"points": [[0, 0, 0], [0, 0, 10], [0, 0, 120]]}],
    "scatter": {"distance": 20, "templates": ["lamp"]},
    "objects": [
      {"kind": "item", "distance": 14, "count": 3},
      {"kind": "gate_shimmer", "distance": 20},
      {"kind": "gate_paint", "distance": 40}
    ],
    "finish": {"distance": 60, "maskPoints": 4}
  })", "01_unfair.json");
  const test::GameRun out = CheckLevels(folder.root());
  EXPECT_EQ(out.status, 2) << out.out;
  EXPECT_NE(out.out.find("levels/01_unfair.json: /objects/1/distance: expected a row of paint gates"),
            std::string::npos)
      << out.out;
  EXPECT_NE(out.out.find("levels/01_unfair.json: /scatter/templates/0: expected scattered scenery off the road"),
            std::string::npos)
      << out.out;
}

TEST(CheckLevels, TheBundledLevelsPass) {
  const test::GameRun out = CheckLevels(RUNSTACK_TEST_ASSETS);
  EXPECT_EQ(out.status, 0) << out.out;
}

}  // namespace
}  // namespace rs
