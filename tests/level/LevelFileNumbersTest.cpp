// Numbers too large for JSON itself in level data files: every kind of file reports them as
// a problem of the file (they once escaped the reader as an exception, which ended
// `--check-levels` and the game's start with a crash).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "level/LevelValidator.h"
#include "level/PrefabRegistry.h"
#include "level/SceneryPrefabs.h"
#include "player/PlayerPrefabs.h"

namespace rs {
namespace {

TEST(LevelFileNumbers, AnOverflowingNumberIsAProblemOfTheFileInEveryKindOfFile) {
  PrefabRegistry kinds;
  RegisterLevelPrefabs(kinds);
  RegisterPlayerPrefabs(kinds);
  const LevelValidator validator(kinds);
  const std::string texts[] = {
      R"({"name": "x", "splineFollowSpeed": 1e999})",
      R"({"paths": [{"points": [[0, 0, -1e400]]}]})",
      R"([1E322397032])",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    auto check = [&](const char* inFile, auto&& inParse) {
      std::vector<LevelProblem> problems;
      EXPECT_FALSE(inParse(problems)) << inFile;
      ASSERT_EQ(problems.size(), 1u) << inFile;
      EXPECT_EQ(problems[0].file, inFile);
      EXPECT_EQ(problems[0].pointer, "");
      EXPECT_NE(problems[0].found.find("number overflow"), std::string::npos) << problems[0].ToString();
    };
    check("levels/a.json", [&](std::vector<LevelProblem>& p) {
      LevelData level;
      return validator.ParseLevel("levels/a.json", text, level, p);
    });
    check("environments/a.json", [&](std::vector<LevelProblem>& p) {
      EnvironmentData environment;
      return validator.ParseEnvironment("environments/a.json", text, environment, p);
    });
    check("themes/a.json", [&](std::vector<LevelProblem>& p) {
      ThemeData theme;
      return validator.ParseTheme("themes/a.json", text, theme, p);
    });
    check("levels/manifest.json", [&](std::vector<LevelProblem>& p) {
      LevelValidator::Manifest manifest;
      return validator.ParseManifest("levels/manifest.json", text, manifest, p);
    });
  }
}

}  // namespace
}  // namespace rs
