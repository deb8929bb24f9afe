#include "platform/storage/AnalyticsSink.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/base/Context.h"
#include "platform/base/Log.h"
#include "platform/storage/Paths.h"
#include "platform/storage/SaveStatus.h"
#include "platform/base/Trace.h"

namespace rs {

namespace {

class NullAnalyticsSink final : public AnalyticsSink {
 public:
  void Progression(std::string_view, std::string_view) override {}
};

// Stateless, so one for the whole program.
NullAnalyticsSink gNullSink;

// The installed sink, one per engine context.
struct InstalledSink {
  AnalyticsSink* sink = &gNullSink;
};
// Returned by reference so that Set can assign through it.
AnalyticsSink*& InstalledSlot() { return Context::Current().Own<InstalledSink>().sink; }

// What AnalyticsSink::Get hands out: every report is traced, then passed on.
class AnalyticsDispatcher final : public AnalyticsSink {
 public:
  void Initialize() override { InstalledSlot()->Initialize(); }
  void Flush() override { InstalledSlot()->Flush(); }
  void Progression(std::string_view inStatus, std::string_view inName) override {
    Trace::Analytics(inStatus, inName);
    InstalledSlot()->Progression(inStatus, inName);
  }
};

AnalyticsDispatcher gDispatcher;

}  // namespace

AnalyticsSink& AnalyticsSink::Get() { return gDispatcher; }

void AnalyticsSink::Set(AnalyticsSink* inSink) {
  // Installing the dispatcher itself would forward to itself forever.
  InstalledSlot() = (inSink && inSink != &gDispatcher) ? inSink : &gNullSink;
}

AnalyticsSink& AnalyticsSink::Installed() { return *InstalledSlot(); }

FileAnalyticsSink::~FileAnalyticsSink() {
  Flush();
  if (file_) std::fclose(file_);
  if (Context::installed() && InstalledSlot() == this) Set(nullptr);
}

std::string FileAnalyticsSink::DefaultPath() { return Paths::DataDir() + "/analytics.jsonl"; }

void FileAnalyticsSink::Initialize() { Open(); }

void FileAnalyticsSink::Stop(const std::string& inWhy) {
  failed_ = true;
  pending_.clear();
  if (file_) std::fclose(file_);
  file_ = nullptr;
  Log::Error("analytics off, reports are dropped: " + inWhy);
}

bool FileAnalyticsSink::RepairTail(int inFd, long long& ioSize) {
  // A run that died in the middle of a line (or a write cut short by a full disk) leaves a
  // last line without its newline: cut the file back to its last whole line, so the next
  // line does not continue the torn one.
  if (ioSize <= 0) return true;
  char last = '\n';
  if (::pread(inFd, &last, 1, static_cast<off_t>(ioSize - 1)) != 1) return false;
  if (last == '\n') return true;
  long long end = ioSize - 1;
  char buffer[4096];
  long long keep = 0;
  while (end > 0 && keep == 0) {
    const long long from = std::max(0LL, end - static_cast<long long>(sizeof buffer));
    const ssize_t n = ::pread(inFd, buffer, static_cast<size_t>(end - from), static_cast<off_t>(from));
    if (n <= 0) return false;
    for (ssize_t i = n - 1; i >= 0; --i) {
      if (buffer[i] == '\n') {
        keep = from + i + 1;
        break;
      }
    }
    end = from;
  }
  if (::ftruncate(inFd, static_cast<off_t>(keep)) != 0) return false;
  Log::Warning("analytics file " + path_ + ": a cut last line was removed");
  ioSize = keep;
  return true;
}

bool FileAnalyticsSink::Open() {
  if (file_) return true;
  if (failed_) return false;
  if (path_.empty()) path_ = DefaultPath();
  std::string error;
  const std::filesystem::path parent = std::filesystem::path(path_).parent_path();
  if (!parent.empty() && !Paths::EnsureDir(parent.string(), &error)) {
    Stop(error);
    return false;
  }
  // Appends only to a regular file (never waits on a FIFO, never writes to a device).
  struct stat st {};
  if (::stat(path_.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    Stop("not a regular file: " + path_);
    return false;
  }
  const int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK, 0644);
  if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    if (fd >= 0) ::close(fd);
    Stop("cannot open " + path_);
    return false;
  }
  size_ = static_cast<long long>(st.st_size);
  if (!RepairTail(fd, size_)) {
    ::close(fd);
    Stop("cannot repair the cut last line of " + path_);
    return false;
  }
  file_ = ::fdopen(fd, "a");
  if (!file_) {
    ::close(fd);
    Stop("cannot open " + path_);
    return false;
  }
  return true;
}

void FileAnalyticsSink::Progression(std::string_view inStatus, std::string_view inName) {
  if (failed_ || pending_.size() > kMaxBytes) return;
  nlohmann::ordered_json line;
  line["status"] = inStatus;
  line["name"] = inName;
  pending_ += line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  pending_ += '\n';
}

void FileAnalyticsSink::Rotate() {
  // The full file becomes `<path>.1` (replacing the one before) and a new one starts, so
  // the two together never hold more than twice the limit.
  std::fclose(file_);
  file_ = nullptr;
  const std::string older = path_ + ".1";
  if (std::rename(path_.c_str(), older.c_str()) != 0) {
    Stop("cannot rotate " + path_ + " to " + older);
    return;
  }
  Open();
}

void FileAnalyticsSink::Flush() {
  if (pending_.empty()) return;
  // A save that failed means the disk or the folder is in trouble: the reports, worth
  // much less than the player's progress, leave it every byte.
  if (!failed_ && Context::installed() && SaveStatus::Get().everFailed()) {
    Stop("a save failed, the space is left to the save");
    return;
  }
  if (!Open()) {
    pending_.clear();
    return;
  }
  if (size_ > 0 && size_ + static_cast<long long>(pending_.size()) > kMaxBytes) {
    Rotate();
    if (!file_) return;
  }
  const bool written = std::fwrite(pending_.data(), 1, pending_.size(), file_) == pending_.size();
  if (!written || std::fflush(file_) != 0) {
    // Nothing half-written stays behind: the file goes back to its last whole line.
    if (::ftruncate(::fileno(file_), static_cast<off_t>(size_)) != 0) {
      // The next start repairs the cut line.
    }
    Stop("cannot write " + path_);
    return;
  }
  size_ += static_cast<long long>(pending_.size());
  pending_.clear();
}

}  // namespace rs
