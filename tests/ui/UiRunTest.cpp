// The user interface end to end in the headless executable: what a win saves and when, what
// collect adds, and that progress and the sound switch carry over to the next run on the
// same data directory.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace rs {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

struct TempDir {
  fs::path path;
  TempDir() {
    char pattern[] = "/tmp/runstack-ui-XXXXXX";
    path = mkdtemp(pattern);
  }
  ~TempDir() { fs::remove_all(path); }
};

int Exec(const std::string& inArgs) {
  const std::string cmd = std::string(RUNSTACK_BINARY) + " " + inArgs + " >/dev/null 2>&1";
  const int status = std::system(cmd.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<Json> Lines(const fs::path& inTrace, const char* inKind) {
  std::vector<Json> out;
  std::ifstream in(inTrace);
  std::string line;
  while (std::getline(in, line)) {
    Json j = Json::parse(line);
    if (j["kind"] == inKind) out.push_back(std::move(j));
  }
  return out;
}

// One headless run of inFrames frames on the data directory with a script.
int RunGame(const TempDir& inDir, const std::string& inName, const std::string& inScript, int inFrames) {
  const fs::path script = inDir.path / (inName + ".txt");
  std::ofstream(script) << inScript;
  return Exec("--headless --data-dir " + (inDir.path / "data").string() + " --frames " + std::to_string(inFrames) +
              " --trace " + (inDir.path / (inName + ".jsonl")).string() + " --script " + script.string() +
              " --dump-scene " + (inDir.path / (inName + ".dump.json")).string());
}

// The UIManager's fields in a scene dump.
Json UiFields(const fs::path& inDump) {
  std::ifstream in(inDump);
  const Json dump = Json::parse(in);
  std::vector<const Json*> stack;
  for (const Json& r : dump["roots"]) stack.push_back(&r);
  while (!stack.empty()) {
    const Json& o = *stack.back();
    stack.pop_back();
    for (const Json& c : o["components"]) {
      if (c["type"] == "UIManager") return c["fields"];
    }
    if (o.contains("children")) {
      for (const Json& child : o["children"]) stack.push_back(&child);
    }
  }
  return Json();
}

int PrefAt(const std::vector<Json>& inPrefs, int inFrame, const char* inKey) {
  for (const Json& p : inPrefs) {
    if (p["frame"] == inFrame && p["key"] == inKey) return p["value"].get<int>();
  }
  return -1;
}

TEST(UiRun, WinSavesAtOnceCollectAddsTheBonusAndTheNextRunContinues) {
  TempDir dir;
  // Win at frame 30; the reward panel is up about 2.6 s later; collect, then leave.
  ASSERT_EQ(RunGame(dir,
                "first",
                "at 5 call UIManager.GameStart\n"
                "at 30 call EventManager.GameWin 50\n"
                "at 250 call UIManager.CollectMargin\n"
                "at 260 call UIManager.CollectMargin\n"
                "at 300 call UIManager.NextOrRestartLevel\n",
                400),
            0);
  const auto prefs = Lines(dir.path / "first.jsonl", "pref");
  EXPECT_EQ(PrefAt(prefs, 30, "level"), 1);
  EXPECT_EQ(PrefAt(prefs, 30, "coin"), 50);
  const int afterCollect = PrefAt(prefs, 250, "coin");
  const int bonus = afterCollect - 50;
  EXPECT_TRUE(bonus == 2 * 50 || bonus == 3 * 50 || bonus == 5 * 50) << afterCollect;
  EXPECT_EQ(PrefAt(prefs, 260, "coin"), -1);  // the second press pays nothing
  const Json first = UiFields(dir.path / "first.dump.json");
  EXPECT_EQ(first["textLevel"], "Level 2");
  EXPECT_EQ(first["textCoin"], std::to_string(afterCollect));

  // The next run starts where the last one left off.
  ASSERT_EQ(RunGame(dir, "second", "at 5 call UIManager.GameStart\nat 30 call EventManager.GameWin 50\n", 40), 0);
  const auto prefs2 = Lines(dir.path / "second.jsonl", "pref");
  EXPECT_EQ(PrefAt(prefs2, 30, "level"), 2);
  EXPECT_EQ(PrefAt(prefs2, 30, "coin"), afterCollect + 50);
  const Json second = UiFields(dir.path / "second.dump.json");
  EXPECT_EQ(second["level"], 2);
  EXPECT_EQ(second["coin"], afterCollect);
}

TEST(UiRun, SoundSwitchedOffStaysOffInTheNextRun) {
  TempDir dir;
  ASSERT_EQ(RunGame(dir, "off", "at 3 call UIManager.SoundOnOff\n", 10), 0);
  EXPECT_EQ(PrefAt(Lines(dir.path / "off.jsonl", "pref"), 3, "sound"), 1);
  ASSERT_EQ(RunGame(dir, "next", "at 5 call UIManager.GameStart\n", 10), 0);
  const auto sounds = Lines(dir.path / "next.jsonl", "sound");
  ASSERT_FALSE(sounds.empty());
  for (const Json& s : sounds) EXPECT_TRUE(s["paused"].get<bool>()) << s.dump();
  EXPECT_EQ(UiFields(dir.path / "next.dump.json")["soundState"], false);
}

}  // namespace
}  // namespace rs
