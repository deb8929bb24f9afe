// balance_report: plays every level of a levels folder with the built-in player at several
// skills over several seeds (each run a headless game of its own, a few at a time) and
// writes what it saw as a Markdown table and an SVG picture of the difficulty curve.
//
//   balance_report --binary build/release/runstack --levels-dir assets --out docs/balance
//       [--skills 1,0.6,0.3] [--seeds 3] [--levels 1-10,41-50] [--jobs 6]
//
// writes docs/balance.md and docs/balance.svg. Per level: its length (seconds of running
// at the first skill given), the patterns its file's comment names ("Patterns: a, b. New: b."),
// the win rate at each skill and, at the middle skill, where along the run the chain lost
// its items (the share of the running time gone at each knock, as a median and the share
// of knocks in the last fifth). Extra levels follow the ordinary ones, as E1, E2, ...
//
// A level is played alone: a scratch folder holds the levels folder's environments,
// themes and market (linked) and a manifest listing only that level.
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

struct Level {
  std::string label;  // "12" or "E3"
  std::string file;   // relative to the levels folder
  std::string patterns;
  std::string fresh;  // the pattern it introduces
  bool extra = false;
};

// One headless game. main fills in the level, the player and the seed; RunAll sets the scratch
// folder, and ReadTrace fills in the results from the game's trace.
struct Run {
  size_t level = 0;
  size_t skill = 0;  // index into the skills; the one past them: a player who never steers
  int seed = 0;
  fs::path dir;
  // Results.
  bool won = false;
  bool ended = false;
  // Both frames stay at -1 until the trace shows the change of state. A run without a start or an
  // end adds nothing to the length or the knocks, but still counts as a game not won.
  int startFrame = -1;
  int endFrame = -1;
  std::vector<int> knocks;  // frames at which an item was knocked off
};

struct Settings {
  std::string binary = "build/release/runstack";
  fs::path levelsDir = "assets";
  std::string out = "balance";
  // The first skill gives the level's running time and the one at index size / 2 gives the knock
  // figures, so the order matters: with these three, the middle is 0.6.
  std::vector<float> skills = {1.0f, 0.6f, 0.3f};
  int seeds = 3;
  std::vector<std::pair<int, int>> ranges;  // 1-based positions in the full list; empty: all
  int jobs = 6;
};

[[noreturn]] void Usage(const std::string& inWhy) {
  std::cerr << "balance_report: " << inWhy
            << "\nusage: balance_report [--binary B] [--levels-dir D] [--out PREFIX] [--skills a,b,c] [--seeds N]"
               " [--levels 1-10,41-50] [--jobs N]\n";
  std::exit(2);
}

// Walks the arguments in pairs, an option and its value, over the defaults in Settings. Bad input
// ends the program through Usage, with exit code 2.
Settings ParseArgs(int argc, char** argv) {
  Settings s;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (i + 1 >= argc) Usage(a + " needs a value");
    const std::string v = argv[++i];
    if (a == "--binary") {
      s.binary = v;
    } else if (a == "--levels-dir") {
      s.levelsDir = v;
    } else if (a == "--out") {
      s.out = v;
    } else if (a == "--skills") {
      // A given list replaces the default skills instead of adding to them.
      s.skills.clear();
      std::stringstream in(v);
      std::string part;
      while (std::getline(in, part, ',')) s.skills.push_back(std::stof(part));
      // At least one skill is needed: the reports index the list at its middle, and the first one
      // measures the running time.
      if (s.skills.empty()) Usage("--skills needs numbers from 0 to 1");
    } else if (a == "--seeds") {
      // atoi gives 0 for text that is not a number, so such a value becomes 1; main also divides
      // by this count.
      s.seeds = std::max(1, std::atoi(v.c_str()));
    } else if (a == "--jobs") {
      // With no job allowed, RunAll would start nothing and leave its loop with every run
      // unplayed.
      s.jobs = std::max(1, std::atoi(v.c_str()));
    } else if (a == "--levels") {
      std::stringstream in(v);
      std::string part;
      while (std::getline(in, part, ',')) {
        const size_t dash = part.find('-');
        // Without a dash, substr takes the whole part and hi equals lo, so "7" means 7 to 7, while
        // "41-50" gives 41 and 50.
        const int lo = std::atoi(part.substr(0, dash).c_str());
        const int hi = dash == std::string::npos ? lo : std::atoi(part.substr(dash + 1).c_str());
        if (lo < 1 || hi < lo) Usage("--levels needs ranges like 1-10,41-50");
        s.ranges.emplace_back(lo, hi);
      }
    } else {
      Usage("unknown option " + a);
    }
  }
  return s;
}

// "Patterns: a, b. New: b." from a level file's top-level comment.
void ReadPatterns(const fs::path& inFile, Level& ioLevel) {
  std::ifstream in(inFile);
  // Parsing without exceptions turns a missing or broken file into a discarded value, which is not
  // an object: the level then keeps empty pattern texts and is still played.
  const json j = json::parse(in, nullptr, false);
  if (!j.is_object() || !j.contains("comment") || !j["comment"].is_string()) return;
  const std::string c = j["comment"].get<std::string>();
  // Takes the text after the name up to the next full stop, or to the end if there is none, and
  // drops leading spaces. "Patterns: a, b. New: b." gives "a, b" and "b"; a name that is not there
  // gives an empty text.
  auto field = [&](const std::string& inName) {
    const size_t at = c.find(inName);
    if (at == std::string::npos) return std::string();
    const size_t from = at + inName.size();
    const size_t dot = c.find('.', from);
    std::string v = c.substr(from, dot == std::string::npos ? std::string::npos : dot - from);
    while (!v.empty() && v.front() == ' ') v.erase(v.begin());
    return v;
  };
  ioLevel.patterns = field("Patterns:");
  ioLevel.fresh = field("New:");
}

// Builds the full list from the manifest, ordinary levels first and then the "pro" ones, and cuts
// it down to the wanted ranges last, so a level keeps the label of its place in the manifest.
std::vector<Level> ReadLevels(const Settings& inS) {
  std::ifstream in(inS.levelsDir / "levels" / "manifest.json");
  const json m = json::parse(in, nullptr, false);
  if (!m.is_object()) Usage("cannot read " + (inS.levelsDir / "levels" / "manifest.json").string());
  std::vector<Level> all;
  int n = 0;
  for (const char* list : {"levels", "pro"}) {
    int k = 0;
    for (const json& f : m.value(list, json::array())) {
      Level l;
      l.file = f.get<std::string>();
      l.extra = std::string(list) == "pro";
      l.label = l.extra ? "E" + std::to_string(++k) : std::to_string(++n);
      ReadPatterns(inS.levelsDir / "levels" / l.file, l);
      all.push_back(l);
    }
  }
  if (inS.ranges.empty()) return all;
  std::vector<Level> picked;
  for (size_t i = 0; i < all.size(); ++i) {
    // Positions run on through both lists: with 100 ordinary levels, 101 is E1.
    const int pos = static_cast<int>(i) + 1;
    for (const auto& [lo, hi] : inS.ranges) {
      if (pos >= lo && pos <= hi) {
        picked.push_back(all[i]);
        // One match is enough; without the break, overlapping ranges such as 1-10,5-12 would play
        // levels 5 to 10 twice.
        break;
      }
    }
  }
  return picked;
}

// A scratch levels folder that holds only inLevel (the rest linked from the real one).
void MakeRoot(const fs::path& inRoot, const fs::path& inLevelsDir, const Level& inLevel) {
  fs::create_directories(inRoot / "levels");
  for (const auto& e : fs::directory_iterator(inLevelsDir)) {
    // The levels folder is made anew above; linking the real one would bring back the full
    // manifest.
    if (e.path().filename() == "levels") continue;
    // The target must be absolute, since a relative link would be resolved from the scratch folder
    // and not from the working directory.
    fs::create_directory_symlink(fs::absolute(e.path()), inRoot / e.path().filename());
  }
  // The subfolder is dropped, so pro/e01_x.json is copied to levels/e01_x.json and an extra level
  // is listed like an ordinary one.
  const std::string name = fs::path(inLevel.file).filename().string();
  fs::copy_file(inLevelsDir / "levels" / inLevel.file, inRoot / "levels" / name);
  std::ofstream(inRoot / "levels" / "manifest.json") << json{{"levels", {name}}, {"pro", json::array()}}.dump();
}

// Reads the trace one JSON object a line and keeps the frames that matter. A missing trace leaves
// the run as it was: not started, not ended, not won.
void ReadTrace(const fs::path& inFile, Run& ioRun) {
  std::ifstream in(inFile);
  std::string line;
  while (std::getline(in, line)) {
    const json j = json::parse(line, nullptr, false);
    // A line that does not parse, such as one cut short when the game stopped, is skipped and the
    // rest is still read.
    if (!j.is_object()) continue;
    const std::string kind = j.value("kind", "");
    const int frame = j.value("frame", 0);
    if (kind == "state" && j.value("machine", "") == "StateMachineGame") {
      const json to = j["to"];
      // Only the first entry into state 1 counts as the start, so a later return to it does not
      // shorten the run.
      if (to == 1 && ioRun.startFrame < 0) ioRun.startFrame = frame;
      // State 2 is a win and state 3 a loss. The first of them closes the run: what the trace
      // holds after it changes neither the result nor the list of knocks.
      if ((to == 2 || to == 3) && !ioRun.ended) {
        ioRun.ended = true;
        ioRun.won = to == 2;
        ioRun.endFrame = frame;
      }
    } else if (kind == "raise" && j.value("event", "") == "OnObstacleHit" && !ioRun.ended) {
      ioRun.knocks.push_back(frame);
    }
  }
}

// Keeps up to inS.jobs games going as child processes and reads each trace when its game exits.
// Results go back by index, so the order in which games finish does not matter.
void RunAll(const Settings& inS, const std::vector<Level>& inLevels, std::vector<Run>& ioRuns, const fs::path& inTmp) {
  size_t next = 0;
  // From the child's process id to its index in ioRuns, since wait() reports only the id.
  std::map<pid_t, size_t> running;
  auto start = [&](size_t i) {
    Run& r = ioRuns[i];
    r.dir = inTmp / ("run" + std::to_string(i));
    MakeRoot(r.dir / "root", inS.levelsDir, inLevels[r.level]);
    fs::create_directories(r.dir / "data");
    char skill[32];
    std::snprintf(skill, sizeof skill, "%g", static_cast<double>(inS.skills[r.skill]));
    const std::string levels = (r.dir / "root").string(), data = (r.dir / "data").string(),
                      trace = (r.dir / "trace.jsonl").string(), seed = std::to_string(r.seed);
    // The index one past the last skill stands for the player who does not steer: that game gets a
    // script that starts it in place of an autopilot skill.
    const bool still = r.skill == inS.skills.size();
    const std::string script = (r.dir / "start.txt").string();
    // The temporary stream closes at the end of the statement, so the script is complete on disk
    // before the child is started.
    if (still) std::ofstream(script) << "at 5 call UIManager.GameStart\n";
    const pid_t pid = fork();
    if (pid == 0) {
      // The games' own output would mix with the table main prints. The child leaves by _exit so
      // that it does not flush the parent's copied stdio buffers or run its exit handlers.
      if (!std::freopen("/dev/null", "w", stdout) || !std::freopen("/dev/null", "w", stderr)) _exit(3);
      execl(inS.binary.c_str(), inS.binary.c_str(), "--headless", "--play", "1", "--frames", "20000",
            still ? "--script" : "--autopilot-skill", still ? script.c_str() : skill, "--seed", seed.c_str(),
            "--levels-dir", levels.c_str(), "--data-dir", data.c_str(), "--trace", trace.c_str(),
            static_cast<char*>(nullptr));
      // Reached only if execl failed. The parent does not look at the exit status: such a run has
      // no trace and counts as not won.
      _exit(127);
    }
    if (pid < 0) Usage("cannot start " + inS.binary);
    running[pid] = i;
  };
  // Fills the free places, then waits for one game to end, so a long game holds up only its own
  // place. The loop goes on after the last start until the running games are collected.
  while (next < ioRuns.size() || !running.empty()) {
    while (next < ioRuns.size() && static_cast<int>(running.size()) < inS.jobs) start(next++);
    int status = 0;
    const pid_t done = wait(&status);
    if (done < 0) break;
    const auto it = running.find(done);
    if (it == running.end()) continue;
    Run& r = ioRuns[it->second];
    running.erase(it);
    ReadTrace(r.dir / "trace.jsonl", r);
    // Deleted at once so that scratch folders do not pile up over hundreds of runs. remove_all
    // deletes the links themselves and does not follow them, so the real assets stay.
    fs::remove_all(r.dir);
  }
}

// Takes a copy, so the caller's order survives the sort. With an even count it gives the upper of
// the middle two: 1, 2, 3, 4 gives 3. No values give NaN.
double Median(std::vector<double> inValues) {
  if (inValues.empty()) return NAN;
  std::sort(inValues.begin(), inValues.end());
  return inValues[inValues.size() / 2];
}

// The figures of one level; rows stand in the same order as the levels, and both writers pair them
// by index.
struct Row {
  double seconds = 0;
  std::vector<double> winRate;  // per skill, then never steering
  double medianKnock = NAN;     // at the middle skill, share of the run
  double lateKnocks = NAN;      // share of those knocks in the last fifth
};

std::string Percent(double inShare) {
  // NaN marks a figure without data, such as the median knock of a level where nothing was knocked
  // off.
  if (std::isnan(inShare)) return "-";
  char b[16];
  std::snprintf(b, sizeof b, "%.0f%%", inShare * 100.0);
  return b;
}

void WriteTable(const Settings& inS, const std::vector<Level>& inLevels, const std::vector<Row>& inRows) {
  std::ofstream md(inS.out + ".md");
  // Must pick the same skill as main does when it gathers the knocks, or the text would name the
  // wrong one.
  const size_t mid = inS.skills.size() / 2;
  // The picture is linked by file name alone, so the two files belong in one folder: the prefix
  // docs/balance links balance.svg.
  md << "# Balance of the bundled levels\n\n"
     << "Made by `tools/balance_report` (README, \"Levels and balance\"): each level played alone by the built-in\n"
     << "player over seeds 1-" << inS.seeds << ". Win rates per skill and for a player who only taps PLAY; where the chain lost its items at skill "
     << inS.skills[mid] << " as the share of the run gone at the median knock, and the share of knocks in the "
     << "last fifth.\n\n![difficulty curve](" << fs::path(inS.out).filename().string() << ".svg)\n\n"
     << "| level | seconds | patterns | new |";
  for (float s : inS.skills) md << " win @" << s << " |";
  md << " win, never steering | median knock | knocks in last fifth |\n|---|---|---|---|";
  // One cell more than there are skills, for the player who does not steer. Three skills make 4 +
  // 4 + 2 = 10 columns, and the separator row must have as many as the header.
  for (size_t i = 0; i <= inS.skills.size(); ++i) md << "---|";
  md << "---|---|\n";
  for (size_t i = 0; i < inLevels.size(); ++i) {
    const Row& r = inRows[i];
    char sec[16];
    std::snprintf(sec, sizeof sec, "%.1f", r.seconds);
    md << "| " << inLevels[i].label << " | " << sec << " | " << inLevels[i].patterns << " | " << inLevels[i].fresh
       << " |";
    for (double w : r.winRate) md << " " << Percent(w) << " |";
    md << " " << Percent(r.medianKnock) << " | " << Percent(r.lateKnocks) << " |\n";
  }
}

// Draws the picture from back to front, as SVG paints later elements over earlier ones: bars,
// grid, level labels, then the win rate lines.
void WriteCurve(const Settings& inS, const std::vector<Level>& inLevels, const std::vector<Row>& inRows) {
  const double w = 960, h = 420, left = 50, right = 20, top = 30, bottom = 50;
  const double plotW = w - left - right, plotH = h - top - bottom;
  // At least 1, as the width of a level's slot is divided by it.
  const size_t n = std::max<size_t>(1, inLevels.size());
  // The middle of a level's slot: ten levels share 890 pixels, so a slot is 89 wide and the first
  // point lies at 50 + 44.5 = 94.5.
  auto x = [&](size_t i) { return left + plotW * (static_cast<double>(i) + 0.5) / static_cast<double>(n); };
  // SVG counts y downwards, so a share of 1 lies at 30 and a share of 0 at 370.
  auto y = [&](double share) { return top + plotH * (1.0 - share); };
  static const char* const kColours[] = {"#2a9d8f", "#e9c46a", "#e76f51", "#6d597a", "#264653"};
  std::ofstream svg(inS.out + ".svg");
  char b[256];
  std::snprintf(b, sizeof b,
                "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%.0f\" height=\"%.0f\" font-family=\"sans-serif\" "
                "font-size=\"12\">\n<rect width=\"100%%\" height=\"100%%\" fill=\"white\"/>\n",
                w, h);
  svg << b;
  // Level length as grey bars (right scale, 0-40 s).
  for (size_t i = 0; i < inRows.size(); ++i) {
    // Half of 40 s, 20 s, gives a bar of 170 pixels; a longer level is cut off at the top of the
    // plot.
    const double bh = plotH * std::min(1.0, inRows[i].seconds / 40.0);
    std::snprintf(b, sizeof b, "<rect x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"%.1f\" fill=\"#e6e6e6\"/>\n",
                  x(i) - plotW / n * 0.4, top + plotH - bh, plotW / n * 0.8, bh);
    svg << b;
  }
  // Each line serves both scales: the middle one reads 50% on the left and 20 s on the right.
  for (int g = 0; g <= 4; ++g) {
    std::snprintf(b, sizeof b,
                  "<line x1=\"%.0f\" x2=\"%.0f\" y1=\"%.1f\" y2=\"%.1f\" stroke=\"#bbb\" stroke-width=\"0.5\"/>"
                  "<text x=\"%.0f\" y=\"%.1f\" text-anchor=\"end\">%d%%</text>"
                  "<text x=\"%.0f\" y=\"%.1f\" fill=\"#999\">%d s</text>\n",
                  left, w - right, y(g / 4.0), y(g / 4.0), left - 4, y(g / 4.0) + 4, g * 25, w - right - 28,
                  y(g / 4.0) - 2, g * 10);
    svg << b;
  }
  for (size_t i = 0; i < inLevels.size(); ++i) {
    // Labels the first level, every tenth after it and the last one, as a label for each would run
    // together in a long list.
    if (i % 10 != 0 && i + 1 != inLevels.size()) continue;
    std::snprintf(b, sizeof b, "<text x=\"%.1f\" y=\"%.0f\" text-anchor=\"middle\">%s</text>\n", x(i), h - bottom + 16,
                  inLevels[i].label.c_str());
    svg << b;
  }
  // Goes over the skills only, so the last entry of winRate, the player who does not steer, is in
  // the table but not in the picture.
  for (size_t s = 0; s < inS.skills.size(); ++s) {
    // The colours start again after the fifth skill.
    const char* colour = kColours[s % std::size(kColours)];
    svg << "<polyline fill=\"none\" stroke-width=\"2\" stroke=\"" << colour << "\" points=\"";
    for (size_t i = 0; i < inRows.size(); ++i) {
      std::snprintf(b, sizeof b, "%.1f,%.1f ", x(i), y(inRows[i].winRate[s]));
      svg << b;
    }
    svg << "\"/>\n";
    std::snprintf(b, sizeof b, "<text x=\"%.0f\" y=\"%.0f\" fill=\"%s\">win rate at skill %g</text>\n",
                  left + 10 + 170.0 * static_cast<double>(s), h - 12, colour, static_cast<double>(inS.skills[s]));
    svg << b;
  }
  std::snprintf(b, sizeof b,
                "<text x=\"%.0f\" y=\"18\">Win rate per level (lines) and running time (grey bars)</text>\n</svg>\n",
                left);
  svg << b;
}

}  // namespace

int main(int argc, char** argv) {
  const Settings s = ParseArgs(argc, argv);
  const std::vector<Level> levels = ReadLevels(s);
  if (levels.empty()) Usage("no levels to play");
  // The process id keeps two reports running at the same time out of each other's folders;
  // whatever an earlier process with that id left is removed first.
  const fs::path tmp = fs::temp_directory_path() / ("runstack-balance-report-" + std::to_string(getpid()));
  fs::remove_all(tmp);
  std::vector<Run> runs;
  for (size_t l = 0; l < levels.size(); ++l) {
    // Goes one past the last skill on purpose, for the player who does not steer. Ten levels,
    // three skills and three seeds make 10 * 4 * 3 = 120 runs.
    for (size_t k = 0; k <= s.skills.size(); ++k) {
      for (int seed = 1; seed <= s.seeds; ++seed) {
        Run r;
        r.level = l;
        r.skill = k;
        r.seed = seed;
        runs.push_back(std::move(r));
      }
    }
  }
  RunAll(s, levels, runs, tmp);
  fs::remove_all(tmp);

  std::vector<Row> rows(levels.size());
  const size_t mid = s.skills.size() / 2;
  for (size_t l = 0; l < levels.size(); ++l) {
    Row& row = rows[l];
    row.winRate.assign(s.skills.size() + 1, 0.0);
    std::vector<double> lengths, knocks;
    for (const Run& r : runs) {
      if (r.level != l) continue;
      // Each win adds its share of the seeds, so two wins out of three give 0.67. This comes
      // before the check below, so a run that did not finish lowers the rate.
      if (r.won) row.winRate[r.skill] += 1.0 / s.seeds;
      if (r.startFrame < 0 || r.endFrame <= r.startFrame) continue;
      const double span = r.endFrame - r.startFrame;
      // Frames are counted at 60 a second: a span of 1500 frames is 25 s.
      if (r.skill == 0) lengths.push_back(span / 60.0);
      if (r.skill == mid) {
        // Knocks of all seeds go into one list. In a run from frame 100 to 600, a knock at frame
        // 500 is 400 / 500 = 0.8, which is not yet in the last fifth, as that needs more than 0.8.
        for (int f : r.knocks) knocks.push_back((f - r.startFrame) / span);
      }
    }
    row.seconds = Median(lengths);
    // Without knocks both figures stay NaN, which the table shows as a dash; this also avoids
    // dividing by zero.
    if (!knocks.empty()) {
      row.medianKnock = Median(knocks);
      row.lateKnocks = static_cast<double>(std::count_if(knocks.begin(), knocks.end(), [](double k) { return k > 0.8; })) /
                       static_cast<double>(knocks.size());
    }
    std::printf("%s\t%.1f s", levels[l].label.c_str(), row.seconds);
    for (double w : row.winRate) std::printf("\t%.2f", w);
    std::printf("\t%s\n", levels[l].patterns.c_str());
  }
  WriteTable(s, levels, rows);
  WriteCurve(s, levels, rows);
  return 0;
}
