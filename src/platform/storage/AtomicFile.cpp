#include "platform/storage/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/storage/TextFileReader.h"

namespace rs {

namespace {

void SetError(std::string* outError, std::string_view inWhat, const std::string& inPath, int inErrno) {
  if (!outError) return;
  *outError = std::string(inWhat);
  *outError += ' ';
  *outError += inPath;
  if (inErrno != 0) {
    *outError += ": ";
    *outError += std::strerror(inErrno);
  }
}

// The directory part of a path ("." for a bare file name).
std::string DirectoryOf(const std::string& inPath) {
  const size_t slash = inPath.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return inPath.substr(0, slash);
}

bool WriteAll(int inFd, std::string_view inBytes) {
  const char* p = inBytes.data();
  size_t left = inBytes.size();
  while (left > 0) {
    const ssize_t n = ::write(inFd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

int FsyncRetry(int inFd) {
  int r;
  do {
    r = ::fsync(inFd);
  } while (r != 0 && errno == EINTR);
  return r;
}

AtomicFile::SavedHook gOnSaved = nullptr;

}  // namespace

void AtomicFile::SetOnSaved(SavedHook inHook) { gOnSaved = inHook; }

bool AtomicFile::Write(const std::string& inPath, std::string_view inBytes, std::string* outError) {
  if (inPath.empty()) {
    if (outError) *outError = "cannot write a file with an empty path";
    return false;
  }
  const std::string tmp = inPath + ".tmp";
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    SetError(outError, "cannot create", tmp, errno);
    return false;
  }
  // A replaced file keeps its permission bits (a private file stays private).
  struct stat old {};
  if (::stat(inPath.c_str(), &old) == 0 && S_ISREG(old.st_mode)) ::fchmod(fd, old.st_mode & 07777);
  if (!WriteAll(fd, inBytes)) {
    const int e = errno;
    ::close(fd);
    ::unlink(tmp.c_str());
    SetError(outError, "cannot write", tmp, e);
    return false;
  }
  if (FsyncRetry(fd) != 0) {
    const int e = errno;
    ::close(fd);
    ::unlink(tmp.c_str());
    SetError(outError, "cannot flush", tmp, e);
    return false;
  }
  // close can report a deferred write error (network file systems): treat it as one.
  if (::close(fd) != 0 && errno != EINTR) {
    const int e = errno;
    ::unlink(tmp.c_str());
    SetError(outError, "cannot close", tmp, e);
    return false;
  }
  if (::rename(tmp.c_str(), inPath.c_str()) != 0) {
    const int e = errno;
    ::unlink(tmp.c_str());
    SetError(outError, "cannot replace", inPath, e);
    return false;
  }
  // The rename is durable only once the directory entry is on disk. The new content is in
  // place already, so a failure here is not reported as a failed write.
  const int dirFd = ::open(DirectoryOf(inPath).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    FsyncRetry(dirFd);
    ::close(dirFd);
  }
  if (gOnSaved) gOnSaved();
  return true;
}

std::optional<std::string> AtomicFile::Read(const std::string& inPath, std::string* outError) {
  return TextFileReader::Read(inPath, kMaxReadBytes, outError);
}

bool AtomicFile::Exists(const std::string& inPath) {
  struct stat st {};
  return ::lstat(inPath.c_str(), &st) == 0;
}

}  // namespace rs
