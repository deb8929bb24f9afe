// The executable's body: parses the command line, sets up the engine and the scene, runs
// frames until a limit is reached or the window closes, and writes what was asked at exit.
#pragma once

#include <string>
#include <vector>

namespace rs {

class App {
 public:
  // Returns the process exit status: 0 success, 2 bad usage or invalid data, 1 failure.
  static int Run(const std::vector<std::string>& inArgs);
};

}  // namespace rs
