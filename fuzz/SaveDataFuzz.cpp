// Fuzz target: the reader of the save record (Data.json).
//
// Any text either parses into a record or is refused with a reason. A record that parses is
// one the game can save again: writing it succeeds, and reading what was written gives the
// same record back (so a load followed by a save never loses or changes what was saved).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/JsonManager.h"
#include "core/JsonSaveDataClass.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* inData, size_t inSize) {
  const std::string_view text(reinterpret_cast<const char*>(inData), inSize);
  rs::JsonSaveDataClass record;
  record.VarString = "untouched";
  const rs::JsonSaveDataClass before = record;
  std::string error;
  if (!rs::JsonManager::Parse(text, record, &error)) {
    if (error.empty() || !(record == before)) {
      std::fprintf(stderr, "refused without a reason, or the record changed: '%s'\n", error.c_str());
      std::abort();
    }
    return 0;
  }
  std::string saved;
  if (!rs::JsonManager::Serialize(record, saved, &error)) {
    std::fprintf(stderr, "a record that was read cannot be written back: %s\n", error.c_str());
    std::abort();
  }
  rs::JsonSaveDataClass again;
  if (!rs::JsonManager::Parse(saved, again, &error) || !(again == record)) {
    std::fprintf(stderr, "the written record does not read back the same: %s\n%s\n", error.c_str(), saved.c_str());
    std::abort();
  }
  return 0;
}
