// A road laid beside the world's x = 0 (or bent away from it) still ends: at the finish
// entry the runner is centred on the road, so it meets the mask points and the level is won.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/OneLevelFolder.h"
#include "support/RunGame.h"

namespace rs {
namespace {

std::string LevelOnRoad(const std::string& inPoints) {
  return R"({
    "splineFollowSpeed": 9,
    "paths": [{"points": )" +
         inPoints + R"(}],
    "objects": [{"kind": "item", "distance": 14, "count": 3}],
    "finish": {"distance": 60, "maskPoints": 4}
  })";
}

TEST(FinishBesideCentre, TheLevelEndsWhereverTheRoadLies) {
  struct Case {
    const char* name;
    std::string points;
  };
  const Case cases[] = {
      {"along x = 0", "[[0, 0, 0], [0, 0, 10], [0, 0, 120]]"},
      {"shifted to x = -8", "[[-8, 0, 0], [-8, 0, 10], [-8, 0, 120]]"},
      {"shifted to x = 12", "[[12, 0, 0], [12, 0, 10], [12, 0, 120]]"},
      {"bent away to x = 9 before the finish", "[[0, 0, 0], [0, 0, 20], [9, 0, 50], [9, 0, 120]]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::OneLevelFolder folder(LevelOnRoad(c.points));
    const std::string data = folder.path() + "/data";
    std::filesystem::create_directories(data);
    const test::GameRun out = test::RunGame("--headless --autopilot --play 1 --frames 6000 --data-dir " + data +
                                                " --levels-dir " + folder.path(),
                                            test::GameStderr::Merged);
    EXPECT_EQ(out.status, 0) << out.out;
    EXPECT_NE(out.out.find("\"result\":\"win\""), std::string::npos) << out.out;
  }
}

}  // namespace
}  // namespace rs
