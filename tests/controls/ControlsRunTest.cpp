// The executable, headless: the throw scene played by an input script (its board and
// Reset), Explore and back by taps, and the swerve hint's trace over two runs on one data
// directory.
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

// Runs the built game as a child process on a written input script and judges it by its exit code
// and by the scene dump and event trace it leaves. RunGame hands one command line to the shell,
// drops the game's output, and gives the exit code, or -1 when the process did not exit normally,
// so comparing with 0 covers both. Each test keeps its saved data and results in one ScratchDir;
// the helpers then search the parsed JSON by object name and component type. The pointers they
// return lead into that document and last as long as it does.
int RunGame(const std::string& inArgs) {
  const std::string cmd = std::string(RUNSTACK_BINARY) + " " + inArgs + " >/dev/null 2>&1";
  const int status = std::system(cmd.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A fresh directory for one test, removed with its contents when the scope ends, also when an
// ASSERT returns early.
struct ScratchDir {
  fs::path path;
  ScratchDir() {
    // mkdtemp writes the unique part over the X's, so the name has to be a writable array.
    char name[] = "/tmp/runstack-controls-XXXXXX";
    path = mkdtemp(name);
  }
  ~ScratchDir() { fs::remove_all(path); }
};

// Searches depth first, a node before its children, and gives the first match or null. Where a
// name occurs more than once in the scene, start from the children of the right object, as the
// Joystick and Body lookups do.
const nlohmann::json* FindObject(const nlohmann::json& inNodes, const std::string& inName) {
  for (const auto& node : inNodes) {
    if (node["name"] == inName) return &node;
    // On a const json, operator[] needs the key to exist, so a leaf is skipped before its children
    // are read.
    if (!node.contains("children")) continue;
    if (const nlohmann::json* found = FindObject(node["children"], inName)) return found;
  }
  return nullptr;
}

// Gives null both for an object without components and for a type that is absent or has no fields.
const nlohmann::json* FieldsOf(const nlohmann::json& inObject, const std::string& inType) {
  if (!inObject.contains("components")) return nullptr;
  for (const auto& c : inObject["components"]) {
    if (c["type"] == inType && c.contains("fields")) return &c["fields"];
  }
  return nullptr;
}

// Straight-line distance over the first three numbers: (3, 4, 0) and (0, 0, 0) give the root of 9
// + 16, which is 5.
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
  // Two parent steps lead from this source file to the tests directory, so the source tree has to
  // be present where the test runs.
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
  const nlohmann::json* board = FieldsOf(*FindObject(scene["roots"], "ThrowRange"), "ThrowScore");
  ASSERT_NE(board, nullptr);
  EXPECT_GE((*board)["Hits"].get<int>(), 2) << "the crates that fell are counted";
}

TEST(ControlsRun, ResetOnTheThrowRangePutsFreshTargetsAndBallsOut) {
  ScratchDir d;
  const fs::path script = fs::path(__FILE__).parent_path().parent_path() / "app" / "throw_script.txt";
  const fs::path withReset = d.path / "reset.txt";
  {
    // The inner block closes the stream, and so flushes it, before the game opens the file. The
    // added line starts with a newline in case the script does not end in one.
    std::ofstream out(withReset);
    out << std::ifstream(script).rdbuf() << "\nat 240 tap 590 75   # Reset, top right\n";
  }
  const fs::path dump = d.path / "dump.json";
  ASSERT_EQ(RunGame("--headless --scene throw --frames 250 --data-dir " + d.path.string() + " --script " +
                withReset.string() + " --dump-scene " + dump.string()),
            0);
  const auto scene = nlohmann::json::parse(std::ifstream(dump));
  const nlohmann::json* board = FieldsOf(*FindObject(scene["roots"], "ThrowRange"), "ThrowScore");
  ASSERT_NE(board, nullptr);
  EXPECT_EQ((*board)["Hits"], 0);
  EXPECT_EQ((*board)["prompt"], "Tap a ball to pick it up");
  for (const char* name : {"Crate_0", "Crate_4", "Crate_5", "Can_5"}) {
    const nlohmann::json* target = FindObject(scene["roots"], name);
    ASSERT_NE(target, nullptr) << name;
    const nlohmann::json* fields = FieldsOf(*target, "ThrowTarget");
    ASSERT_NE(fields, nullptr);
    EXPECT_EQ((*fields)["Knocked"], false) << name;
    // The place to return to comes from the target's own dumped field, so moving the targets in
    // the scene does not break this check.
    EXPECT_LT(DistanceBetween((*target)["position"], (*fields)["startPosition"]), 0.05f) << name << " back in place";
  }
  const nlohmann::json* ball = FindObject(scene["roots"], "Ball_1");
  ASSERT_NE(ball, nullptr);
  EXPECT_EQ((*FieldsOf(*ball, "ThrowObject"))["ObjectThrowed"], false) << "a fresh ball on the bench";
}

// Level 2 (saved level 1) played by taps: Explore, a walk with the stick, Back to run, a
// swipe that steers.
TEST(ControlsRun, ExploreThenBackToRunByTaps) {
  ScratchDir d;
  std::ofstream(d.path / "prefs.json") << R"({"level": 1})";
  const fs::path script = d.path / "explore.txt";
  std::ofstream(script) << "at 40 tap 608 300              # Explore, under the market button\n"
                           "at 60 drag 360 1000 470 900 40  # walk the buddy up and right\n"
                           "at 120 tap 360 190             # Back to run, under the level label\n"
                           "at 140 drag 200 800 440 800 20  # steer right\n";
  const fs::path dump = d.path / "dump.json";
  const fs::path trace = d.path / "trace.jsonl";
  ASSERT_EQ(RunGame("--headless --frames 200 --data-dir " + d.path.string() + " --script " + script.string() +
                " --dump-scene " + dump.string() + " --trace " + trace.string()),
            0);
  int starts = 0, modes = 0;
  std::ifstream in(trace);
  for (std::string line; std::getline(in, line);) {
    const auto j = nlohmann::json::parse(line);
    if (j["kind"] != "raise") continue;
    if (j["event"] == "OnTapToPlay") ++starts;
    if (j["event"] == "OnIdleMode") ++modes;
  }
  EXPECT_EQ(starts, 1) << "Explore started the level";
  EXPECT_EQ(modes, 1);

  const auto scene = nlohmann::json::parse(std::ifstream(dump));
  const nlohmann::json* zone = FindObject(scene["roots"], "idle_zone_01");
  ASSERT_NE(zone, nullptr);
  EXPECT_EQ((*FieldsOf(*zone, "IdleModeSwitch"))["phase"], "running");
  const nlohmann::json* roamer = FindObject((*zone)["children"], "Roamer");
  ASSERT_NE(roamer, nullptr);
  EXPECT_GT(DistanceBetween((*roamer)["position"], (*zone)["position"]), 1.0f) << "the buddy walked";
  const nlohmann::json* stick = FindObject((*zone)["children"], "Joystick");
  ASSERT_NE(stick, nullptr);
  EXPECT_EQ((*stick)["active"], false);
  const nlohmann::json* player = FindObject(scene["roots"], "Player");
  ASSERT_NE(player, nullptr);
  const nlohmann::json* body = FindObject((*player)["children"], "Body");
  ASSERT_NE(body, nullptr);
  // Measured from the Player object, so how the track itself has carried the runner does not count
  // as steering.
  EXPECT_GT((*body)["position"][0].get<float>() - (*player)["position"][0].get<float>(), 1.0f) << "steered right";
  // The runner waited while the buddy walked: 80 frames of running at its speed since Back.
  const nlohmann::json* follower = FieldsOf(*player, "SplineFollower");
  ASSERT_NE(follower, nullptr);
  EXPECT_GT((*follower)["followSpeed"].get<float>(), 0.0f);
  // The bound comes to 4.5 + 11.475 + 0.5 = 16.475, with one frame to spare over the 80. Had the
  // runner set off at Explore in frame 40, 160 frames would add about 22.7 and overshoot it.
  EXPECT_LT((*player)["position"][2].get<float>(), 4.5f + 8.5f * 81.0f / 60.0f + 0.5f);
}

// Gives frame and shown flag in file order. A trace that cannot be opened gives an empty list,
// which the size check on the first run catches.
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
  // The win is placed at frame 200, after the hint's end at 30 + 2.5 * 60 = 180, so that it cannot
  // be what hides the hint.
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
  // An empty list passes as well: what must not appear is a line with shown set.
  for (const auto& [frame, shown] : HintLines(trace2)) EXPECT_FALSE(shown) << "frame " << frame;
}

}  // namespace
}  // namespace rs::test
