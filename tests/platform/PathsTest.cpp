/*
 * Checks how the config and data folders follow from environment variables or from an override,
 * and how a directory is created on disk. The fixture clears the static override before and after
 * each test, and its EnvGuard member puts changed variables back when the fixture object is
 * destroyed, so no test leaves state behind for the next. Folders taken from the environment end
 * in runstack, while an override is used as it is, without that suffix.
 */
#include "platform/storage/Paths.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>

#include "platform/ScratchDir.h"

namespace rs {
namespace {

// Sets environment variables for one test and restores them afterwards.
class EnvGuard {
 public:
  void Set(const char* inName, const char* inValue) {
    Remember(inName);
    if (inValue) ::setenv(inName, inValue, 1);
    else ::unsetenv(inName);
  }
  ~EnvGuard() {
    // Undone newest first: a variable set in several rounds has one record per round, and only the
    // oldest holds the value from before the test, so it must be applied last.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second) ::setenv(it->first.c_str(), it->second->c_str(), 1);
      else ::unsetenv(it->first.c_str());
    }
  }

 private:
  void Remember(const char* inName) {
    // The text is copied because a later setenv may invalidate the pointer; nullopt marks a
    // variable that was unset, which is not the same as empty.
    const char* v = std::getenv(inName);
    saved_.emplace_back(inName, v ? std::optional<std::string>(v) : std::nullopt);
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

class PathsTest : public ::testing::Test {
 protected:
  void SetUp() override { Paths::ClearOverride(); }
  void TearDown() override { Paths::ClearOverride(); }
  EnvGuard env;
};

TEST_F(PathsTest, FollowsXdgVariablesAndFallsBackToHome) {
  struct Case {
    const char* name;
    const char* configHome;  // null: unset
    const char* dataHome;
    std::string config;
    std::string data;
  };
  const Case cases[] = {
      {"unset", nullptr, nullptr, "/home/tester/.config/runstack", "/home/tester/.local/share/runstack"},
      {"set", "/xdg/conf", "/xdg/data/", "/xdg/conf/runstack", "/xdg/data/runstack"},
      {"empty", "", "", "/home/tester/.config/runstack", "/home/tester/.local/share/runstack"},
      // Relative values are invalid by the XDG rules and ignored.
      {"relative", "conf", "./data", "/home/tester/.config/runstack", "/home/tester/.local/share/runstack"},
  };
  // A fixed HOME makes the fallback paths the same on every machine.
  env.Set("HOME", "/home/tester");
  for (const Case& c : cases) {
    env.Set("XDG_CONFIG_HOME", c.configHome);
    env.Set("XDG_DATA_HOME", c.dataHome);
    EXPECT_EQ(Paths::ConfigDir(), c.config) << c.name;
    EXPECT_EQ(Paths::DataDir(), c.data) << c.name;
  }
}

TEST_F(PathsTest, OverridePutsBothDirectoriesInOneFolder) {
  env.Set("XDG_CONFIG_HOME", "/xdg/conf");
  Paths::SetOverride("/tmp/run-data/");
  EXPECT_TRUE(Paths::hasOverride());
  EXPECT_EQ(Paths::ConfigDir(), "/tmp/run-data");
  EXPECT_EQ(Paths::DataDir(), "/tmp/run-data");
  Paths::SetOverride("");
  EXPECT_EQ(Paths::DataDir(), ".") << "an empty folder must not turn file names into /Data.json";
  Paths::ClearOverride();
  EXPECT_EQ(Paths::ConfigDir(), "/xdg/conf/runstack");
}

TEST_F(PathsTest, EnsureDirCreatesParentsAndReportsWhatIsInTheWay) {
  test::ScratchDir dir;
  std::string error;
  EXPECT_TRUE(Paths::EnsureDir(dir / "a/b/c", &error)) << error;
  EXPECT_TRUE(std::filesystem::is_directory(dir / "a/b/c"));
  EXPECT_TRUE(Paths::EnsureDir(dir / "a/b/c", &error)) << "an existing directory is fine";

  // A regular file blocks its own path and any path below it.
  test::WriteText(dir / "file", "x");
  EXPECT_FALSE(Paths::EnsureDir(dir / "file", &error));
  EXPECT_NE(error.find(dir / "file"), std::string::npos) << error;
  EXPECT_FALSE(Paths::EnsureDir(dir / "file/below", &error));
  EXPECT_FALSE(Paths::EnsureDir("", &error));
}

}  // namespace
}  // namespace rs
