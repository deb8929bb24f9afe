#pragma once
// Runs the built game binary (RUNSTACK_BINARY, set by the test target) as a process and
// keeps what it printed and its exit status; and reads a file the run left behind.

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace rs::test {

struct GameRun {
  int status = -1;  // the exit status; -1 when the process did not start or did not exit
  std::string out;  // standard output, and standard error too when asked for
};

enum class GameStderr { Dropped, Merged };

inline GameRun RunGame(const std::string& inArgs, GameStderr inStderr = GameStderr::Dropped) {
  GameRun r;
  const std::string cmd = std::string(RUNSTACK_BINARY) + " " + inArgs +
                          (inStderr == GameStderr::Merged ? " 2>&1" : " 2>/dev/null");
  FILE* p = ::popen(cmd.c_str(), "r");
  if (p == nullptr) return r;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  const int st = ::pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

inline std::string ReadWholeFile(const std::filesystem::path& inPath) {
  std::ifstream in(inPath);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace rs::test
