// The bundled levels are worth winning: from level 3 on, a player who taps PLAY and never
// steers loses most of them, and so does one who drags to an edge of the road and stays
// there, while the autopilot, which steers round hazards and after masks and gates, wins
// nearly all. Levels 1 and 2 stay gentle: they are won without steering. Each level is
// played from a fresh data folder whose saved level is the one to play, for seeds 1 to 3;
// the autopilot also plays the fifteen levels straight through.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace rs {
namespace {

namespace fs = std::filesystem;

constexpr int kLevels = 10;
constexpr int kParallelRuns = 8;
constexpr int kSeeds[] = {1, 2, 3};

struct Run {
  std::string args;
  fs::path dir;
  FILE* pipe = nullptr;
  std::string out;
};

// A fresh data folder that resumes at inLevel (1-based) and holds the input script.
fs::path FreshData(int inSeed, int inLevel, const std::string& inTag) {
  const fs::path d = fs::temp_directory_path() / ("runstack-balance-" + std::to_string(getpid()) + "-" + inTag + "-" +
                                                  std::to_string(inSeed) + "-" + std::to_string(inLevel));
  fs::remove_all(d);
  fs::create_directories(d);
  std::ofstream(d / "prefs.json") << "{\"level\": " << inLevel - 1 << "}\n";
  std::ofstream(d / "start.txt") << "at 5 call UIManager.GameStart\n";
  // Taps PLAY, then one drag far past either side of the 720-pixel-wide screen: the runner
  // ends at that edge of the road and stays there.
  std::ofstream(d / "left.txt") << "at 5 call UIManager.GameStart\nat 40 drag 360 900 10 900 20\n";
  std::ofstream(d / "right.txt") << "at 5 call UIManager.GameStart\nat 40 drag 360 900 710 900 20\n";
  return d;
}

// Runs the game binary once per entry, a few at a time, and keeps each one's stdout.
void RunAll(std::vector<Run>& ioRuns) {
  for (size_t first = 0; first < ioRuns.size(); first += kParallelRuns) {
    const size_t last = std::min(ioRuns.size(), first + kParallelRuns);
    for (size_t i = first; i < last; ++i) {
      const std::string cmd = std::string(RUNSTACK_BINARY) + " --headless --data-dir " + ioRuns[i].dir.string() + " " +
                              ioRuns[i].args + " 2>/dev/null";
      ioRuns[i].pipe = popen(cmd.c_str(), "r");
    }
    for (size_t i = first; i < last; ++i) {
      if (ioRuns[i].pipe == nullptr) continue;
      char buf[4096];
      size_t n;
      while ((n = fread(buf, 1, sizeof buf, ioRuns[i].pipe)) > 0) ioRuns[i].out.append(buf, n);
      pclose(ioRuns[i].pipe);
      fs::remove_all(ioRuns[i].dir);
    }
  }
}

// 'W' or 'L' per result line, in order.
std::string Results(const std::string& inOut) {
  std::string r;
  for (size_t at = inOut.find("\"result\":\""); at != std::string::npos; at = inOut.find("\"result\":\"", at + 1)) {
    r += inOut.compare(at + 10, 3, "win") == 0 ? 'W' : 'L';
  }
  return r;
}

const char* const kStillScripts[] = {"start.txt", "left.txt", "right.txt"};  // centre, left edge, right edge

struct Table {
  std::string noSteer[std::size(kSeeds)];   // levels 1..10, keeping to the centre line
  std::string leftEdge[std::size(kSeeds)];  // levels 1..10, keeping to the left edge
  std::string rightEdge[std::size(kSeeds)];
  std::string autopilot[std::size(kSeeds)];  // levels 1..10, each from a fresh folder
  std::string straight[std::size(kSeeds)];   // fifteen levels in one run
};

const Table& Measured() {
  static const Table table = [] {
    std::vector<Run> runs;
    for (int s : kSeeds) {
      for (const char* script : kStillScripts) {
        for (int level = 1; level <= kLevels; ++level) {
          Run r;
          r.dir = FreshData(s, level, script);
          r.args = "--play 1 --frames 6000 --size 720x1280 --seed " + std::to_string(s) + " --script " +
                   (r.dir / script).string();
          runs.push_back(std::move(r));
        }
      }
      for (int level = 1; level <= kLevels; ++level) {
        Run r;
        r.dir = FreshData(s, level, "auto");
        r.args = "--play 1 --frames 6000 --autopilot --seed " + std::to_string(s);
        runs.push_back(std::move(r));
      }
      Run r;
      r.dir = FreshData(s, 1, "straight");
      r.args = "--play 15 --autopilot --seed " + std::to_string(s);
      runs.push_back(std::move(r));
    }
    RunAll(runs);
    Table t;
    size_t i = 0;
    for (size_t s = 0; s < std::size(kSeeds); ++s) {
      for (std::string* still : {&t.noSteer[s], &t.leftEdge[s], &t.rightEdge[s]}) {
        for (int level = 1; level <= kLevels; ++level) *still += Results(runs[i++].out).substr(0, 1);
      }
      for (int level = 1; level <= kLevels; ++level) t.autopilot[s] += Results(runs[i++].out).substr(0, 1);
      t.straight[s] = Results(runs[i++].out);
    }
    for (size_t s = 0; s < std::size(kSeeds); ++s) {
      std::printf("seed %d  no steering %s  left edge %s  right edge %s  autopilot %s  straight run %s\n", kSeeds[s],
                  t.noSteer[s].c_str(), t.leftEdge[s].c_str(), t.rightEdge[s].c_str(), t.autopilot[s].c_str(),
                  t.straight[s].c_str());
    }
    return t;
  }();
  return table;
}

// One test, so the sixty-odd runs are made once (each test is a process of its own under
// CTest).
TEST(Balance, TheOrdinaryLevelsRampUpFromAGentleStart) {
  const Table& t = Measured();
  for (size_t s = 0; s < std::size(kSeeds); ++s) {
    SCOPED_TRACE("seed " + std::to_string(kSeeds[s]));
    // Without steering: levels 1 and 2 won, at least 6 of levels 3 to 10 lost.
    ASSERT_EQ(t.noSteer[s].size(), static_cast<size_t>(kLevels));
    EXPECT_EQ(t.noSteer[s].substr(0, 2), "WW") << t.noSteer[s];
    const std::string still = t.noSteer[s].substr(2);
    EXPECT_GE(std::count(still.begin(), still.end(), 'L'), 6) << "no steering, levels 3 to 10: " << still;
    // Keeping to one edge: at least 6 of levels 3 to 10 lost as well.
    for (const std::string* edge : {&t.leftEdge[s], &t.rightEdge[s]}) {
      ASSERT_EQ(edge->size(), static_cast<size_t>(kLevels));
      const std::string later = edge->substr(2);
      EXPECT_GE(std::count(later.begin(), later.end(), 'L'), 6) << "one edge, levels 3 to 10: " << later;
    }
    // The autopilot: at least 9 of the 10 from fresh data folders.
    ASSERT_EQ(t.autopilot[s].size(), static_cast<size_t>(kLevels));
    EXPECT_GE(std::count(t.autopilot[s].begin(), t.autopilot[s].end(), 'W'), 9) << t.autopilot[s];
    // Straight through: fifteen level ends; a loss repeats its level, so at most one loss
    // among the ends of the ten ordinary levels keeps nine of them won at the first try.
    ASSERT_EQ(t.straight[s].size(), 15u);
    const std::string ordinary = t.straight[s].substr(0, kLevels);
    EXPECT_LE(std::count(ordinary.begin(), ordinary.end(), 'L'), 1) << t.straight[s];
  }
}

}  // namespace
}  // namespace rs
