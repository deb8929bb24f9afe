// The options of the one executable, `runstack`. Unknown options, missing or malformed
// values give a one-line error and exit status 2.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rs {

struct Options {
  bool headless = false;
  int frames = -1;         // quit after N frames (-1: no limit)
  int play = -1;           // quit after N level ends (-1: no limit)
  bool autopilot = false;
  float autopilotSkill = 1.0f;  // 0 (clumsy) .. 1 (the best player)
  std::string script;
  uint64_t seed = 1;
  bool seedGiven = false;
  std::string dataDir;
  std::string levelsDir;
  int width = 720;
  int height = 1280;
  std::string trace;
  std::string dumpScene;
  std::string screenshot;
  std::string scene = "runner";
  bool checkLevels = false;
  bool strict = false;  // --check-levels: warnings fail the check too
  bool marketCatalogue = false;  // print the market's looks as JSON lines and exit
  bool reportFrames = false;
  bool fixedStep = false;  // window: 1/60 s per frame instead of the real frame time
  float renderScale = 0.0f;   // the 3D scene's share of the screen's pixels; 0: governed
  float maxPixelRatio = 2.0f;  // the governed scene's device pixels per point at most
  bool verbose = false;
  bool help = false;
  bool version = false;
};

class CommandLine {
 public:
  // Returns the options, or nothing with `outError` set ("--frames needs a number").
  static std::optional<Options> Parse(const std::vector<std::string>& inArgs, std::string* outError);
  static std::string HelpText();
};

}  // namespace rs
