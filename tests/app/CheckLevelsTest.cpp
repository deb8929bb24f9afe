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

namespace rs {
namespace {

namespace fs = std::filesystem;


struct Output {
  int status = -1;
  std::string text;
};

Output CheckLevels(const fs::path& inFolder) {
  Output r;
  const std::string cmd = std::string(RUNSTACK_BINARY) + " --check-levels --levels-dir " + inFolder.string() + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (p == nullptr) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.text.append(buf, n);
  const int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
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
  const Output out = CheckLevels(folder.root());
  EXPECT_EQ(out.status, 2) << out.text;
  EXPECT_NE(out.text.find("levels/01_unfair.json: /objects/1/distance: expected a row of paint gates"),
            std::string::npos)
      << out.text;
  EXPECT_NE(out.text.find("levels/01_unfair.json: /scatter/templates/0: expected scattered scenery off the road"),
            std::string::npos)
      << out.text;
}

TEST(CheckLevels, TheBundledLevelsPass) {
  const Output out = CheckLevels(RUNSTACK_TEST_ASSETS);
  EXPECT_EQ(out.status, 0) << out.text;
}

}  // namespace
}  // namespace rs
