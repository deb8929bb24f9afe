// runstack: the one executable. See `runstack --help` and the README.
#include <string>
#include <vector>

#include "app/App.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return rs::App::Run(args);
}
