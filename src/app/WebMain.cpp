// runstack in the browser: the page passes its URL's query as the command line
// (`?autopilot&play=1` -> --autopilot --play 1). A page cannot exit with a usage error:
// a bad option prints the same one-line error as the desktop (the page shows it too)
// and the game plays with the defaults.
#include <cstdio>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/CommandLine.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  if (!rs::CommandLine::Parse(args, &error)) {
    std::fprintf(stderr, "runstack: %s\n", error.c_str());
    args.clear();
  }
  return rs::App::Run(args);
}
