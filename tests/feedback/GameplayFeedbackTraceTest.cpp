// The core loop is heard: the game binary plays the first seven levels under a middling
// autopilot (skill 0.5, which runs into some of their hazards), and its trace must show a sound line, in the
// same frame or the next, for every pickup (pop), every gate's money (swish), every
// obstacle hit (thud), every mask handed out at the finish (putmask) and every level load
// (load); and a haptic of its own kind, in the same frame, for every pickup (a light tick,
// not the selection tick of coins and buttons) and every mask handed out (soft).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace rs {
namespace {

namespace fs = std::filesystem;

struct TempDir {
  fs::path path;
  TempDir() {
    char tmpl[] = "/tmp/runstack-fx-XXXXXX";
    path = mkdtemp(tmpl);
  }
  ~TempDir() { fs::remove_all(path); }
};

std::vector<nlohmann::json> ReadLines(const fs::path& inPath) {
  std::vector<nlohmann::json> lines;
  std::ifstream in(inPath);
  std::string line;
  while (std::getline(in, line)) lines.push_back(nlohmann::json::parse(line));
  return lines;
}

TEST(GameplayFeedbackTrace, EveryPickupGateKnockAndLoadIsHeard) {
  TempDir d;
  const fs::path trace = d.path / "t.jsonl";
  const fs::path results = d.path / "r.jsonl";
  const std::string cmd = std::string(RUNSTACK_BINARY) + " --headless --autopilot-skill 0.5 --play 7 --seed 1 --data-dir " +
                          d.path.string() + " --trace " + trace.string() + " > " + results.string() + " 2>/dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);

  const auto lines = ReadLines(trace);
  std::map<int, std::vector<std::string>> sounds;   // frame -> clips
  std::map<int, std::vector<std::string>> haptics;  // frame -> kinds
  for (const auto& l : lines) {
    if (l["kind"] == "sound") sounds[l["frame"].get<int>()].push_back(l["clip"].get<std::string>());
    if (l["kind"] == "haptic") haptics[l["frame"].get<int>()].push_back(l["type"].get<std::string>());
  }
  auto heard = [&](int inFrame, const std::string& inClip) {
    for (int f : {inFrame, inFrame + 1}) {
      for (const std::string& c : sounds[f]) {
        if (c == inClip) return true;
      }
    }
    return false;
  };
  auto felt = [&](int inFrame, const char* inKind) {
    if (inKind == nullptr) return true;
    for (const std::string& k : haptics[inFrame]) {
      if (k == inKind) return true;
    }
    return false;
  };

  struct Case {
    const char* what;
    const char* clip;
    const char* haptic = nullptr;  // the kind felt with it, if any
    int count = 0;
    int missed = 0;
  };
  Case pickups{"pickup", "pop", "light"}, gates{"gate money", "swish"}, knocks{"obstacle hit", "thud"},
      loads{"load", "load"}, masks{"mask handed out", "putmask", "soft"};
  std::string previousRaise;
  for (const auto& l : lines) {
    if (l["kind"] != "raise") continue;
    const std::string event = l["event"].get<std::string>();
    const int frame = l["frame"].get<int>();
    Case* c = nullptr;
    if (event == "OnCollectableHit") c = &pickups;
    if (event == "OnObstacleHit") c = &knocks;
    if (event == "OnLoadLevel") c = &loads;
    if (event == "OnPutMask") c = &masks;
    // A positive money raise that is not the picked item's own worth is a gate's.
    if (event == "OnAddMoney" && l["args"][0].get<double>() > 0.0 && previousRaise != "OnCollectableHit") c = &gates;
    previousRaise = event;
    if (c == nullptr) continue;
    ++c->count;
    if (!heard(frame, c->clip)) {
      ++c->missed;
      ADD_FAILURE() << c->what << " at frame " << frame << " without a \"" << c->clip << "\" sound";
    }
    if (!felt(frame, c->haptic)) {
      ++c->missed;
      ADD_FAILURE() << c->what << " at frame " << frame << " without a \"" << c->haptic << "\" haptic";
    }
  }
  for (const Case* c : {&pickups, &gates, &knocks, &loads, &masks}) {
    EXPECT_GT(c->count, 0) << "the levels had no " << c->what;
    EXPECT_EQ(c->missed, 0) << c->what;
  }

  EXPECT_EQ(ReadLines(results).size(), 7u);  // seven level ends
}

}  // namespace
}  // namespace rs
