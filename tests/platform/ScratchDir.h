// Test helpers for code that touches files and the log: a fresh temporary directory that
// the saved-data paths point into, and a recorder of log lines.
#pragma once

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/base/Log.h"
#include "platform/storage/Paths.h"

namespace rs::test {

// mkdtemp directory, set as the data/config override while it lives; removed afterwards.
class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "runstack-test-XXXXXX").string();
    if (::mkdtemp(pattern.data())) path_ = pattern;
    Paths::SetOverride(path_);
  }
  ~ScratchDir() {
    Paths::ClearOverride();
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(std::string_view inName) const { return path_ + "/" + std::string(inName); }

  // The names in the directory, sorted.
  std::vector<std::string> List() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(path_)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::string path_;
};

inline void WriteText(const std::string& inPath, std::string_view inText) {
  std::ofstream out(inPath, std::ios::binary | std::ios::trunc);
  out << inText;
}

inline std::string ReadText(const std::string& inPath) {
  std::ifstream in(inPath, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Records every log line while it lives.
class LogCapture {
 public:
  LogCapture() {
    Log::SetHook([this](Severity s, std::string_view m) { lines_.emplace_back(s, std::string(m)); });
  }
  ~LogCapture() { Log::SetHook({}); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<std::pair<Severity, std::string>>& lines() const { return lines_; }
  std::vector<std::string> Messages(Severity inSeverity) const {
    std::vector<std::string> out;
    for (const auto& [s, m] : lines_) {
      if (s == inSeverity) out.push_back(m);
    }
    return out;
  }
  void Clear() { lines_.clear(); }

 private:
  std::vector<std::pair<Severity, std::string>> lines_;
};

}  // namespace rs::test
