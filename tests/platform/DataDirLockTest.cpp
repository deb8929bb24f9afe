/*
 * Checks an exclusive lock on a data directory, with several DataDirLock objects competing inside
 * one process. A second holder is told Busy until the first lets go, by Release or by destruction.
 * A lock path that cannot serve as a file gives Failed, with the path named in the error text.
 */
#include "platform/storage/DataDirLock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/ScratchDir.h"

namespace rs {
namespace {

TEST(DataDirLockTest, OneHolderAtATimeUntilItLetsGo) {
  test::ScratchDir dir;
  DataDirLock first;
  DataDirLock second;
  ASSERT_EQ(first.Acquire(dir.path(), nullptr), DataDirLock::Result::Locked);
  EXPECT_EQ(second.Acquire(dir.path(), nullptr), DataDirLock::Result::Busy);
  EXPECT_FALSE(second.held());
  first.Release();
  EXPECT_EQ(second.Acquire(dir.path(), nullptr), DataDirLock::Result::Locked);
  {
    DataDirLock scoped;
    EXPECT_EQ(scoped.Acquire(dir.path(), nullptr), DataDirLock::Result::Busy);
  }
  second.Release();
  { DataDirLock scoped; EXPECT_EQ(scoped.Acquire(dir.path(), nullptr), DataDirLock::Result::Locked); }
  EXPECT_EQ(first.Acquire(dir.path(), nullptr), DataDirLock::Result::Locked) << "the destroyed holder let go";
}

TEST(DataDirLockTest, ALockFileThatIsNoFileFailsWithAReasonAndDoesNotWait) {
  test::ScratchDir dir;
  const std::string lockPath = dir / DataDirLock::kFileName;
  // Opening a FIFO for reading or writing alone waits for the other end, so an Acquire that blocks
  // would hang here.
  ASSERT_EQ(::mkfifo(lockPath.c_str(), 0644), 0);
  DataDirLock lock;
  std::string error;
  EXPECT_EQ(lock.Acquire(dir.path(), &error), DataDirLock::Result::Failed);
  EXPECT_NE(error.find(lockPath), std::string::npos) << error;
  EXPECT_EQ(lock.Acquire(dir / "missing", &error), DataDirLock::Result::Failed);
  EXPECT_NE(error.find("missing"), std::string::npos) << error;
}

}  // namespace
}  // namespace rs
