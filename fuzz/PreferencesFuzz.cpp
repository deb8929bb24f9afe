// Fuzz target: the reader of the preference file (prefs.json).
//
// Any text either parses into keys with 32-bit values or is refused with a reason, never a
// crash. What parses survives the store's own round trip: the values put into a store,
// flushed to a file and loaded by a fresh store read back unchanged, whatever the keys hold
// (escapes, '/', '~', empty keys, any Unicode).
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "platform/storage/PreferenceStore.h"

namespace {

// A private folder on a memory file system when there is one (the store syncs each write).
const std::string& Folder() {
  static const std::string folder = [] {
    std::string pattern = std::filesystem::exists("/dev/shm") ? "/dev/shm/runstack-fuzz-XXXXXX" : "/tmp/runstack-fuzz-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    return pattern;
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* inData, size_t inSize) {
  const std::string_view text(reinterpret_cast<const char*>(inData), inSize);
  std::map<std::string, int, std::less<>> values{{"untouched", 7}};
  std::string problem;
  if (!rs::PreferenceStore::Parse(text, values, &problem)) {
    if (problem.empty() || values.size() != 1 || values.count("untouched") != 1) {
      std::fprintf(stderr, "refused without a reason, or the output changed: '%s'\n", problem.c_str());
      std::abort();
    }
    return 0;
  }
  const std::string path = Folder() + "/prefs.json";
  std::filesystem::remove(path);
  {
    rs::PreferenceStore writer(path);
    for (const auto& [key, value] : values) writer.SetInt(key, value);
    if (!writer.Flush()) {
      std::fprintf(stderr, "the values that were read cannot be saved\n");
      std::abort();
    }
  }
  rs::PreferenceStore reader(path);
  for (const auto& [key, value] : values) {
    if (!reader.HasKey(key) || reader.GetInt(key, value ^ 1) != value) {
      std::fprintf(stderr, "key '%s' does not read back %d after a save\n", key.c_str(), value);
      std::abort();
    }
  }
  return 0;
}
