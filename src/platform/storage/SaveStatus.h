// Whether the game's saved files are being written: the one place the savers (the
// preference store, the save record) report to, and the notice on screen, the analytics
// sink and the run's exit status read from.
//
// A saver reports each failed write with the file and the system's error number, and each
// successful one. `failing()` is true while any file's latest write failed; `everFailed()`
// stays true for the rest of the run once one did (the exit status says so).
// `PlainReason()` is a few words for the player ("disk full", "read-only storage").
//
// One per engine context (made on first use). Main thread only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rs {

class SaveStatus {
 public:
  static SaveStatus& Get();

  void Failed(std::string_view inFile, int inErrno);
  void Saved(std::string_view inFile);

  bool failing() const { return !failing_.empty(); }
  bool everFailed() const { return everFailed_; }
  // The reason of the first file still failing, in plain words ("" while nothing fails).
  std::string_view PlainReason() const;
  // Plain words for a system error number of a failed write.
  static std::string_view PlainWords(int inErrno);

 private:
  struct Failure {
    std::string file;
    int error = 0;
  };
  std::vector<Failure> failing_;
  bool everFailed_ = false;
};

}  // namespace rs
