#pragma once
// An empty folder of a test's own under the system's temporary folder, removed with
// everything in it when the fixture goes.

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace rs::test {

class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "runstack-scratch-XXXXXX").string();
    root_ = ::mkdtemp(pattern.data());
  }
  ~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  // The path of inName inside the folder.
  std::string operator/(const std::string& inName) const { return (root_ / inName).string(); }
  std::string path() const { return root_.string(); }

 private:
  std::filesystem::path root_;
};

}  // namespace rs::test
