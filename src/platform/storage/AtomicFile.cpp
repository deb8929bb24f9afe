#include "platform/storage/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/storage/TextFileReader.h"

namespace rs {

namespace {

// An inErrno of 0 leaves out the system's reason: "no file a.json" against "cannot open a.json:
// Permission denied".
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
  // "saves/a.json" gives "saves", "/a.json" gives "/" and "a.json" gives ".".
  const size_t slash = inPath.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return inPath.substr(0, slash);
}

bool WriteAll(int inFd, std::string_view inBytes) {
  const char* p = inBytes.data();
  size_t left = inBytes.size();
  // write may accept fewer bytes than offered, so the loop goes on from where it stopped: if 4 of
  // 10 bytes are taken, the next call offers the other 6. A call interrupted by a signal (EINTR)
  // has written nothing and is repeated unchanged.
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
int gWriteFault = 0;

// Reports a failed step: the reason in outError, the error number in outErrno.
bool Failure(std::string* outError, int* outErrno, std::string_view inWhat, const std::string& inPath, int inErrno) {
  SetError(outError, inWhat, inPath, inErrno);
  if (outErrno) *outErrno = inErrno;
  return false;
}

}  // namespace

void AtomicFile::SetOnSaved(SavedHook inHook) { gOnSaved = inHook; }

void AtomicFile::InjectWriteFault(int inErrno) { gWriteFault = inErrno; }

bool AtomicFile::Write(const std::string& inPath, std::string_view inBytes, std::string* outError, int* outErrno) {
  if (outErrno) *outErrno = 0;
  if (inPath.empty()) {
    if (outError) *outError = "cannot write a file with an empty path";
    if (outErrno) *outErrno = EINVAL;
    return false;
  }
  // Only a file is replaced: a FIFO or a device at the path (a save path that names
  // /dev/zero) is left alone and the write fails.
  struct stat target {};
  if (::stat(inPath.c_str(), &target) == 0 && !S_ISREG(target.st_mode) && !S_ISDIR(target.st_mode)) {
    const std::string what = std::string("not replaced, not a regular file (") +
                             TextFileReader::TypeName(static_cast<unsigned>(target.st_mode)) + "):";
    Failure(outError, nullptr, what, inPath, 0);
    if (outErrno) *outErrno = EINVAL;
    return false;
  }
  // A temporary of its own per write: two programs saving the same file never write into
  // each other's temporary.
  std::string tmp = inPath + ".tmp-XXXXXX";
  const int fd = gWriteFault != 0 ? (errno = gWriteFault, -1) : ::mkostemp(tmp.data(), O_CLOEXEC);
  if (fd < 0) return Failure(outError, outErrno, "cannot create", tmp, errno);
  // A replaced file keeps its permission bits (a private file stays private); a new one
  // gets the usual rw-r--r-- rather than the temporary's private bits.
  struct stat old {};
  const bool replacing = ::stat(inPath.c_str(), &old) == 0 && S_ISREG(old.st_mode);
  ::fchmod(fd, replacing ? (old.st_mode & 07777) : 0644);
  // Every failed step removes the temporary.
  auto fail = [&](std::string_view inWhat, const std::string& inName, int inErrno, bool inOpen) {
    if (inOpen) ::close(fd);
    ::unlink(tmp.c_str());
    return Failure(outError, outErrno, inWhat, inName, inErrno);
  };
  if (!WriteAll(fd, inBytes)) return fail("cannot write", tmp, errno, true);
  if (FsyncRetry(fd) != 0) return fail("cannot flush", tmp, errno, true);
  // close can report a deferred write error (network file systems): treat it as one.
  if (::close(fd) != 0 && errno != EINTR) return fail("cannot close", tmp, errno, false);
  if (::rename(tmp.c_str(), inPath.c_str()) != 0) return fail("cannot replace", inPath, errno, false);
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

int AtomicFile::RemoveStaleTemporaries(const std::string& inPath) {
  const std::filesystem::path target(inPath);
  const std::string prefix = target.filename().string() + ".tmp-";
  constexpr size_t kSuffix = 6;  // the XXXXXX of mkostemp
  std::error_code ec;
  const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
  int removed = 0;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() != prefix.size() + kSuffix || !name.starts_with(prefix)) continue;
    std::error_code typeError;
    if (!it->is_regular_file(typeError) || typeError) continue;
    if (std::filesystem::remove(it->path(), typeError)) ++removed;
  }
  return removed;
}

bool AtomicFile::Exists(const std::string& inPath) {
  struct stat st {};
  // lstat does not follow symbolic links, so a link whose target is gone still counts as existing
  // and its name as taken.
  return ::lstat(inPath.c_str(), &st) == 0;
}

}  // namespace rs
