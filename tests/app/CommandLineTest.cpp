// The command line and the input script: what is accepted, and what is refused with a
// one-line reason.
#include <gtest/gtest.h>

#include <string>

#include "app/CommandLine.h"
#include "app/InputScript.h"

namespace rs {
namespace {

TEST(CommandLine, ParsesEveryOption) {
  std::string err;
  auto o = CommandLine::Parse({"--headless", "--frames", "120", "--play", "3", "--autopilot", "--script", "s.txt",
                               "--seed", "42", "--data-dir", "D", "--levels-dir", "L", "--size", "360x640",
                               "--trace", "t.jsonl", "--dump-scene", "d.json", "--scene", "throw", "--report-frames",
                               "--fixed-step"},
                              &err);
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
  EXPECT_EQ(o->autopilotSkill, 1.0f) << "the best player unless asked";
}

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
    std::string mentions;
  };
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
      {{"--autopilot-skill"}, "--autopilot-skill"},
      {{"--autopilot-skill", "1.5"}, "--autopilot-skill"},
      {{"--autopilot-skill", "-0.1"}, "--autopilot-skill"},
      {{"--autopilot-skill", "nan"}, "--autopilot-skill"},
      {{"--autopilot-skill", "0.5x"}, "--autopilot-skill"},
  };
  for (const Case& c : cases) {
    std::string err;
    EXPECT_FALSE(CommandLine::Parse(c.args, &err)) << c.args[0];
    EXPECT_NE(err.find(c.mentions), std::string::npos) << err;
    EXPECT_EQ(err.find('\n'), std::string::npos) << "one line";
  }
}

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
  };
  for (const Case& c : cases) {
    InputScript s;
    std::string err;
    EXPECT_FALSE(InputScript::Parse(c.text, s, &err)) << c.text;
    EXPECT_NE(err.find(c.mentions), std::string::npos) << c.text << " -> " << err;
  }
}

TEST(InputScript, MissingFileIsAClearError) {
  InputScript s;
  std::string err;
  EXPECT_FALSE(InputScript::Load("/nonexistent/script.txt", s, &err));
  EXPECT_NE(err.find("cannot read script file"), std::string::npos);
}

}  // namespace
}  // namespace rs
