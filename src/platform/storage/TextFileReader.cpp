/*
 * Reads a file into a string in three stages: a check by path, a second check on the opened
 * descriptor, and a loop that counts the bytes it really gets. A failure at any stage is worded
 * through Fail and ends in nullopt, with the descriptor closed if it was open.
 */
#include "platform/storage/TextFileReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace rs {

namespace {

bool Fail(std::string* outError, const std::string& inPath, const std::string& inWhy) {
  if (outError) *outError = inPath + ": " + inWhy;
  return false;
}

std::string TooLarge(unsigned long long inSize, size_t inMax, bool inAtLeast) {
  return std::string("too large: ") + (inAtLeast ? "more than " : "") + std::to_string(inSize) +
         " bytes, and the limit is " + std::to_string(inMax) + " bytes";
}

}  // namespace

const char* TextFileReader::TypeName(unsigned inMode) {
  switch (inMode & S_IFMT) {
    case S_IFREG: return "a regular file";
    case S_IFDIR: return "a directory";
    case S_IFIFO: return "a FIFO";
    case S_IFCHR: return "a character device";
    case S_IFBLK: return "a block device";
    case S_IFSOCK: return "a socket";
    default: return "not a plain file";
  }
}

std::optional<std::string> TextFileReader::Read(const std::string& inPath, size_t inMaxBytes, std::string* outError) {
  if (inPath.empty()) {
    Fail(outError, "(empty path)", "no file name given");
    return std::nullopt;
  }
  struct stat st {};
  if (::stat(inPath.c_str(), &st) != 0) {
    Fail(outError, inPath, errno == ENOENT ? "no such file" : std::string("cannot look at it: ") + std::strerror(errno));
    return std::nullopt;
  }
  if (!S_ISREG(st.st_mode)) {
    Fail(outError, inPath, std::string("not a regular file (") + TypeName(st.st_mode) + ")");
    return std::nullopt;
  }
  // A size equal to the limit passes: with a limit of 10, 10 bytes are accepted and 11 refused.
  if (static_cast<unsigned long long>(st.st_size) > inMaxBytes) {
    Fail(outError, inPath, TooLarge(static_cast<unsigned long long>(st.st_size), inMaxBytes, false));
    return std::nullopt;
  }
  // Non-blocking, in case the path was swapped for a FIFO since the look above.
  const int fd = ::open(inPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    Fail(outError, inPath, std::string("cannot open it: ") + std::strerror(errno));
    return std::nullopt;
  }
  struct stat opened {};
  // The path may name another file by now, so the type is taken from the descriptor, which stays
  // bound to the file being read.
  if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
    ::close(fd);
    Fail(outError, inPath, std::string("not a regular file (") + TypeName(opened.st_mode) + ")");
    return std::nullopt;
  }
  std::string bytes;
  bytes.reserve(static_cast<size_t>(opened.st_size));
  char buffer[16384];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      // A signal that interrupts the read before it got data is no failure, so it is tried again.
      if (errno == EINTR) continue;
      // Saved first because close may change errno, which the message needs.
      const int e = errno;
      ::close(fd);
      Fail(outError, inPath, std::string("cannot read it: ") + std::strerror(e));
      return std::nullopt;
    }
    if (n == 0) break;
    if (bytes.size() + static_cast<size_t>(n) > inMaxBytes) {  // it grew while being read
      ::close(fd);
      // The full size is unknown at this point, so the limit itself is given as the lower bound
      // ("more than ...").
      Fail(outError, inPath, TooLarge(inMaxBytes, inMaxBytes, true));
      return std::nullopt;
    }
    bytes.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return bytes;
}

}  // namespace rs
