/*
 * Turns the words after the program name into one Options value, or into a one-line reason why
 * they are refused. A single pass goes left to right: each word is matched against the known
 * options, and an option that takes a value also consumes the next word. Text is converted by two
 * strict number readers, and the ranges are checked before anything is narrowed into its field.
 * Nothing is carried out here: App::Run prints the refusal or the help text, and acts on the
 * options once the whole line has parsed.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <cstdlib>

namespace rs {

namespace {

// The whole string must be the number: from_chars skips no spaces and takes no '+', and the
// pointer test refuses leftovers such as "12x". Empty text and values too big for long long come
// back as an error code.
bool ParseInt(const std::string& s, long long& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

// A decimal number in [inMin, inMax] ("0.75", "1"); strtod, as emscripten's libc++ has no
// float from_chars.
bool ParseFraction(const std::string& s, double inMin, double inMax, double& out) {
  // The character list keeps out what strtod would otherwise take: signs, exponents, hex, "inf"
  // and "nan".
  if (s.empty() || s.size() > 16 || s.find_first_not_of("0123456789.") != std::string::npos) return false;
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  // Dots are not counted above, so this end test refuses "1.2.3" (strtod stops at the second dot)
  // and "." (nothing converted).
  return end == s.c_str() + s.size() && out >= inMin && out <= inMax;
}

}  // namespace

std::string CommandLine::HelpText() {
  // The ranges and defaults in this text are written by hand; a change to a check in Parse has to
  // be repeated here.
  return R"(usage: runstack [options]

With no option runstack opens the game window and plays the bundled levels.

  --headless             no window, no audio device; fixed 1/60 s frames as fast as possible
  --frames N             quit after N frames
  --play N               quit after N level ends
  --autopilot            a built-in player taps start, steers, collects and moves on
  --autopilot-skill S    the built-in player plays, at skill S from 0 (clumsy) to 1 (best,
                         the default)
  --script FILE          timed inputs and entry-point calls (see the README)
  --seed N               seed of the random source (default 1)
  --data-dir DIR         keep preferences, Data.json and analytics under DIR (one
                         runstack at a time per folder)
  --levels-dir DIR       read levels, environments and themes from DIR
  --size WxH             screen size in pixels (default 720x1280)
  --scene NAME           start a named scene: runner (default) or throw
  --trace FILE           write JSON lines of what happened
  --dump-scene FILE      at exit, write the object tree as JSON
  --screenshot FILE      at exit, write the last drawn frame as PNG (window only)
  --report-frames        at exit, print median and 99th-percentile frame times
  --fixed-step           the window game advances exactly 1/60 s per frame, however long
                         a frame takes: every run draws the same frames (measurements)
  --render-scale S       draw the 3D scene at S (0.5 to 1) of the screen's pixels across
                         and down; 1 draws it straight to the screen. Default auto: chosen
                         from the frame times (window and browser)
  --max-pixel-ratio R    with auto, the scene's device pixels per point at most (1 to 8,
                         default 2: a 3x phone screen draws its scene at 2x)
  --check-levels         validate the level files and the market catalogue, print every
                         problem and warning, exit 0 (no error) or 2
  --strict               with --check-levels: warnings fail the check too (exit 2)
  --market-catalogue     print the market's looks as JSON lines and exit
  --verbose              print information lines of the log too
  --help                 show this text
  --version              show the version
)";
}

std::optional<Options> CommandLine::Parse(const std::vector<std::string>& inArgs, std::string* outError) {
  Options o;
  // The first refusal ends the parse, so a bad option wins over a --help elsewhere on the line.
  // The text has no program name or newline, as App::Run adds both.
  auto fail = [&](const std::string& what) -> std::optional<Options> {
    if (outError) *outError = what;
    return std::nullopt;
  };
  for (size_t i = 0; i < inArgs.size(); ++i) {
    const std::string& a = inArgs[i];
    auto value = [&](std::string& out) -> bool {
      // A following word that starts with "--" counts as the next option, so "--trace --verbose"
      // is a missing file name. A single dash passes, which lets "--frames -5" reach the range
      // check.
      if (i + 1 >= inArgs.size() || inArgs[i + 1].rfind("--", 0) == 0) return false;
      // Moving the loop's own index keeps the value from being read as an option on the next turn.
      out = inArgs[++i];
      return true;
    };
    auto number = [&](long long& out, long long inMin) -> bool {
      std::string v;
      if (!value(v)) return false;
      return ParseInt(v, out) && out >= inMin;
    };
    long long n = 0;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--frames") {
      // The upper limit keeps the cast to int below in range.
      if (!number(n, 0) || n > 2000000000) return fail("--frames needs a whole number of frames from 0 to 2000000000");
      o.frames = static_cast<int>(n);
    } else if (a == "--play") {
      if (!number(n, 1) || n > 2000000000) return fail("--play needs a whole number of level ends from 1 to 2000000000");
      o.play = static_cast<int>(n);
    } else if (a == "--autopilot") {
      o.autopilot = true;
    } else if (a == "--autopilot-skill") {
      std::string v;
      double skill = -1;
      if (!value(v) || !ParseFraction(v, 0.0, 1.0, skill)) {
        return fail("--autopilot-skill needs a number from 0 to 1");
      }
      // Giving a skill also turns the autopilot on, so --autopilot is not needed beside it.
      o.autopilot = true;
      o.autopilotSkill = static_cast<float>(skill);
    } else if (a == "--script") {
      if (!value(o.script)) return fail("--script needs a file name");
    } else if (a == "--seed") {
      // No upper test is needed: a larger number already overflows long long and is refused by
      // ParseInt.
      if (!number(n, 0)) return fail("--seed needs a whole number from 0 to 9223372036854775807");
      o.seed = static_cast<uint64_t>(n);
      o.seedGiven = true;
    } else if (a == "--data-dir") {
      if (!value(o.dataDir)) return fail("--data-dir needs a directory");
      // An empty name would quietly mean some other folder: the player's own saves.
      if (o.dataDir.empty()) return fail("--data-dir needs a directory, not an empty name");
    } else if (a == "--levels-dir") {
      if (!value(o.levelsDir)) return fail("--levels-dir needs a directory");
    } else if (a == "--size") {
      std::string v;
      if (!value(v)) return fail("--size needs WIDTHxHEIGHT, for example 720x1280");
      const size_t x = v.find('x');
      long long w = 0, h = 0;
      // "720x1280" splits at index 3 into "720" and "1280". "720x" leaves an empty height and
      // "1x2x3" leaves "2x3", and ParseInt refuses both.
      if (x == std::string::npos || !ParseInt(v.substr(0, x), w) || !ParseInt(v.substr(x + 1), h) || w < 64 ||
          h < 64 || w > 8192 || h > 8192) {
        return fail("--size needs WIDTHxHEIGHT between 64 and 8192, for example 720x1280");
      }
      o.width = static_cast<int>(w);
      o.height = static_cast<int>(h);
    } else if (a == "--scene") {
      if (!value(o.scene)) return fail("--scene needs a scene name (runner or throw)");
      // Checked here because App::Run builds the runner for any name other than "throw", so a typo
      // would go unnoticed.
      if (o.scene != "runner" && o.scene != "throw") return fail("unknown scene '" + o.scene + "' (runner or throw)");
    } else if (a == "--trace") {
      if (!value(o.trace)) return fail("--trace needs a file name");
    } else if (a == "--dump-scene") {
      if (!value(o.dumpScene)) return fail("--dump-scene needs a file name");
    } else if (a == "--screenshot") {
      if (!value(o.screenshot)) return fail("--screenshot needs a file name");
    } else if (a == "--report-frames") {
      o.reportFrames = true;
    } else if (a == "--fixed-step") {
      o.fixedStep = true;
    } else if (a == "--render-scale") {
      std::string v;
      double scale = 0.0;
      // "auto" skips the number reader and leaves scale at 0, a value no accepted number can have
      // since they start at 0.5.
      if (!value(v) || (v != "auto" && !ParseFraction(v, 0.5, 1.0, scale))) {
        return fail("--render-scale needs a number from 0.5 to 1, or auto");
      }
      o.renderScale = static_cast<float>(scale);
    } else if (a == "--max-pixel-ratio") {
      std::string v;
      double ratio = 0.0;
      if (!value(v) || !ParseFraction(v, 1.0, 8.0, ratio)) return fail("--max-pixel-ratio needs a number from 1 to 8");
      o.maxPixelRatio = static_cast<float>(ratio);
    } else if (a == "--check-levels") {
      o.checkLevels = true;
    } else if (a == "--strict") {
      o.strict = true;
    } else if (a == "--market-catalogue") {
      o.marketCatalogue = true;
    } else if (a == "--verbose") {
      o.verbose = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else {
      return fail("unknown option '" + a + "' (see --help)");
    }
  }
  // Options are not checked against each other, and a repeated value option keeps its last value.
  return o;
}

}  // namespace rs
