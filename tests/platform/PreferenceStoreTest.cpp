/*
 * Drives PreferenceStore against real files in a scratch folder: integers are set in memory,
 * written as one JSON object by Flush, FrameFlush or the destructor, and read back by another
 * store on the same path. The checks combine the file's text, the folder's listing and the number
 * of log lines. A file that cannot be read as an object is moved aside whole, while a single bad
 * value costs only its own key. Write faults and the trace are switched by static calls, not
 * through a store, so the tests that turn them on also turn them off.
 */
#include "platform/storage/PreferenceStore.h"

#include "platform/base/Context.h"
#include "platform/engine/Engine.h"

#include <gtest/gtest.h>

#include <climits>
#include <nlohmann/json.hpp>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>

#include "platform/storage/AtomicFile.h"
#include "platform/storage/SaveStatus.h"
#include "platform/ScratchDir.h"
#include "platform/base/Trace.h"

namespace rs {
namespace {

using test::LogCapture;
using test::ReadText;
using test::ScratchDir;
using test::WriteText;

class PreferenceStoreTest : public ::testing::Test {
 protected:
  std::string PrefsPath() const { return dir / "prefs.json"; }
  // What the file holds, parsed; fails the test when it is not a JSON object.
  nlohmann::json FileContent() const {
    // The last argument turns exceptions off: bad text gives a discarded value, for which
    // is_object is false, so the test fails with the raw text shown instead of throwing.
    const nlohmann::json j = nlohmann::json::parse(ReadText(PrefsPath()), nullptr, false);
    EXPECT_TRUE(j.is_object()) << ReadText(PrefsPath());
    return j;
  }

  // A store local to a test body is destroyed before these members, so a save made by its
  // destructor still finds the folder and the log capture alive.
  ScratchDir dir;
  LogCapture log;
};

TEST_F(PreferenceStoreTest, FreshInstallReadsZeroForEveryGameKey) {
  // The default path must fall inside the scratch folder, as the next line checks; otherwise
  // values left by another run could be read instead of zeros.
  PreferenceStore store(PreferenceStore::DefaultPath());
  EXPECT_EQ(store.path(), PrefsPath());
  for (const char* key : {"level", "coin", "sound", "vibrate"}) {
    EXPECT_EQ(store.GetInt(key), 0) << key;
    EXPECT_FALSE(store.HasKey(key)) << key;
  }
  EXPECT_EQ(store.GetInt("coin", 42), 42) << "a missing key reads as the caller's default";
  EXPECT_FALSE(store.dirty());
  EXPECT_TRUE(log.lines().empty()) << "a first run is not a problem worth a log line";
  EXPECT_TRUE(store.Flush());
  EXPECT_FALSE(AtomicFile::Exists(PrefsPath())) << "nothing changed, nothing written";
}

TEST_F(PreferenceStoreTest, ValuesSurviveARestart) {
  {
    PreferenceStore store(PrefsPath());
    store.SetInt("level", 3);
    store.SetInt("coin", INT_MAX);
    store.SetInt("sound", 1);
    store.SetInt("vibrate", INT_MIN);
    EXPECT_EQ(store.GetInt("coin"), INT_MAX);
    ASSERT_TRUE(store.Flush());
  }
  // A list of pairs that start with strings becomes a JSON object, and objects compare by key, so
  // this does not depend on the order in which the file lists them. The two limits show that the
  // full int range survives the trip.
  EXPECT_EQ(FileContent(), nlohmann::json({{"coin", INT_MAX}, {"level", 3}, {"sound", 1}, {"vibrate", INT_MIN}}));

  PreferenceStore reloaded(PrefsPath());
  EXPECT_EQ(reloaded.GetInt("level"), 3);
  EXPECT_EQ(reloaded.GetInt("coin"), INT_MAX);
  EXPECT_EQ(reloaded.GetInt("sound"), 1);
  EXPECT_EQ(reloaded.GetInt("vibrate"), INT_MIN);
  EXPECT_TRUE(reloaded.HasKey("level"));
  EXPECT_FALSE(reloaded.dirty());
  EXPECT_TRUE(log.lines().empty());
}

// There is no Flush here: the only write comes from the destructor at the inner closing brace, so
// the file has to be read after it.
TEST_F(PreferenceStoreTest, DestroyingAStoreSavesWhatWasNotFlushed) {
  {
    PreferenceStore store(PrefsPath());
    store.SetInt("coin", 15);
  }
  EXPECT_EQ(FileContent(), nlohmann::json({{"coin", 15}}));
}

TEST_F(PreferenceStoreTest, FlushWritesOnlyAfterAChange) {
  PreferenceStore store(PrefsPath());
  store.SetInt("coin", 5);
  ASSERT_TRUE(store.Flush());
  EXPECT_FALSE(store.dirty());

  // A marker in the file shows whether a flush rewrote it.
  WriteText(PrefsPath(), "marker");
  EXPECT_TRUE(store.Flush());
  EXPECT_EQ(ReadText(PrefsPath()), "marker") << "a clean store must not write";

  store.SetInt("coin", 5);  // the same value: nothing to save
  EXPECT_FALSE(store.dirty());
  EXPECT_TRUE(store.Flush());
  EXPECT_EQ(ReadText(PrefsPath()), "marker");

  store.SetInt("coin", 6);
  EXPECT_TRUE(store.dirty());
  EXPECT_TRUE(store.Flush());
  EXPECT_EQ(FileContent(), nlohmann::json({{"coin", 6}}));
  EXPECT_EQ(dir.List(), std::vector<std::string>{"prefs.json"}) << "no temporary left behind";
}

TEST_F(PreferenceStoreTest, DeleteAllEmptiesTheFileAtTheNextFlush) {
  PreferenceStore store(PrefsPath());
  store.SetInt("level", 2);
  store.SetInt("coin", 9);
  ASSERT_TRUE(store.Flush());
  store.DeleteAll();
  EXPECT_FALSE(store.HasKey("level"));
  EXPECT_EQ(store.GetInt("coin"), 0);
  ASSERT_TRUE(store.Flush());
  // Clearing does not remove the file. DeleteAll leaves the store dirty although no value is left,
  // and the flush writes an empty object over the old keys.
  EXPECT_EQ(FileContent(), nlohmann::json::object());
}

TEST_F(PreferenceStoreTest, UnusableFileIsKeptAsideAndTheStoreStartsFromDefaults) {
  struct Case {
    const char* name;
    // A std::string rather than a C string, so that the binary case keeps its leading zero byte.
    // Its length of 3 is passed along; without it the text would end at that zero and repeat the
    // empty case.
    std::string content;
    const char* problemWords;  // part of the warning
  };
  // Bytes count from 1: in the first text the brace is byte 1, the digits of 12 are bytes 10 and
  // 11, and the second comma, where a key should start, is byte 13. The first four texts do not
  // parse; the last two do, but their top level is no object, so the warning names the type found.
  const Case cases[] = {
      {"syntax error", "{\"coin\": 12,,}", "at byte 13"},
      {"truncated", "{\"coin\": 1", "not valid JSON"},
      {"empty file", "", "not valid JSON"},
      {"binary", std::string("\x00\x01\x02", 3), "not valid JSON"},
      {"array", "[1, 2]", "expected a JSON object of integers, found array"},
      {"number", "7", "expected a JSON object of integers, found number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(PrefsPath());
    // A kept file from the previous case would push the next one to a numbered name, and the check
    // of ".corrupt" below would then compare against the wrong content.
    std::filesystem::remove(PrefsPath() + ".corrupt");
    WriteText(PrefsPath(), c.content);
    log.Clear();

    PreferenceStore store(PrefsPath());
    EXPECT_EQ(store.GetInt("coin"), 0);
    EXPECT_FALSE(store.HasKey("coin"));
    const auto warnings = log.Messages(Severity::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(PrefsPath()), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find(c.problemWords), std::string::npos) << warnings[0];
    EXPECT_EQ(ReadText(PrefsPath() + ".corrupt"), c.content) << "the bad file is kept as it was";
    EXPECT_FALSE(AtomicFile::Exists(PrefsPath()));

    // The next flush puts a valid file in place even with nothing written.
    EXPECT_TRUE(store.dirty());
    ASSERT_TRUE(store.Flush());
    EXPECT_EQ(FileContent(), nlohmann::json::object());
    log.Clear();
    // Loading the repaired file must be silent: the warning belongs to the start that found the
    // damage, not to the ones after it.
    PreferenceStore again(PrefsPath());
    EXPECT_TRUE(log.lines().empty());
  }
}

TEST_F(PreferenceStoreTest, OneBadValueResetsItsKeyAloneAndKeepsTheRest) {
  struct Case {
    const char* name;
    const char* coin;    // the bad value's text
    const char* found;   // how the warning names it
  };
  // The integers sit just past a limit: 2147483648 is INT_MAX + 1, -2147483649 is INT_MIN - 1, and
  // 2^63 is one more than a signed 64-bit integer holds. Cut down to 32 bits, the first would turn
  // into INT_MIN without notice. The warning quotes a number by its value and anything else by its
  // type.
  const Case cases[] = {
      {"fraction", "1.5", "found 1.5"},
      {"huge float", "1e30", "found 1e+30"},
      {"text", "\"abc\"", "found string"},
      {"2^63", "9223372036854775808", "found 9223372036854775808"},
      {"just above 32 bits", "2147483648", "found 2147483648"},
      {"just below 32 bits", "-2147483649", "found -2147483649"},
      {"object", "{}", "found object"},
      {"null", "null", "found null"},
      {"bool", "true", "found boolean"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The dots in the last key are plain characters, not nesting: it is read and written back as
    // one top-level name.
    WriteText(PrefsPath(), std::string("{\"coin\": ") + c.coin + ", \"level\": 7, \"market.owned.hat\": 1}");
    log.Clear();
    PreferenceStore store(PrefsPath());
    EXPECT_FALSE(store.HasKey("coin"));
    EXPECT_EQ(store.GetInt("level"), 7);
    EXPECT_EQ(store.GetInt("market.owned.hat"), 1);
    const auto warnings = log.Messages(Severity::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(PrefsPath()), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find("/coin: expected a 32-bit integer, " + std::string(c.found)), std::string::npos)
        << warnings[0];
    EXPECT_FALSE(AtomicFile::Exists(PrefsPath() + ".corrupt")) << "the good keys stay where they are";
    // The next flush writes the file without the bad value.
    ASSERT_TRUE(store.Flush());
    // Flush also returns true when it has nothing to write, so only this content proves that
    // dropping a value at load left the store dirty.
    EXPECT_EQ(FileContent(), nlohmann::json({{"level", 7}, {"market.owned.hat", 1}}));
  }
}

TEST_F(PreferenceStoreTest, RangedKeysAreClampedWhenReadAndWhenWritten) {
  WriteText(PrefsPath(), "{\"coin\": -5, \"level\": -2, \"sound\": -1}");
  // Built without a path so that the rules are in place before the file is read; the constructor
  // that takes a path loads at once.
  PreferenceStore store;
  store.SetRules({.knownPrefixes = {}, .ranges = {{"level", 0, INT_MAX}, {"coin", 0, INT_MAX}}});
  store.Load(PrefsPath());
  EXPECT_EQ(store.GetInt("level"), 0) << "a negative level is never shown";
  EXPECT_EQ(store.GetInt("coin"), 0);
  EXPECT_EQ(store.GetInt("sound"), -1) << "keys without a range are read as they are";
  const auto warnings = log.Messages(Severity::Warning);
  ASSERT_EQ(warnings.size(), 2u);
  // The warnings follow the order of the ranges list, level before coin. Both the file's text and
  // sorted keys would put coin first.
  EXPECT_NE(warnings[0].find("/level: expected 0 to 2147483647, found -2"), std::string::npos) << warnings[0];

  store.SetInt("coin", INT_MIN);
  EXPECT_EQ(store.GetInt("coin"), 0) << "a balance never goes below nothing";
  store.SetInt("coin", INT_MAX);
  EXPECT_EQ(store.GetInt("coin"), INT_MAX);

  // Rules given to a store already loaded clamp what it holds.
  PreferenceStore late;
  late.SetInt("level", -9);
  late.SetRules({.knownPrefixes = {}, .ranges = {{"level", 0, INT_MAX}}});
  EXPECT_EQ(late.GetInt("level"), 0);
}

TEST_F(PreferenceStoreTest, UnknownAndOverlongKeysAreBounded) {
  // More keys the game does not use than a file may keep, around the game's own key and
  // one key far too long: the game's key always survives.
  std::string text = "{\"level\": 5, \"" + std::string(PreferenceStore::kMaxKeyBytes + 1, 'k') + "\": 1, \"" +
                     std::string(PreferenceStore::kMaxKeyBytes + 2, 'k') + "\": 1";
  // The 6 above the limit is the count in the second warning. The two overlong keys differ in
  // length, 257 and 258 bytes, because equal names would be one duplicate key and the first
  // warning would count 1.
  const size_t extra = PreferenceStore::kMaxUnknownKeys + 6;
  for (size_t i = 0; i < extra; ++i) text += ", \"a" + std::to_string(i) + "\": 1";
  text += "}";
  WriteText(PrefsPath(), text);
  PreferenceStore store;
  store.SetRules({.knownPrefixes = {"level"}, .ranges = {}});
  store.Load(PrefsPath());
  EXPECT_EQ(store.GetInt("level"), 5);
  // The full allowance goes to the short keys: the overlong ones, dropped on their own account,
  // use up none of it.
  EXPECT_EQ(store.KeysWithPrefix("a").size(), PreferenceStore::kMaxUnknownKeys);
  EXPECT_TRUE(store.KeysWithPrefix("k").empty());
  const auto warnings = log.Messages(Severity::Warning);
  ASSERT_EQ(warnings.size(), 2u) << "one line for the long keys, one for all the extra keys";
  EXPECT_NE(warnings[0].find("2 keys longer than 256 bytes are dropped"), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[1].find("6 keys the game does not use are dropped"), std::string::npos) << warnings[1];
  ASSERT_TRUE(store.Flush());
  PreferenceStore again(PrefsPath());
  EXPECT_EQ(again.KeysWithPrefix("a").size(), PreferenceStore::kMaxUnknownKeys);
}

TEST_F(PreferenceStoreTest, TheFileTextIsStableAndEscaped) {
  // The exact text: two-space indent, keys sorted byte-wise, JSON escapes, one final newline.
  PreferenceStore store(PrefsPath());
  ASSERT_TRUE(store.Flush());
  // A new store is clean, so the flush above writes nothing. Setting x and clearing again leaves
  // the store empty but dirty, which makes the next flush write the text of an empty object.
  store.DeleteAll();
  store.SetInt("x", 0);
  store.DeleteAll();
  ASSERT_TRUE(store.Flush());
  EXPECT_EQ(ReadText(PrefsPath()), "{}\n");
  store.SetInt("level", -3);
  store.SetInt("coin", 80);
  store.SetInt("q\"\\\n", INT_MIN);
  store.SetInt("\xc3\xa9", 1);
  ASSERT_TRUE(store.Flush());
  EXPECT_EQ(ReadText(PrefsPath()),
            "{\n  \"coin\": 80,\n  \"level\": -3,\n  \"q\\\"\\\\\\n\": -2147483648,\n  \"\xc3\xa9\": 1\n}\n");
}

TEST_F(PreferenceStoreTest, AFailingWriteBacksOffAndTheFileKeepsTheLastGoodSave) {
  PreferenceStore store(PrefsPath());
  store.SetInt("level", 1);
  ASSERT_TRUE(store.Flush());
  const std::string good = ReadText(PrefsPath());

  // Turns the fault off on every way out, including the early return of a failed ASSERT. It is
  // declared after the store and so destroyed before it, which lets the store's own last save run
  // without the fault.
  struct FaultsOff {
    ~FaultsOff() { AtomicFile::InjectWriteFault(0); }
  } faultsOff;
  AtomicFile::InjectWriteFault(ENOSPC);
  store.SetInt("level", 2);
  // Frame flushes: try (fails), wait 1, try, wait 2, then the disk has room again during
  // the second wait: the store tries again only when the wait is over.
  std::vector<bool> results;
  // Frame 0 tries and fails, frame 1 waits, frame 2 tries and fails, frames 3 and 4 wait, and
  // frame 5 saves. A waiting call returns false just as a failed one does, so false means "not
  // saved yet", not "tried".
  for (int frame = 0; frame < 6; ++frame) {
    if (frame == 4) AtomicFile::InjectWriteFault(0);
    results.push_back(store.FrameFlush());
    if (frame < 4) {
      EXPECT_TRUE(SaveStatus::Get().failing()) << frame;
      EXPECT_EQ(ReadText(PrefsPath()), good) << frame;
    }
  }
  EXPECT_EQ(results, (std::vector<bool>{false, false, false, false, false, true}));
  EXPECT_EQ(SaveStatus::Get().PlainReason(), "") << "saved again";
  EXPECT_TRUE(SaveStatus::Get().everFailed());
  EXPECT_EQ(log.Messages(Severity::Error).size(), 1u) << "one line for the whole run of failures";
  EXPECT_EQ(FileContent(), nlohmann::json({{"level", 2}}));
  EXPECT_EQ(dir.List(), std::vector<std::string>{"prefs.json"}) << "no temporary left behind";

  // Flush itself does not wait: the last flush of a run always tries.
  AtomicFile::InjectWriteFault(EROFS);
  store.SetInt("level", 3);
  // The save at frame 5 ended the backoff, so this call tries at once and meets the new fault. Its
  // failure starts another wait, which the plain Flush below ignores.
  EXPECT_FALSE(store.FrameFlush());
  EXPECT_EQ(SaveStatus::Get().PlainReason(), "read-only storage");
  AtomicFile::InjectWriteFault(0);
  EXPECT_TRUE(store.Flush());
  EXPECT_FALSE(SaveStatus::Get().failing());
}

TEST_F(PreferenceStoreTest, AFifoOrADeviceIsRefusedWithoutWaitingAndNeverReplaced) {
  struct Case {
    const char* name;
    mode_t kind;
  };
  // A device made in the scratch folder (the null device's numbers; root only), never a
  // real one of /dev.
  const Case cases[] = {{"FIFO", S_IFIFO}, {"character device", S_IFCHR}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(PrefsPath());
    if (::mknod(PrefsPath().c_str(), c.kind | 0644, c.kind == S_IFCHR ? makedev(1, 3) : 0) != 0) {
      EXPECT_EQ(c.kind, S_IFCHR) << "a FIFO can always be made";
      continue;
    }
    log.Clear();
    PreferenceStore store(PrefsPath());  // would wait for a writer for ever if it opened a FIFO
    const auto warnings = log.Messages(Severity::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("not a regular file ("), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find("nothing is saved there"), std::string::npos) << warnings[0];
    store.SetInt("coin", 1);
    EXPECT_FALSE(store.Flush()) << "the special file is not replaced by a save";
    // lstat looks at the name itself without following a link. The mask keeps only the file type
    // bits, so the permissions given to mknod do not enter the comparison.
    struct stat st {};
    ASSERT_EQ(::lstat(PrefsPath().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & S_IFMT, c.kind);
    EXPECT_EQ(dir.List(), std::vector<std::string>{"prefs.json"}) << "nothing kept aside, no temporary";
    EXPECT_TRUE(SaveStatus::Get().failing());
    std::filesystem::remove(PrefsPath());
    // The refused value is still pending, so once the path is free the same store can save it as a
    // regular file.
    EXPECT_TRUE(store.Flush());
  }
}

TEST_F(PreferenceStoreTest, ASecondBadFileDoesNotReplaceTheFirstKeptOne) {
  WriteText(PrefsPath(), "first bad");
  { PreferenceStore store(PrefsPath()); }
  // The first store started dirty after setting the bad file aside, so its destructor has put a
  // valid empty object here. It must be overwritten for the second load to find damage again.
  WriteText(PrefsPath(), "second bad");
  { PreferenceStore store(PrefsPath()); }
  EXPECT_EQ(ReadText(PrefsPath() + ".corrupt"), "first bad");
  EXPECT_EQ(ReadText(PrefsPath() + ".corrupt.1"), "second bad");
  EXPECT_EQ(log.Messages(Severity::Warning).size(), 2u);
}

TEST_F(PreferenceStoreTest, UnreadableFileIsKeptAsideToo) {
  // Unlike a FIFO or a device, a directory in the file's place is moved aside, which frees the
  // path for the flush below.
  std::filesystem::create_directories(PrefsPath());  // a directory where the file belongs
  PreferenceStore store(PrefsPath());
  ASSERT_EQ(log.Messages(Severity::Warning).size(), 1u);
  EXPECT_TRUE(std::filesystem::is_directory(PrefsPath() + ".corrupt"));
  store.SetInt("level", 1);
  ASSERT_TRUE(store.Flush());
  EXPECT_EQ(FileContent(), nlohmann::json({{"level", 1}}));
}

TEST_F(PreferenceStoreTest, FailedWriteIsLoggedOnceAndRetriedUntilItWorks) {
  // A file where the store's directory should be: no write can succeed.
  const std::string folder = dir / "config";
  WriteText(folder, "in the way");
  PreferenceStore store(folder + "/prefs.json");
  store.SetInt("coin", 7);

  EXPECT_FALSE(store.Flush());
  EXPECT_FALSE(store.Flush());
  EXPECT_FALSE(store.Flush());
  const auto errors = log.Messages(Severity::Error);
  ASSERT_EQ(errors.size(), 1u) << "one line, not one per frame";
  EXPECT_NE(errors[0].find(folder), std::string::npos) << errors[0];
  EXPECT_TRUE(store.dirty());
  EXPECT_EQ(store.GetInt("coin"), 7) << "the value in memory is kept";

  // Only the obstacle goes away and no directory is made in its stead, so the next flush has to
  // create the folder itself.
  std::filesystem::remove(folder);
  EXPECT_TRUE(store.Flush());
  EXPECT_FALSE(store.dirty());
  EXPECT_EQ(nlohmann::json::parse(ReadText(folder + "/prefs.json")), nlohmann::json({{"coin", 7}}));
}

TEST_F(PreferenceStoreTest, TheEnginesStoreIsTheGamesAndAMissingOneIsASetUpError) {
  // Without an engine nobody provides a store: asking is an error, not a silent stand-in.
  EXPECT_EQ(Context::Current().Find<PreferenceStore>(), nullptr);
#ifndef NDEBUG
  // The death test makes the call in a child process, so this one carries on, still without a
  // store.
  EXPECT_DEATH(PreferenceStore::Get(), "before anything provided it");
#endif
  {
    Engine engine(Engine::Config{});
    EXPECT_EQ(&PreferenceStore::Get(), &engine.prefs());
    PreferenceStore unrelated;  // a store of its own is no second game store
    EXPECT_EQ(&PreferenceStore::Get(), &engine.prefs());
  }
  EXPECT_EQ(Context::Current().Find<PreferenceStore>(), nullptr) << "the engine takes its store back";

  // A store without a file keeps values in memory and reports itself saved.
  PreferenceStore outer;
  outer.SetInt("coin", 3);
  EXPECT_TRUE(outer.Flush());
  EXPECT_EQ(outer.GetInt("coin"), 3);
  // Still empty after a whole engine has come and gone: its store was never changed, and the one
  // without a path has nowhere to write.
  EXPECT_TRUE(dir.List().empty());
}

TEST_F(PreferenceStoreTest, LoadReplacesTheContent) {
  WriteText(dir / "a.json", "{\"level\": 4}");
  PreferenceStore store;
  store.SetInt("coin", 10);
  // Load does not merge: the coin set before is gone, and the store counts as clean although that
  // value was never saved.
  store.Load(dir / "a.json");
  EXPECT_EQ(store.GetInt("level"), 4);
  EXPECT_FALSE(store.HasKey("coin"));
  EXPECT_FALSE(store.dirty());
}

TEST_F(PreferenceStoreTest, EveryWriteIsTraced) {
  const std::string tracePath = dir / "trace.jsonl";
  ASSERT_TRUE(Trace::Open(tracePath));
  {
    PreferenceStore store;
    store.SetInt("sound", 1);
    store.SetInt("sound", 1);  // unchanged, still a write
  }
  // The trace has to be closed before it is read back, so that no line is still waiting in a
  // buffer.
  Trace::Close();
  std::istringstream lines(ReadText(tracePath));
  std::string line;
  int prefLines = 0;
  while (std::getline(lines, line)) {
    const nlohmann::json j = nlohmann::json::parse(line);
    // The trace is shared with other kinds of events, so only the preference lines are counted.
    if (j["kind"] != "pref") continue;
    ++prefLines;
    EXPECT_EQ(j["key"], "sound");
    EXPECT_EQ(j["value"], 1);
  }
  EXPECT_EQ(prefLines, 2);
}

}  // namespace
}  // namespace rs
