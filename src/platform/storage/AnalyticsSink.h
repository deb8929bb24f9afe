// Where level-progression reports go: an interface with a discarding default and a file
// sink that appends JSON lines.
//
// The game reports through `AnalyticsSink::Get().Progression(status, name)`. Get returns
// the dispatcher, which writes an `analytics` trace line for every report and hands it to
// the engine context's installed sink (Set; the discarding sink when none is installed). Status words are
// "start", "fail", "complete" and "undefined"; names are the game's progression names
// ("runstack Started Level 3").
//
// Sinks are called on the main thread inside a frame: they must return quickly.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace rs {

class AnalyticsSink {
 public:
  virtual ~AnalyticsSink() = default;

  // Called once when the game's analytics start (before the first report).
  virtual void Initialize() {}
  virtual void Progression(std::string_view inStatus, std::string_view inName) = 0;
  // Called by the engine at the end of every frame, after the save: a sink that holds
  // reports back writes them now.
  virtual void Flush() {}

  // The dispatcher: traces each report and forwards it to the installed sink.
  static AnalyticsSink& Get();
  // Installs `inSink` (not owned; it must outlive its installation). Null restores the
  // discarding sink.
  static void Set(AnalyticsSink* inSink);
  // The installed sink itself (the discarding one when none is set).
  static AnalyticsSink& Installed();
};

// Appends one JSON object per report, `{"status":"start","name":"..."}`, as a line to a
// file (by default `<data dir>/analytics.jsonl`, resolved when the first report comes).
// The lines of a frame are held back and handed to the OS in the frame's Flush (no fsync),
// after the save has been written, and at destruction.
//
// The file never grows past kMaxBytes: then it becomes `<path>.1` (replacing the older
// one) and a new file starts. A cut last line left by an earlier run is cut back to the
// last whole line when the file is opened. Once any save has failed (SaveStatus) the sink
// stops for the rest of the run, so reports never take the space the save needs. When the
// file cannot be opened or written, that is logged once and later reports are dropped.
class FileAnalyticsSink : public AnalyticsSink {
 public:
  FileAnalyticsSink() = default;  // the default path
  explicit FileAnalyticsSink(std::string inPath) : path_(std::move(inPath)) {}
  ~FileAnalyticsSink() override;
  FileAnalyticsSink(const FileAnalyticsSink&) = delete;
  FileAnalyticsSink& operator=(const FileAnalyticsSink&) = delete;

  static std::string DefaultPath();

  void Initialize() override;
  void Progression(std::string_view inStatus, std::string_view inName) override;
  void Flush() override;

  // Size limit of the file (bytes): about 2,300 levels of reports.
  static constexpr long long kMaxBytes = 256 * 1024;

  // True once opening or writing failed: reports are being dropped.
  bool failed() const { return failed_; }
  const std::string& path() const { return path_; }

 private:
  bool Open();
  bool RepairTail(int inFd, long long& ioSize);
  void Rotate();
  void Stop(const std::string& inWhy);

  std::string path_;
  std::FILE* file_ = nullptr;
  long long size_ = 0;    // bytes in the file
  std::string pending_;   // lines of this frame, not written yet
  bool failed_ = false;
};

}  // namespace rs
