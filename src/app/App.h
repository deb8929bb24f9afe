// The executable's body: parses the command line, sets up the engine and the scene, runs
// frames until a limit is reached or the window closes, and writes what was asked at exit.
#pragma once

#include <string>
#include <vector>

namespace rs {

class App {
 public:
  // The exit status of a run whose progress is not all on disk at its end (a save kept
  // failing: full disk, read-only folder); the files then hold the last good save.
  static constexpr int kExitNotSaved = 3;

  // Returns the process exit status: 0 success, 2 bad usage, invalid data or a data
  // folder in use by another runstack, 1 failure, kExitNotSaved progress not saved.
  static int Run(const std::vector<std::string>& inArgs);
};

}  // namespace rs
