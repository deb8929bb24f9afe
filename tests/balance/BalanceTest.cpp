// The bundled levels are worth playing: the best built-in player wins them, a player who taps
// PLAY and never steers loses every one from level 3 on (extra levels too), and a middling
// player wins the early levels more often than the late ones. Each level is played alone
// from a scratch levels folder holding only it, so extra levels are played by name too.
//
// CI plays a sample (every fifth ordinary level, the ends of the list and four extra
// levels, one seed each of 1 to 3 in turn). RUNSTACK_BALANCE_FULL=1 plays every level
// for seeds 1, 2 and 3 (some 750 runs: a minute or two in the release build).
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace rs {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

constexpr int kParallelRuns = 8;

struct Level {
  std::string label;  // "12" or "E3"
  std::string file;   // relative to levels/
  int ordinal = 0;    // 1-based place among the ordinary levels, 0 for extra ones
};

struct GameRun {
  const Level* level = nullptr;
  std::string how;  // "best", "still" or "middling"
  int seed = 1;
  fs::path dir;
  FILE* pipe = nullptr;
  std::string out;
  bool won() const { return out.find("\"result\":\"win\"") != std::string::npos; }
  bool ended() const { return out.find("\"result\":") != std::string::npos; }
};

GameRun MakeRun(const Level& inLevel, const std::string& inHow, int inSeed) {
  GameRun r;
  r.level = &inLevel;
  r.how = inHow;
  r.seed = inSeed;
  return r;
}

std::vector<Level> BundledLevels() {
  std::ifstream in(fs::path(RUNSTACK_ASSETS) / "levels" / "manifest.json");
  const json m = json::parse(in);
  std::vector<Level> all;
  int n = 0, e = 0;
  for (const json& f : m.at("levels")) all.push_back({std::to_string(++n), f.get<std::string>(), n});
  for (const json& f : m.at("pro")) all.push_back({"E" + std::to_string(++e), f.get<std::string>(), 0});
  return all;
}

// A levels folder with the bundled environments, themes and market and only inLevel.
void MakeRoot(const fs::path& inRoot, const Level& inLevel) {
  const fs::path assets = RUNSTACK_ASSETS;
  fs::create_directories(inRoot / "levels");
  for (const auto& e : fs::directory_iterator(assets)) {
    if (e.path().filename() != "levels") fs::create_directory_symlink(e.path(), inRoot / e.path().filename());
  }
  fs::copy_file(assets / "levels" / inLevel.file, inRoot / "levels" / "level.json");
  std::ofstream(inRoot / "levels" / "manifest.json") << R"({"levels": ["level.json"], "pro": []})";
}

void RunAll(std::vector<GameRun>& ioRuns) {
  const fs::path base = fs::temp_directory_path() / ("runstack-balance-" + std::to_string(getpid()));
  for (size_t first = 0; first < ioRuns.size(); first += kParallelRuns) {
    const size_t last = std::min(ioRuns.size(), first + kParallelRuns);
    for (size_t i = first; i < last; ++i) {
      GameRun& r = ioRuns[i];
      r.dir = base / std::to_string(i);
      fs::remove_all(r.dir);
      MakeRoot(r.dir / "root", *r.level);
      fs::create_directories(r.dir / "data");
      std::ofstream(r.dir / "start.txt") << "at 5 call UIManager.GameStart\n";
      std::string player = r.how == "still"  ? "--script " + (r.dir / "start.txt").string()
                           : r.how == "best" ? std::string("--autopilot")
                                             : std::string("--autopilot-skill 0.5");
      const std::string cmd = std::string(RUNSTACK_BINARY) + " --headless --play 1 --frames 30000 " + player +
                              " --seed " + std::to_string(r.seed) + " --levels-dir " + (r.dir / "root").string() +
                              " --data-dir " + (r.dir / "data").string() + " 2>/dev/null";
      r.pipe = popen(cmd.c_str(), "r");
    }
    for (size_t i = first; i < last; ++i) {
      GameRun& r = ioRuns[i];
      if (r.pipe == nullptr) continue;
      char buf[4096];
      size_t n;
      while ((n = fread(buf, 1, sizeof buf, r.pipe)) > 0) r.out.append(buf, n);
      pclose(r.pipe);
      fs::remove_all(r.dir);
    }
  }
  fs::remove_all(base);
}

bool Full() {
  const char* full = std::getenv("RUNSTACK_BALANCE_FULL");
  return full != nullptr && std::string(full) == "1";
}

const std::vector<Level>& Levels() {
  static const std::vector<Level> levels = BundledLevels();
  return levels;
}

// The levels a run of this test plays, and the seeds for each.
std::vector<GameRun> Plan(const std::string& inHow, bool inSample) {
  std::vector<GameRun> runs;
  int turn = 0;
  const int ordinary = static_cast<int>(std::count_if(Levels().begin(), Levels().end(), [](const Level& l) { return l.ordinal > 0; }));
  int extra = 0;
  for (const Level& l : Levels()) {
    if (l.ordinal == 0) ++extra;
    const bool sampled = l.ordinal > 0 ? (l.ordinal % 5 == 1 || l.ordinal <= 3 || l.ordinal == ordinary)
                                       : (extra == 1 || extra % 7 == 1);
    if (inSample && !sampled) continue;
    if (Full()) {
      for (int seed = 1; seed <= 3; ++seed) runs.push_back(MakeRun(l, inHow, seed));
    } else {
      runs.push_back(MakeRun(l, inHow, 1 + turn++ % 3));
    }
  }
  return runs;
}

TEST(Balance, TheBestPlayerWinsEveryOrdinaryLevel) {
  std::vector<GameRun> runs = Plan("best", !Full());
  std::erase_if(runs, [](const GameRun& r) { return r.level->ordinal == 0; });
  RunAll(runs);
  for (const GameRun& r : runs) {
    EXPECT_TRUE(r.won()) << "level " << r.level->label << " (" << r.level->file << "), seed " << r.seed << ": "
                         << r.out;
  }
}

TEST(Balance, NeverSteeringLosesEveryLevelFromTheThirdOn) {
  std::vector<GameRun> runs = Plan("still", !Full());
  RunAll(runs);
  for (const GameRun& r : runs) {
    EXPECT_TRUE(r.ended()) << "level " << r.level->label << " never ended: " << r.out;
    if (r.level->ordinal == 1 || r.level->ordinal == 2) {
      EXPECT_TRUE(r.won()) << "the first two levels are won without steering: level " << r.level->label;
    } else {
      EXPECT_FALSE(r.won()) << "level " << r.level->label << " (" << r.level->file << "), seed " << r.seed;
    }
  }
}

// A middling player (skill 0.5) wins the first ten levels clearly more often than the
// last ten, and still wins some of those.
TEST(Balance, AMiddlingPlayerFindsTheLateLevelsHarder) {
  std::vector<GameRun> runs;
  const int ordinary = static_cast<int>(std::count_if(Levels().begin(), Levels().end(), [](const Level& l) { return l.ordinal > 0; }));
  for (const Level& l : Levels()) {
    if (l.ordinal == 0 || (l.ordinal > 10 && l.ordinal <= ordinary - 10)) continue;
    for (int seed = 1; seed <= (Full() ? 3 : 1); ++seed) runs.push_back(MakeRun(l, "middling", seed));
  }
  RunAll(runs);
  int early = 0, late = 0, count = 0;
  for (const GameRun& r : runs) {
    (r.level->ordinal <= 10 ? early : late) += r.won() ? 1 : 0;
    count += r.level->ordinal <= 10 ? 1 : 0;
  }
  EXPECT_GE(early, count * 8 / 10) << "early wins " << early << " of " << count;
  EXPECT_LE(late, early - count / 4) << "late wins " << late << ", early " << early << " of " << count;
  EXPECT_GT(late, 0) << "the last levels are not out of a middling player's reach";
}

// The balance report on a sample of two levels: a table row per level with the win rates
// the players reach there, and a curve per skill in the picture.
TEST(BalanceReport, WritesATableRowPerLevelAndACurvePerSkill) {
  const fs::path out = fs::temp_directory_path() / ("runstack-report-" + std::to_string(getpid()));
  fs::create_directories(out);
  const std::string cmd = std::string(RUNSTACK_BALANCE_REPORT) + " --binary " + RUNSTACK_BINARY + " --levels-dir " +
                          RUNSTACK_ASSETS + " --levels 1,3 --seeds 1 --skills 1,0.5 --jobs 4 --out " +
                          (out / "b").string() + " > /dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  std::ifstream md(out / "b.md"), svg(out / "b.svg");
  std::vector<std::string> rows;
  for (std::string line; std::getline(md, line);) {
    if (line.rfind("| 1 |", 0) == 0 || line.rfind("| 3 |", 0) == 0) rows.push_back(line);
  }
  const std::string picture((std::istreambuf_iterator<char>(svg)), std::istreambuf_iterator<char>());
  fs::remove_all(out);
  ASSERT_EQ(rows.size(), 2u);
  // Level 1: everyone wins; level 3: the best player wins, never steering loses.
  EXPECT_NE(rows[0].find("| 100% | 100% | 100% |"), std::string::npos) << rows[0];
  EXPECT_NE(rows[1].find("| spinner | spinner | 100% |"), std::string::npos) << rows[1];
  EXPECT_NE(rows[1].find("| 0% |"), std::string::npos) << rows[1];
  size_t curves = 0;
  for (size_t at = picture.find("<polyline"); at != std::string::npos; at = picture.find("<polyline", at + 1)) ++curves;
  EXPECT_EQ(curves, 2u);
}

}  // namespace
}  // namespace rs
