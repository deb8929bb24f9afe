// The executable, headless: the throw scene played by an input script, and the swerve
// hint's trace over two runs on one data directory.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace rs::test {
namespace {

namespace fs = std::filesystem;

int RunGame(const std::string& inArgs) {
  const std::string cmd = std::string(RUNSTACK_BINARY) + " " + inArgs + " >/dev/null 2>&1";
  const int status = std::system(cmd.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct ScratchDir {
  fs::path path;
  ScratchDir() {
    char name[] = "/tmp/runstack-controls-XXXXXX";
    path = mkdtemp(name);
  }
  ~ScratchDir() { fs::remove_all(path); }
};

const nlohmann::json* FindObject(const nlohmann::json& inNodes, const std::string& inName) {
  for (const auto& node : inNodes) {
    if (node["name"] == inName) return &node;
    if (!node.contains("children")) continue;
    if (const nlohmann::json* found = FindObject(node["children"], inName)) return found;
  }
  return nullptr;
}

const nlohmann::json* FieldsOf(const nlohmann::json& inObject, const std::string& inType) {
  if (!inObject.contains("components")) return nullptr;
  for (const auto& c : inObject["components"]) {
    if (c["type"] == inType && c.contains("fields")) return &c["fields"];
  }
  return nullptr;
}

float DistanceBetween(const nlohmann::json& a, const nlohmann::json& b) {
  float sum = 0.0f;
  for (int i = 0; i < 3; ++i) {
    const float d = a[i].get<float>() - b[i].get<float>();
    sum += d * d;
  }
  return std::sqrt(sum);
}

TEST(ControlsRun, TheThrowScriptLaunchesTheSecondBall) {
  ScratchDir d;
  const fs::path script = fs::path(__FILE__).parent_path().parent_path() / "app" / "throw_script.txt";
  ASSERT_TRUE(fs::exists(script)) << script;
  const fs::path dump = d.path / "dump.json";
  ASSERT_EQ(RunGame("--headless --scene throw --frames 240 --data-dir " + d.path.string() + " --script " +
                script.string() + " --dump-scene " + dump.string()),
            0);
  const auto scene = nlohmann::json::parse(std::ifstream(dump));
  const nlohmann::json* ball = FindObject(scene["roots"], "Ball_1");
  const nlohmann::json* point = FindObject(scene["roots"], "ThrowPosition");
  ASSERT_TRUE(ball && point);
  const nlohmann::json* thrown = FieldsOf(*ball, "ThrowObject");
  ASSERT_NE(thrown, nullptr);
  EXPECT_EQ((*thrown)["ObjectThrowed"], true);
  EXPECT_GT(DistanceBetween((*ball)["position"], (*point)["position"]), 3.0f) << "it flew off down the range";
  EXPECT_GT((*ball)["position"][2].get<float>(), 3.0f);
  for (const char* other : {"Ball_0", "Ball_2", "Ball_3"}) {
    const nlohmann::json* o = FindObject(scene["roots"], other);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ((*FieldsOf(*o, "ThrowObject"))["ObjectThrowed"], false) << other;
  }
  // The script aims at the crate pyramid: some crate has left its place.
  const nlohmann::json* top = FindObject(scene["roots"], "Crate_4");
  ASSERT_NE(top, nullptr);
  EXPECT_LT((*top)["position"][1].get<float>(), 1.3f) << "a crate of the second row fell";
}

std::vector<std::pair<int, bool>> HintLines(const fs::path& inTrace) {
  std::vector<std::pair<int, bool>> out;
  std::ifstream in(inTrace);
  std::string line;
  while (std::getline(in, line)) {
    const auto j = nlohmann::json::parse(line);
    if (j["kind"] == "tutorial" && j["name"] == "SwerveTutorial") out.emplace_back(j["frame"], j["shown"]);
  }
  return out;
}

TEST(ControlsRun, TheSwerveHintShowsOnTheFirstLevelOnlyOverRunsOnOneDataDir) {
  ScratchDir d;
  const fs::path first = d.path / "first.txt";
  std::ofstream(first) << "at 30 call UIManager.GameStart\n"
                          "at 200 call EventManager.GameWin 50\n";
  const fs::path trace1 = d.path / "t1.jsonl";
  ASSERT_EQ(RunGame("--headless --data-dir " + d.path.string() + " --frames 240 --trace " + trace1.string() +
                " --script " + first.string()),
            0);
  const auto lines = HintLines(trace1);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], std::make_pair(0, true)) << "shown before the tap";
  EXPECT_EQ(lines[1], std::make_pair(30 + 150, false)) << "hidden 2.5 real seconds after it";

  // The win saved the next level: the second run starts on it, and the hint never shows.
  const fs::path second = d.path / "second.txt";
  std::ofstream(second) << "at 30 call UIManager.GameStart\n";
  const fs::path trace2 = d.path / "t2.jsonl";
  ASSERT_EQ(RunGame("--headless --data-dir " + d.path.string() + " --frames 240 --trace " + trace2.string() +
                " --script " + second.string()),
            0);
  for (const auto& [frame, shown] : HintLines(trace2)) EXPECT_FALSE(shown) << "frame " << frame;
}

}  // namespace
}  // namespace rs::test
