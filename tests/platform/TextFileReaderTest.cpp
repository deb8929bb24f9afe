// Reading a text file the game was given: what is read, and what is refused with a reason
// that names the path and says why, without blocking on a FIFO or a device.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <string>

#include "platform/storage/TextFileReader.h"
#include "platform/ScratchDir.h"

namespace rs {
namespace {

TEST(TextFileReader, ReadsPlainFilesAndRefusesTheRestWithAReason) {
  test::ScratchDir dir;
  struct Case {
    const char* what;
    std::function<std::string()> make;  // returns the path to read
    size_t limit;
    const char* text;    // the content read, or nullptr when refused
    const char* reason;  // a piece of the reason when refused
  };
  const Case cases[] = {
      {"a small file", [&] { test::WriteText(dir / "a.txt", "at 5 tap 1 1\n"); return dir / "a.txt"; }, 64,
       "at 5 tap 1 1\n", nullptr},
      {"an empty file", [&] { test::WriteText(dir / "e.txt", ""); return dir / "e.txt"; }, 64, "", nullptr},
      {"a file of exactly the limit", [&] { test::WriteText(dir / "l.txt", std::string(64, 'x')); return dir / "l.txt"; },
       64, "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", nullptr},
      {"a file one byte over", [&] { test::WriteText(dir / "b.txt", std::string(65, 'x')); return dir / "b.txt"; }, 64,
       nullptr, "too large: 65 bytes, and the limit is 64 bytes"},
      {"no such file", [&] { return dir / "missing.txt"; }, 64, nullptr, "no such file"},
      {"a directory", [&] { return dir.path(); }, 64, nullptr, "not a regular file (a directory)"},
      {"a FIFO", [&] { ::mkfifo((dir / "fifo").c_str(), 0600); return dir / "fifo"; }, 64, nullptr,
       "not a regular file (a FIFO)"},
      {"a character device", [] { return std::string("/dev/zero"); }, 64, nullptr,
       "not a regular file (a character device)"},
      {"an empty path", [] { return std::string(); }, 64, nullptr, "no file name given"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = c.make();
    std::string why;
    const std::optional<std::string> text = TextFileReader::Read(path, c.limit, &why);
    if (c.text != nullptr) {
      ASSERT_TRUE(text.has_value()) << why;
      EXPECT_EQ(*text, c.text);
    } else {
      EXPECT_FALSE(text.has_value());
      EXPECT_NE(why.find(c.reason), std::string::npos) << why;
      if (!path.empty()) {
        EXPECT_EQ(why.rfind(path + ": ", 0), 0u) << why;
      }
    }
  }
}

}  // namespace
}  // namespace rs
