/*
 * Passes progression reports through one dispatcher, which traces them and forwards them to the
 * sink installed in the current engine context. The installed pointer starts at the discarding
 * sink and Set puts that sink back for null, so forwarding needs no null check. The file sink
 * opens its file on first use and stays off after its first failure.
 */
#include "platform/storage/AnalyticsSink.h"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/base/Context.h"
#include "platform/base/Log.h"
#include "platform/storage/Paths.h"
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
  if (file_) std::fclose(file_);
  // The context is checked first because a sink may outlive it, and InstalledSlot needs one. A
  // sink that is still installed takes itself out, so no dangling pointer stays behind.
  if (Context::installed() && InstalledSlot() == this) Set(nullptr);
}

std::string FileAnalyticsSink::DefaultPath() { return Paths::DataDir() + "/analytics.jsonl"; }

void FileAnalyticsSink::Initialize() { Open(); }

bool FileAnalyticsSink::Open() {
  if (file_) return true;
  // Without this test every report after a failure would try the file again and log another error.
  if (failed_) return false;
  // Resolved here rather than in the constructor, so a data directory override set before the
  // first open still applies.
  if (path_.empty()) path_ = DefaultPath();
  std::string error;
  const std::filesystem::path parent = std::filesystem::path(path_).parent_path();
  if (!parent.empty() && !Paths::EnsureDir(parent.string(), &error)) {
    failed_ = true;
    Log::Error("analytics off, reports are dropped: " + error);
    return false;
  }
  file_ = std::fopen(path_.c_str(), "a");
  if (!file_) {
    failed_ = true;
    Log::Error("analytics off, reports are dropped: cannot open " + path_);
    return false;
  }
  return true;
}

void FileAnalyticsSink::Progression(std::string_view inStatus, std::string_view inName) {
  if (!Open()) return;
  nlohmann::ordered_json line;
  line["status"] = inStatus;
  line["name"] = inName;
  // Indent -1 keeps the object on one line, as the line-based format needs. The replace handler
  // substitutes invalid UTF-8, where the default handler would throw.
  std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  text += '\n';
  const bool written = std::fwrite(text.data(), 1, text.size(), file_) == text.size();
  if (!written || std::fflush(file_) != 0) {
    failed_ = true;
    std::fclose(file_);
    // Nulling the pointer keeps the destructor from closing the file a second time.
    file_ = nullptr;
    Log::Error("analytics off, reports are dropped: cannot write " + path_);
  }
}

}  // namespace rs
