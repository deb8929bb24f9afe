// The bundled campaign as the level generator makes it: every bundled level is what
// make_levels writes for it, byte for byte; and the campaign has the shape a player meets
// (a hundred ordinary and twenty extra levels, runs growing from about 15 s to about 35 s,
// bends of 30 degrees or more in a third of the levels, each new pattern first alone, no
// two levels in a row with the same set of patterns).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace rs {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

struct Level {
  std::string label;  // "12" or "E3"
  std::string file;
  std::string text;
  json data;
};

std::string ReadAll(const fs::path& inPath) {
  std::ifstream in(inPath, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string MakeLevels(const std::string& inArgs) {
  std::string out;
  FILE* pipe = popen((std::string(RUNSTACK_MAKE_LEVELS) + " " + inArgs + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
  pclose(pipe);
  return out;
}

std::vector<Level> Load(const char* inList) {
  const fs::path dir = fs::path(RUNSTACK_ASSETS) / "levels";
  const json manifest = json::parse(ReadAll(dir / "manifest.json"));
  std::vector<Level> levels;
  int n = 0;
  for (const json& f : manifest.at(inList)) {
    Level l;
    l.label = (std::string(inList) == "pro" ? "E" : "") + std::to_string(++n);
    l.file = f.get<std::string>();
    l.text = ReadAll(dir / l.file);
    l.data = json::parse(l.text);
    levels.push_back(std::move(l));
  }
  return levels;
}

const std::vector<Level>& Ordinary() {
  static const std::vector<Level> levels = Load("levels");
  return levels;
}
const std::vector<Level>& Extra() {
  static const std::vector<Level> levels = Load("pro");
  return levels;
}

// The patterns the level's comment names.
std::string Patterns(const Level& inLevel) {
  const std::string c = inLevel.data.value("comment", "");
  const size_t at = c.find("Patterns: ");
  if (at == std::string::npos) return "";
  return c.substr(at + 10, c.find('.', at) - at - 10);
}

// Seconds from the start to the finish entry.
double Seconds(const Level& inLevel) {
  return inLevel.data.at("finish").at("distance").get<double>() / inLevel.data.at("splineFollowSpeed").get<double>();
}

// The largest heading of the road away from its first direction, degrees.
double LargestBend(const Level& inLevel) {
  const json& p = inLevel.data.at("paths").at(0).at("points");
  double largest = 0;
  for (size_t i = 1; i < p.size(); ++i) {
    const double dx = p[i][0].get<double>() - p[i - 1][0].get<double>();
    const double dz = p[i][2].get<double>() - p[i - 1][2].get<double>();
    largest = std::max(largest, std::fabs(std::atan2(dx, dz)) * 180.0 / 3.14159265358979);
  }
  return largest;
}

TEST(Campaign, EveryBundledLevelIsWhatTheGeneratorWritesForIt) {
  ASSERT_GE(Ordinary().size(), 100u);
  ASSERT_GE(Extra().size(), 20u);
  for (const std::vector<Level>* list : {&Ordinary(), &Extra()}) {
    for (const Level& l : *list) {
      EXPECT_EQ(MakeLevels("--level " + l.label), l.text) << "level " << l.label << " (" << l.file << ")";
    }
  }
}

TEST(Campaign, AFreeLevelFollowsItsSeedAlone) {
  const std::string args = "--difficulty 0.6 --patterns slider,gap_wall,s_bend --number 40";
  const std::string a = MakeLevels("--seed 7 " + args);
  ASSERT_NE(a.find("\"finish\""), std::string::npos) << a;
  EXPECT_EQ(MakeLevels("--seed 7 " + args), a);
  EXPECT_NE(MakeLevels("--seed 8 " + args), a);
  // Bad input is refused with a reason, not written as a level.
  for (const char* bad : {"--seed 7 --difficulty 2 --patterns slider", "--seed 7 --difficulty 0.5 --patterns lava",
                          "--level 0", "--level E99", "--campaign"}) {
    const std::string out = MakeLevels(bad);
    EXPECT_NE(out.find("make_levels: "), std::string::npos) << bad << " -> " << out.substr(0, 200);
    EXPECT_EQ(out.find("\"finish\""), std::string::npos) << bad;
  }
}

TEST(Campaign, RunsGrowFromAboutFifteenToAboutThirtyFiveSeconds) {
  const std::vector<Level>& o = Ordinary();
  ASSERT_GE(o.size(), 100u);
  // The finish scene adds about 2.5 s to the run to its entry.
  EXPECT_NEAR(Seconds(o.front()) + 2.5, 15.0, 2.0);
  EXPECT_NEAR(Seconds(o[99]) + 2.5, 35.0, 3.0);
  double first = 0, last = 0;
  for (size_t i = 0; i < 10; ++i) {
    first += Seconds(o[i]);
    last += Seconds(o[90 + i]);
  }
  EXPECT_GT(last / 10, first / 10 + 15) << "the last ten against the first ten";
}

TEST(Campaign, AThirdOfTheLevelsBendThirtyDegreesOrMoreAndStayNearTheLine) {
  int bent = 0, all = 0;
  for (const std::vector<Level>* list : {&Ordinary(), &Extra()}) {
    for (const Level& l : *list) {
      ++all;
      bent += LargestBend(l) >= 30.0 ? 1 : 0;
      for (const json& p : l.data.at("paths").at(0).at("points")) {
        EXPECT_LE(std::fabs(p[0].get<double>()), 4.0) << "level " << l.label << " strays into the scenery";
      }
    }
  }
  EXPECT_GE(bent * 3, all) << bent << " of " << all;
}

TEST(Campaign, EachNewPatternComesAloneAndNoTwoLevelsInARowShareTheirSet) {
  std::set<std::string> seen;
  std::string previous;
  int fresh = 0;
  for (const Level& l : Ordinary()) {
    const std::string set = Patterns(l);
    ASSERT_FALSE(set.empty()) << "level " << l.label << " names no patterns";
    EXPECT_NE(set, previous) << "level " << l.label << " repeats the set of the level before";
    previous = set;
    std::stringstream in(set);
    std::string p;
    std::vector<std::string> names;
    while (std::getline(in, p, ',')) {
      while (!p.empty() && p.front() == ' ') p.erase(p.begin());
      names.push_back(p);
    }
    for (const std::string& name : names) {
      if (seen.insert(name).second) {
        ++fresh;
        EXPECT_EQ(names.size(), 1u) << "level " << l.label << " brings in " << name << " among others: " << set;
      }
    }
  }
  // Beyond the first levels' items, bumps and spinners: at least eight more.
  EXPECT_GE(fresh - 3, 8);
}

}  // namespace
}  // namespace rs
