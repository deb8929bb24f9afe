// The executable and its data folder, end to end: a save that cannot be written is said in
// the exit status and leaves the last good save whole; one runstack per folder; output
// options that would overwrite a saved file are refused.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "platform/storage/DataDirLock.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ScratchDir.h"
#include "support/RunGame.h"

namespace rs {
namespace {

namespace fs = std::filesystem;

// A fresh folder, removed afterwards.
struct TempDir {
  test::ScratchDir scratch;
  fs::path path{scratch.path()};
};

// A small memory file system mounted on a fresh folder while it lives (root only: the
// tests that need one skip elsewhere).
struct SmallDisk {
  TempDir dir;
  bool mounted = false;
  explicit SmallDisk(const char* inOptions) {
    mounted = ::mount("tmpfs", dir.path.c_str(), "tmpfs", 0, inOptions) == 0;
  }
  void MakeReadOnly() { mounted = ::mount("tmpfs", dir.path.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0; }
  ~SmallDisk() {
    if (mounted) ::umount2(dir.path.c_str(), MNT_DETACH);
  }
};

std::map<std::string, int, std::less<>> SavedPrefs(const fs::path& inDir) {
  std::map<std::string, int, std::less<>> values;
  std::string problem;
  EXPECT_TRUE(PreferenceStore::Parse(test::ReadWholeFile(inDir / "prefs.json"), values, &problem)) << problem;
  return values;
}

TEST(SavedDataRun, AFullDiskIsSaidInTheExitStatusAndTheLastGoodSaveStaysWhole) {
  SmallDisk disk("size=64k");
  if (!disk.mounted) GTEST_SKIP() << "mounting a small disk needs root";
  const fs::path d = disk.dir.path;
  std::ofstream(d / "prefs.json") << "{\"coin\":500,\"level\":3}\n";
  std::ofstream(d / "filler") << std::string(52 * 1024, '\0');
  const test::GameRun r =
      test::RunGame("--headless --autopilot --play 60 --seed 3 --data-dir " + d.string(), test::GameStderr::Merged);
  EXPECT_EQ(r.status, 3) << r.out;
  EXPECT_NE(r.out.find("progress not saved (disk full)"), std::string::npos) << r.out;
  // The file holds a whole save from during the run: further than the start, short of
  // where the player got.
  const auto saved = SavedPrefs(d);
  ASSERT_TRUE(saved.count("level"));
  EXPECT_GT(saved.at("level"), 3);
  EXPECT_LT(saved.at("level"), 63);
  // The reports gave way to the save: no cut line, nothing past the last whole report.
  const std::string analytics = test::ReadWholeFile(d / "analytics.jsonl");
  ASSERT_FALSE(analytics.empty());
  EXPECT_EQ(analytics.back(), '\n');
  for (const auto& e : fs::directory_iterator(d)) {
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << "a temporary left behind";
  }
}

TEST(SavedDataRun, AReadOnlyFolderIsSaidInTheExitStatus) {
  SmallDisk disk("size=64k");
  if (!disk.mounted) GTEST_SKIP() << "mounting a small disk needs root";
  std::ofstream(disk.dir.path / "prefs.json") << "{\"coin\":5,\"level\":1}\n";
  disk.MakeReadOnly();
  ASSERT_TRUE(disk.mounted);
  const test::GameRun r =
      test::RunGame("--headless --autopilot --play 1 --data-dir " + disk.dir.path.string(), test::GameStderr::Merged);
  EXPECT_EQ(r.status, 3) << r.out;
  EXPECT_NE(r.out.find("progress not saved (read-only storage)"), std::string::npos) << r.out;
  EXPECT_EQ(SavedPrefs(disk.dir.path), (std::map<std::string, int, std::less<>>{{"coin", 5}, {"level", 1}}));
}

TEST(SavedDataRun, ATraceThatCannotBeWrittenIsReported) {
  TempDir d;
  const test::GameRun r =
      test::RunGame("--headless --frames 5 --data-dir " + d.path.string() + " --trace /dev/full", test::GameStderr::Merged);
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("cannot write the trace file '/dev/full'"), std::string::npos) << r.out;
}

TEST(SavedDataRun, OutputOptionsThatNameASavedFileAreRefused) {
  TempDir d;
  const std::string dir = d.path.string();
  const std::string saved = "{\n  \"coin\": 42,\n  \"level\": 2\n}\n";
  std::ofstream(d.path / "prefs.json") << saved;
  fs::create_symlink(d.path / "prefs.json", d.path / "link.json");
  fs::create_symlink(d.path, d.path / "again");
  fs::create_hard_link(d.path / "prefs.json", d.path / "hard.json");
  struct Case {
    const char* name;
    std::string option;
  };
  const Case cases[] = {
      {"trace on the save", "--trace " + dir + "/prefs.json"},
      {"scene dump on the save", "--dump-scene " + dir + "/prefs.json"},
      {"screenshot on the record", "--screenshot " + dir + "/Data.json"},
      {"trace on the reports", "--trace " + dir + "/analytics.jsonl"},
      {"trace on the lock", "--trace " + dir + "/runstack.lock"},
      {"through a dot and a dot-dot", "--trace " + dir + "/./x/../prefs.json"},
      {"through a symbolic link to the file", "--trace " + dir + "/link.json"},
      {"through a symbolic link to the folder", "--dump-scene " + dir + "/again/prefs.json"},
      {"a hard link of the save", "--trace " + dir + "/hard.json"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const test::GameRun r = test::RunGame("--headless --frames 2 --data-dir " + dir + " " + c.option, test::GameStderr::Merged);
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_NE(r.out.find("names the saved file"), std::string::npos) << r.out;
    EXPECT_EQ(test::ReadWholeFile(d.path / "prefs.json"), saved);
  }
  // A trace beside the saves is fine.
  EXPECT_EQ(test::RunGame("--headless --frames 2 --data-dir " + dir + " --trace " + dir + "/trace.jsonl").status, 0);
  EXPECT_EQ(test::RunGame("--headless --frames 2 --data-dir ''").status, 2);
}

TEST(SavedDataRun, OneRunstackPerDataFolderAndAKilledOneLeavesNoLock) {
  TempDir d;
  const std::string args = "--headless --frames 2 --data-dir " + d.path.string();
  {
    DataDirLock held;  // as a running game holds it
    ASSERT_EQ(held.Acquire(d.path.string(), nullptr), DataDirLock::Result::Locked);
    const test::GameRun second = test::RunGame(args, test::GameStderr::Merged);
    EXPECT_EQ(second.status, 2);
    EXPECT_EQ(second.out, "runstack: another runstack is using the data folder " + d.path.string() + "\n");
  }
  // A game killed in the middle of its run: the kernel drops its lock with it.
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    const std::string folder = d.path.string();
    ::execl(RUNSTACK_BINARY, RUNSTACK_BINARY, "--headless", "--frames", "2000000000", "--data-dir", folder.c_str(),
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // The game has its lock once it has opened its reports file (probing by taking the lock
  // could make the game find the folder busy and leave).
  for (int i = 0; i < 1000 && !fs::exists(d.path / "analytics.jsonl"); ++i) ::usleep(10000);
  DataDirLock probe;
  const bool busy = probe.Acquire(d.path.string(), nullptr) == DataDirLock::Result::Busy;
  ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(busy) << "the running game never held the lock";
  EXPECT_EQ(test::RunGame(args).status, 0);
}

}  // namespace
}  // namespace rs
