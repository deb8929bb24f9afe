// The executable end to end, headless: exit codes, the trace of a scripted level loop, the
// save file, and repeatability with a seed.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/RunGame.h"

namespace rs {
namespace {

namespace fs = std::filesystem;




// Expects one JSON value on each line. A malformed or blank line makes parse throw, which fails
// the calling test; a file that can't be opened yields an empty list, so callers must check that
// they found something.
std::vector<nlohmann::json> ReadTrace(const fs::path& p) {
  std::vector<nlohmann::json> lines;
  std::ifstream in(p);
  std::string line;
  while (std::getline(in, line)) lines.push_back(nlohmann::json::parse(line));
  return lines;
}

// Owns a fresh folder under /tmp and deletes it with all its contents when the test's scope ends,
// even after a failed ASSERT. Don't copy it: both copies would delete the same folder.
struct TempDir {
  fs::path path;
  TempDir() {
    // A writable array, because mkdtemp replaces the X characters in place and returns a pointer
    // to this same buffer.
    char tmpl[] = "/tmp/runstack-run-XXXXXX";
    path = mkdtemp(tmpl);
  }
  ~TempDir() { fs::remove_all(path); }
};

// Status 2 covers an unknown option, a missing value and a script file that can't be read; asking
// for help is a success.
TEST(Executable, UsageErrorsExitTwo) {
  EXPECT_EQ(test::RunGame("--bogus").status, 2);
  EXPECT_EQ(test::RunGame("--headless --frames").status, 2);
  EXPECT_EQ(test::RunGame("--headless --script /nonexistent/file").status, 2);
  EXPECT_EQ(test::RunGame("--help").status, 0);
  EXPECT_NE(test::RunGame("--version").out.find("runstack"), std::string::npos);
}

TEST(Executable, ScriptedLevelLoopLeavesItsTrace) {
  TempDir d;
  const fs::path script = d.path / "s.txt";
  // The temporary stream closes at the end of this statement, so the script is fully on disk
  // before the game starts.
  std::ofstream(script) << "at 5 call EventManager.TapToPlay\n"
                           "at 20 call EventManager.GameWin -7\n"
                           "at 30 call StateMachineGame.ChangeState 4\n";
  const fs::path trace = d.path / "t.jsonl";
  const test::GameRun r = test::RunGame("--headless --data-dir " + d.path.string() + " --frames 120 --trace " + trace.string() +
                     " --script " + script.string());
  ASSERT_EQ(r.status, 0);
  const auto lines = ReadTrace(trace);
  // Walk the trace for the expected landmarks, in order.
  struct Mark {
    int frame;
    std::string kind, key, value;
  };
  // These form a subsequence of the trace: other lines may stand between them, but the order
  // counts. In frame 30 the change to state 4 is followed by state 0 and a level load within the
  // same frame.
  const std::vector<Mark> marks = {
      {0, "state", "to", "0"},
      {0, "raise", "event", "OnLoadLevel"},
      {5, "state", "to", "1"},
      {5, "log", "message", "Game started 1"},
      {5, "analytics", "status", "start"},
      {20, "raise", "event", "OnGameWin"},
      {20, "analytics", "status", "complete"},
      {30, "state", "to", "4"},
      {30, "state", "to", "0"},
      {30, "raise", "event", "OnLoadLevel"},
  };
  // Index of the next landmark to find. A trace line can satisfy at most one landmark, and the
  // search never goes back.
  size_t at = 0;
  for (const auto& l : lines) {
    if (at == marks.size()) break;
    const Mark& m = marks[at];
    // The key is tested first because operator[] on a const JSON object must not be given a key
    // that is absent.
    if (l["kind"] != m.kind || !l.contains(m.key)) continue;
    // Strings are compared without their quotes and other values by their JSON text, so the number
    // 0 matches "0".
    const std::string v = l[m.key].is_string() ? l[m.key].get<std::string>() : l[m.key].dump();
    if (v != m.value) continue;
    // The frame is not part of the match, so an event that comes at the wrong time is reported
    // with both frame numbers instead of as missing.
    EXPECT_EQ(l["frame"].get<int>(), m.frame) << m.kind << " " << m.value;
    // The script passes -7, yet the raised event must carry the single argument 1.
    if (m.kind == "raise" && m.value == "OnGameWin") {
      EXPECT_EQ(l["args"], nlohmann::json::array({1}));
    }
    // The first state entered has no predecessor, so its origin is null.
    if (m.kind == "state" && m.value == "0" && m.frame == 0) {
      EXPECT_TRUE(l["from"].is_null());
    }
    ++at;
  }
  // The index is tested before it is used, since after a full match it is one past the last
  // landmark.
  EXPECT_EQ(at, marks.size()) << "missing landmark " << (at < marks.size() ? marks[at].kind + " " + marks[at].value : "");
}

// Both runs read the one script in the first folder and differ only in their data folder and trace
// path. The traces are compared as whole text, so anything that varies between runs, such as a
// clock time or a folder name, would break the test if it were traced.
TEST(Executable, SameSeedAndScriptGiveTheSameTrace) {
  TempDir a, b;
  const fs::path script = a.path / "s.txt";
  std::ofstream(script) << "at 3 call EventManager.TapToPlay\nat 90 call EventManager.GameLose 50\n"
                           "at 100 call StateMachineGame.ChangeState 4\n";
  for (TempDir* d : {&a, &b}) {
    ASSERT_EQ(test::RunGame("--headless --seed 7 --data-dir " + d->path.string() + " --frames 200 --trace " +
                   (d->path / "t.jsonl").string() + " --script " + script.string())
                  .status,
              0);
  }
  const std::string ta = test::ReadWholeFile(a.path / "t.jsonl");
  // Two empty traces would compare equal and prove nothing.
  EXPECT_FALSE(ta.empty());
  EXPECT_EQ(ta, test::ReadWholeFile(b.path / "t.jsonl"));
}

TEST(Executable, SaveDataEntryPointWritesTheRecord) {
  TempDir d;
  const fs::path script = d.path / "s.txt";
  std::ofstream(script) << "at 2 call JsonManager.SaveData\n";
  ASSERT_EQ(test::RunGame("--headless --data-dir " + d.path.string() + " --frames 5 --script " + script.string()).status, 0);
  const std::string text = test::ReadWholeFile(d.path / "Data.json");
  // The ordered variant keeps the members as the file has them; plain nlohmann::json would sort
  // them by name and put VarFloat before VarInt, hiding the written order.
  const auto j = nlohmann::ordered_json::parse(text);
  std::vector<std::string> keys;
  for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"VarInt", "VarString", "VarFloat", "VarListFloat", "VarVector3"}));
  EXPECT_NE(text.find("\n    \"VarInt\""), std::string::npos) << "indented, one member per line";
}

// Past the ordinary levels an extra level is drawn, and its result line still carries the
// number on the level label: the saved level plus one, through a loss and its restart.
TEST(Executable, AnExtraLevelIsReportedByTheNumberThePlayerSees) {
  TempDir d;
  std::ofstream(d.path / "prefs.json") << "{\"level\": 12}\n";
  const fs::path script = d.path / "s.txt";
  // Two plays in one run: the first is lost at frame 20, the state change at 40 leads back to the
  // start, and the second begins at 45 and is won at 60.
  std::ofstream(script) << "at 3 call EventManager.TapToPlay\nat 20 call EventManager.GameLose 50\n"
                           "at 40 call StateMachineGame.ChangeState 4\nat 45 call EventManager.TapToPlay\n"
                           "at 60 call EventManager.GameWin 50\n";
  const test::GameRun r = test::RunGame("--headless --seed 3 --play 2 --data-dir " + d.path.string() + " --script " + script.string());
  ASSERT_EQ(r.status, 0);
  std::vector<nlohmann::json> lines;
  std::istringstream out(r.out);
  // Every line of the captured output has to be a JSON result, as parse throws on other text.
  for (std::string line; std::getline(out, line);) lines.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(lines.size(), 2u) << r.out;
  EXPECT_EQ(lines[0]["result"], "lose");
  EXPECT_EQ(lines[1]["result"], "win");
  for (const auto& line : lines) EXPECT_EQ(line["level"], 13) << r.out;
}

}  // namespace
}  // namespace rs
