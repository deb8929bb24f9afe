// The command line and the input script: what is accepted, and what is refused with a
// one-line reason.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <string>

#include "app/CommandLine.h"
#include "app/InputScript.h"
#include "platform/ScratchDir.h"

namespace rs {
namespace {

// Feeds argument lists to CommandLine::Parse and script text to InputScript::Parse and Load, then
// checks either the parsed values or the refusal. The command line comes back as a value that
// tests false when refused, while a script fills an object passed in and returns a bool; both put
// their reason in the err string. Refusals are tables of an input and a fragment the reason must
// contain, so rewording a message breaks a case only if it touches that fragment.
TEST(CommandLine, ParsesEveryOption) {
  std::string err;
  auto o = CommandLine::Parse({"--headless", "--frames", "120", "--play", "3", "--autopilot", "--script", "s.txt",
                               "--seed", "42", "--data-dir", "D", "--levels-dir", "L", "--size", "360x640",
                               "--trace", "t.jsonl", "--dump-scene", "d.json", "--scene", "throw", "--report-frames",
                               "--fixed-step", "--check-levels", "--strict"},
                              &err);
  // Must be an ASSERT: the lines below dereference o, which holds nothing after a refusal.
  ASSERT_TRUE(o) << err;
  EXPECT_TRUE(o->headless);
  EXPECT_EQ(o->frames, 120);
  EXPECT_EQ(o->play, 3);
  EXPECT_TRUE(o->autopilot);
  EXPECT_EQ(o->script, "s.txt");
  EXPECT_EQ(o->seed, 42u);
  EXPECT_EQ(o->dataDir, "D");
  EXPECT_EQ(o->levelsDir, "L");
  EXPECT_EQ(o->width, 360);
  EXPECT_EQ(o->height, 640);
  EXPECT_EQ(o->trace, "t.jsonl");
  EXPECT_EQ(o->scene, "throw");
  EXPECT_TRUE(o->reportFrames);
  EXPECT_TRUE(o->fixedStep);
  EXPECT_TRUE(o->checkLevels);
  EXPECT_TRUE(o->strict);
  EXPECT_EQ(o->autopilotSkill, 1.0f) << "the best player unless asked";
}

// The skill option is passed without --autopilot, yet the autopilot must come on. Both ends of the
// range are accepted, and 0 still means on, so a skill of zero can't double as "no autopilot".
TEST(CommandLine, AutopilotSkillTurnsTheAutopilotOn) {
  std::string err;
  for (const char* skill : {"0", "0.35", "1"}) {
    auto o = CommandLine::Parse({"--autopilot-skill", skill}, &err);
    ASSERT_TRUE(o) << skill << ": " << err;
    EXPECT_TRUE(o->autopilot);
    EXPECT_FLOAT_EQ(o->autopilotSkill, std::stof(skill));
  }
}

TEST(CommandLine, RefusesBadInputWithAReason) {
  struct Case {
    std::vector<std::string> args;
    // Searched for anywhere in the reason. A bare option name only pins which option is blamed;
    // the longer entries also pin the range or wording.
    std::string mentions;
  };
  // Several cases sit one step past a limit: 2000000001 frames, or a seed of 9223372036854775808,
  // one more than the largest signed 64-bit number. An option that needs a value doesn't swallow
  // the next option as that value (--script --headless), and --strict takes none, so the 3 after
  // it is read as an option of its own and refused as unknown.
  const Case cases[] = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"--frames"}, "--frames"},
      {{"--frames", "ten"}, "--frames"},
      {{"--frames", "-5"}, "--frames"},
      {{"--play", "0"}, "--play"},
      {{"--size", "720"}, "--size"},
      {{"--size", "10x10"}, "--size"},
      {{"--script", "--headless"}, "--script"},
      {{"--scene", "moon"}, "unknown scene"},
      {{"--seed", "x"}, "--seed"},
      {{"--seed", "-1"}, "from 0 to 9223372036854775807"},
      {{"--seed", "9223372036854775808"}, "from 0 to 9223372036854775807"},
      {{"--seed", "1e3"}, "--seed"},
      {{"--seed", "inf"}, "--seed"},
      {{"--frames", "2000000001"}, "from 0 to 2000000000"},
      {{"--play", "nan"}, "from 1 to 2000000000"},
      {{"--size", "720x1e9"}, "--size"},
      {{"--data-dir", ""}, "not an empty name"},
      {{"--strict", "3"}, "unknown option '3'"},
      {{"--autopilot-skill"}, "--autopilot-skill"},
      {{"--autopilot-skill", "1.5"}, "--autopilot-skill"},
      {{"--autopilot-skill", "-0.1"}, "--autopilot-skill"},
      {{"--autopilot-skill", "nan"}, "--autopilot-skill"},
      {{"--autopilot-skill", "0.5x"}, "--autopilot-skill"},
      {{"--render-scale"}, "--render-scale"},
      {{"--render-scale", "0.4"}, "--render-scale"},
      {{"--render-scale", "1.5"}, "--render-scale"},
      {{"--render-scale", "-1"}, "--render-scale"},
      {{"--render-scale", "0.7x"}, "--render-scale"},
      {{"--render-scale", "nan"}, "--render-scale"},
      {{"--max-pixel-ratio", "0.5"}, "--max-pixel-ratio"},
      {{"--max-pixel-ratio", "9"}, "--max-pixel-ratio"},
      {{"--max-pixel-ratio", "two"}, "--max-pixel-ratio"},
  };
  for (const Case& c : cases) {
    // Fresh for each case, so a reason left by an earlier case can't satisfy the search.
    std::string err;
    EXPECT_FALSE(CommandLine::Parse(c.args, &err)) << c.args[0];
    EXPECT_NE(err.find(c.mentions), std::string::npos) << err;
    EXPECT_EQ(err.find('\n'), std::string::npos) << "one line";
  }
}

// The scene's resolution: governed unless a scale is given; auto and the bounds accepted.
TEST(CommandLine, TakesTheSceneResolution) {
  // A scale of 0 stands for the governed resolution: it is the result both with no options and
  // with "auto". The pixel ratio is 2 unless given.
  const struct {
    std::vector<std::string> args;
    float scale, ratio;
  } cases[] = {
      {{}, 0.0f, 2.0f},
      {{"--render-scale", "1"}, 1.0f, 2.0f},
      {{"--render-scale", "0.5"}, 0.5f, 2.0f},
      {{"--render-scale", "0.75", "--max-pixel-ratio", "3"}, 0.75f, 3.0f},
      {{"--render-scale", "auto", "--max-pixel-ratio", "1.5"}, 0.0f, 1.5f},
  };
  for (const auto& c : cases) {
    std::string err;
    auto o = CommandLine::Parse(c.args, &err);
    ASSERT_TRUE(o) << err;
    // Exact comparison is sound because the values in the table, such as 0.75 and 1.5, have exact
    // binary forms.
    EXPECT_EQ(o->renderScale, c.scale);
    EXPECT_EQ(o->maxPixelRatio, c.ratio);
  }
}

// The text gives frames 20, 5, 9, 30, 40 and the parsed lines must come out as 5, 9, 20, 30, 40.
// It also mixes in a comment line, a trailing comment, a blank line and a Windows line ending,
// none of which may add a line or spoil an argument.
TEST(InputScript, ParsesCallsTapsAndDragsInFrameOrder) {
  InputScript s;
  std::string err;
  ASSERT_TRUE(InputScript::Parse("# a comment\n"
                                 "at 20 call EventManager.GameWin -7   # trailing\n"
                                 "at 5 call UIManager.GameStart\n"
                                 "\n"
                                 "at 9 call EventManager.JustGainCoin 5 0 0 0\n"
                                 "at 30 tap 360 640\n"
                                 "at 40 drag 100 900 600 900 12\r\n",
                                 s, &err))
      << err;
  ASSERT_EQ(s.lines().size(), 5u);
  EXPECT_EQ(s.lines()[0].frame, 5);
  EXPECT_EQ(s.lines()[1].frame, 9);
  EXPECT_EQ(s.lines()[1].args, (std::vector<std::string>{"5", "0", "0", "0"}));
  EXPECT_EQ(s.lines()[2].target, "EventManager.GameWin");
  EXPECT_EQ(s.lines()[3].kind, ScriptLine::Kind::Tap);
  EXPECT_EQ(s.lines()[4].kind, ScriptLine::Kind::Drag);
  EXPECT_EQ(s.lines()[4].frames, 12);
  // The drag starts at 40 and lasts 12 frames, and the script ends one frame after that: 40 + 12 +
  // 1 = 53.
  EXPECT_EQ(s.lastFrame(), 53);
}

TEST(InputScript, ReportsTheLineOfAnError) {
  struct Case {
    const char* text;
    const char* mentions;
  };
  const Case cases[] = {
      {"at 5 call\n", "line 1"},
      {"at 5 call A\nat x call B\n", "line 2"},
      {"at -1 call A\n", "frame"},
      {"at 3 jump 1 2\n", "unknown action 'jump'"},
      {"at 3 tap 1\n", "tap X Y"},
      {"at 3 drag 1 2 3 4 0\n", "FRAMES"},
      {"at 3 tap nan 4\n", "tap X Y"},
      {"call A\n", "line 1"},
      // Coordinates no screen has: the runner's position once became NaN and the level never ended.
      {"at 5 tap inf inf\n", "line 1: expected 'tap X Y' with two numbers from -100000 to 100000 (screen pixels), found 'inf'"},
      {"at 5 tap 1 -inf\n", "found '-inf'"},
      {"at 5 tap 1e39 4\n", "found '1e39'"},
      {"at 5 tap 100001 4\n", "found '100001'"},
      {"at 5 tap 1 2\nat 6 drag 0 0 1 infinity 3\n", "line 2: expected 'drag X0 Y0 X1 Y1 FRAMES'"},
      {"at 5 drag 0 0 1 nan 3\n", "found 'nan'"},
      {"at 5 drag 0 0 1 1 0\n", "a frame count from 1 to 2147483647, found '0'"},
      {"at 2147483648 call A\n", "a frame number from 0 to 2147483647 after 'at', found '2147483648'"},
      {"\xEF\xBB\xBF" "at 5 call A\n", "line 1: expected plain text, found a UTF-8 byte order mark"},
  };
  for (const Case& c : cases) {
    InputScript s;
    std::string err;
    EXPECT_FALSE(InputScript::Parse(c.text, s, &err)) << c.text;
    EXPECT_NE(err.find(c.mentions), std::string::npos) << c.text << " -> " << err;
  }
}

TEST(InputScript, AFileThatCannotBeReadOrParsedSaysWhy) {
  test::ScratchDir dir;
  struct Case {
    const char* what;
    // Run only when its case is reached, so each file is created just before the load that reads
    // it.
    std::function<std::string()> make;  // returns the script's path
    std::string mentions;
  };
  // The lambdas write into the one shared folder, so each needs its own file name. The oversized
  // script is all '#', a single comment to the parser, which leaves its size as the only ground
  // for refusal. A FIFO with no writer blocks a plain open for reading, so it has to be recognised
  // before such an open. Errors inside the text carry the file name and line, as in "inf.txt:2:".
  const Case cases[] = {
      {"a missing file", [] { return std::string("/nonexistent/script.txt"); },
       "cannot read the script file /nonexistent/script.txt: no such file"},
      {"a FIFO (once blocked start-up for ever)", [&] { ::mkfifo((dir / "fifo").c_str(), 0600); return dir / "fifo"; },
       "not a regular file (a FIFO)"},
      {"a script over the size limit",
       [&] { test::WriteText(dir / "big.txt", std::string(InputScript::kMaxBytes + 1, '#')); return dir / "big.txt"; },
       "too large: " + std::to_string(InputScript::kMaxBytes + 1) + " bytes, and the limit is " +
           std::to_string(InputScript::kMaxBytes) + " bytes"},
      {"a byte order mark", [&] { test::WriteText(dir / "bom.txt", "\xEF\xBB\xBF" "at 5 call A\n"); return dir / "bom.txt"; },
       ":1: expected plain text, found a UTF-8 byte order mark"},
      {"an infinite point", [&] { test::WriteText(dir / "inf.txt", "at 1 call A\nat 5 tap inf inf\n"); return dir / "inf.txt"; },
       "inf.txt:2: expected 'tap X Y'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InputScript s;
    std::string err;
    EXPECT_FALSE(InputScript::Load(c.make(), s, &err));
    EXPECT_NE(err.find(c.mentions), std::string::npos) << err;
    EXPECT_EQ(err.find('\n'), std::string::npos) << "one line";
  }
}

}  // namespace
}  // namespace rs
