/*
 * Opens or creates the lock file, checks that it is a regular file and takes a non-blocking
 * exclusive flock on it. The descriptor reaches fd_ only when all of that succeeds, and closing it
 * gives the lock up.
 */
#include "platform/storage/DataDirLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace rs {

DataDirLock::~DataDirLock() { Release(); }

DataDirLock::Result DataDirLock::Acquire(const std::string& inDir, std::string* outError) {
  // An flock belongs to one opening of the file, so a lock still held here would make the new
  // attempt report Busy against itself.
  Release();
  const std::string path = inDir + "/" + kFileName;
  // O_NONBLOCK: a FIFO put in its place does not hang the start.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW, 0644);
  if (fd < 0) {
    if (outError) *outError = "cannot open the lock file " + path + ": " + std::strerror(errno);
    return Result::Failed;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    if (outError) *outError = "the lock file " + path + " is not a regular file";
    return Result::Failed;
  }
  int r;
  do {
    r = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (r != 0 && errno == EINTR);
  if (r != 0) {
    // close may change errno, which still has to tell Busy from Failed.
    const int e = errno;
    ::close(fd);
    if (e == EWOULDBLOCK) return Result::Busy;
    if (outError) *outError = "cannot lock " + path + ": " + std::strerror(e);
    return Result::Failed;
  }
  fd_ = fd;
  return Result::Locked;
}

void DataDirLock::Release() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

}  // namespace rs
