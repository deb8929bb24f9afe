#pragma once
// A levels folder of a test's own: the bundled environments and themes, and one level file
// written from the test's JSON text. Removed again when the fixture goes.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

namespace rs::test {

class OneLevelFolder {
 public:
  explicit OneLevelFolder(std::string_view inLevelJson, std::string_view inFileName = "01_test.json") {
    std::string pattern = (std::filesystem::temp_directory_path() / "runstack-level-XXXXXX").string();
    root_ = ::mkdtemp(pattern.data());
    std::filesystem::create_directories(root_ / "levels");
    const std::filesystem::path assets(RUNSTACK_TEST_ASSETS);
    std::filesystem::copy(assets / "environments", root_ / "environments", std::filesystem::copy_options::recursive);
    std::filesystem::copy(assets / "themes", root_ / "themes", std::filesystem::copy_options::recursive);
    std::ofstream(root_ / "levels" / std::string(inFileName)) << inLevelJson;
  }
  ~OneLevelFolder() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  OneLevelFolder(const OneLevelFolder&) = delete;
  OneLevelFolder& operator=(const OneLevelFolder&) = delete;

  std::string path() const { return root_.string(); }
  const std::filesystem::path& root() const { return root_; }

 private:
  std::filesystem::path root_;
};

}  // namespace rs::test
