/*
 * Checks that replacing a file is all or nothing: the new content goes into a temporary beside the
 * target and is then renamed over it, so a failed write leaves the old content in place. Each test
 * works in a ScratchDir of its own, whose listing reveals any temporary left behind. Failures come
 * back as false or an empty optional, with the reason in an error string that callers may leave
 * out by passing null.
 */
#include "platform/storage/AtomicFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/ScratchDir.h"

namespace rs {
namespace {

using test::ReadText;
using test::ScratchDir;
using test::WriteText;

TEST(AtomicFileTest, WriteCreatesThenReplacesAndLeavesNoTemporary) {
  ScratchDir dir;
  const std::string path = dir / "save.json";
  std::string error;

  ASSERT_TRUE(AtomicFile::Write(path, "first version, rather long", &error)) << error;
  EXPECT_EQ(ReadText(path), "first version, rather long");

  // Shorter content must not leave the tail of the old one behind.
  ASSERT_TRUE(AtomicFile::Write(path, "second", &error)) << error;
  EXPECT_EQ(ReadText(path), "second");
  EXPECT_EQ(dir.List(), std::vector<std::string>{"save.json"});
}

TEST(AtomicFileTest, BytesRoundTripExactly) {
  ScratchDir dir;
  const std::string path = dir / "bytes";
  // The length is given because the text holds a zero byte, at which a plain string literal would
  // end. The other bytes would expose newline translation or the removal of a byte order mark.
  const std::string bytes("a\0b\r\n\xff\xef\xbb\xbf", 9);
  ASSERT_TRUE(AtomicFile::Write(path, bytes, nullptr));
  const auto back = AtomicFile::Read(path, nullptr);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, bytes);

  ASSERT_TRUE(AtomicFile::Write(path, "", nullptr));
  const auto empty = AtomicFile::Read(path, nullptr);
  ASSERT_TRUE(empty.has_value()) << "an empty file is content, not a failure";
  EXPECT_EQ(*empty, "");
}

TEST(AtomicFileTest, ReplacedFileKeepsItsPermissions) {
  ScratchDir dir;
  const std::string path = dir / "private";
  WriteText(path, "old");
  // The rename puts a new file in the old one's place, so the mode has to be carried over on
  // purpose. Otherwise a file private to its owner could become readable to others after a save.
  ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
  ASSERT_TRUE(AtomicFile::Write(path, "new", nullptr));
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // The mask drops the file type bits and leaves the permissions.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(AtomicFileTest, FailedWriteReportsThePathAndLeavesNoTemporary) {
  ScratchDir dir;
  // A non-empty directory where the file should go: the final rename must fail.
  const std::string blocked = dir / "blocked";
  std::filesystem::create_directories(blocked + "/inside");
  std::string error;
  EXPECT_FALSE(AtomicFile::Write(blocked, "data", &error));
  EXPECT_NE(error.find(blocked), std::string::npos) << error;
  EXPECT_TRUE(std::filesystem::is_directory(blocked + "/inside")) << "the old content must survive";
  EXPECT_EQ(dir.List(), std::vector<std::string>{"blocked"});

  // A directory that does not exist: nothing can be created.
  error.clear();
  EXPECT_FALSE(AtomicFile::Write(dir / "missing/file", "data", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(AtomicFile::Write("", "data", &error));
}

TEST(AtomicFileTest, ReadRefusesWhatIsNotARegularFile) {
  ScratchDir dir;
  std::filesystem::create_directories(dir / "folder");
  struct Case {
    std::string path;
    const char* expectedWords;
  };
  const Case cases[] = {
      {dir / "missing.json", "no such file"},
      {dir / "folder", "not a regular file"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(AtomicFile::Read(c.path, &error).has_value()) << c.path;
    EXPECT_NE(error.find(c.expectedWords), std::string::npos) << error;
    // The message has to name the path as well as the cause, so that a log line is useful on its
    // own.
    EXPECT_NE(error.find(c.path), std::string::npos) << error;
  }
  EXPECT_FALSE(AtomicFile::Read(dir / "missing.json", nullptr).has_value());
}

TEST(AtomicFileTest, WritersOfOnePathUseTemporariesOfTheirOwnAndLeftoversCanBeCleared) {
  ScratchDir dir;
  const std::string path = dir / "prefs.json";
  // What two killed writes would have left, beside files that only look alike.
  for (const char* name : {"prefs.json.tmp-abc123", "prefs.json.tmp-ZZZZZZ", "prefs.json.tmp-long1234",
                           "prefs.json.tmp", "other.json.tmp-abc123"}) {
    WriteText(dir / name, "half");
  }
  ASSERT_TRUE(AtomicFile::Write(path, "whole", nullptr));
  EXPECT_EQ(ReadText(dir / "prefs.json.tmp-abc123"), "half") << "a write never reuses another's temporary";
  // Only the two matching leftovers are removed. The write above renamed its own temporary away,
  // so that one does not add to the count.
  EXPECT_EQ(AtomicFile::RemoveStaleTemporaries(path), 2);
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"other.json.tmp-abc123", "prefs.json", "prefs.json.tmp",
                                                  "prefs.json.tmp-long1234"}));
  EXPECT_EQ(ReadText(path), "whole");
}

TEST(AtomicFileTest, ExistsSeesFilesAndDirectories) {
  ScratchDir dir;
  EXPECT_TRUE(AtomicFile::Exists(dir.path()));
  EXPECT_FALSE(AtomicFile::Exists(dir / "nothing"));
  WriteText(dir / "file", "x");
  EXPECT_TRUE(AtomicFile::Exists(dir / "file"));
}

}  // namespace
}  // namespace rs
