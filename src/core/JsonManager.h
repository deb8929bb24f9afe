// Saves `jsonSaveDataClassObject` to `<data dir>/Data.json` and reads it back: entry points
// "JsonManager.SaveData" and "JsonManager.LoadData" for scene bindings (no game step calls
// them).
//
// The file is one JSON object indented by four spaces, the record's five members in
// declaration order, VarVector3 as {"x", "y", "z"}, UTF-8 without a byte-order mark, and is
// replaced atomically (see AtomicFile). Both operations block the frame until the disk
// has answered.
//
// Errors never damage the file on disk: a failed save (a value JSON cannot hold, a write
// error) or load (missing file, a FIFO or a device, bad JSON, not an object) is logged as
// an error naming the file, the place (a JSON pointer such as /VarListFloat/2, or a byte
// offset) and what was expected, and leaves the record in memory unchanged. One bad
// member (a string for VarInt, 1e39 for a float, a bad list element) costs only itself:
// it takes its zero value, with a warning naming it, and the other members load. A failed
// write is reported to SaveStatus (the notice on screen, the exit status).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/JsonSaveDataClass.h"
#include "platform/scene/Scene.h"

namespace rs {

class JsonManager : public Component {
 public:
  // The record saved and loaded; its starting content is set in the scene.
  JsonSaveDataClass jsonSaveDataClassObject;

  // Writes the record to the file, creating it or replacing its content.
  void SaveData();
  // Reads the file into a new record and makes it the current one. Members missing from
  // the file take their zero values.
  void LoadData();

  void Awake() override;
  void OnDestroy() override;
  void Describe(FieldWriter& ioOut) const override;

  // `<data dir>/Data.json`.
  static std::string FilePath();
  // The file's text for `inRecord`; false (with the place and reason in `outError`, when
  // not null) for a value JSON cannot hold: a non-finite float or text that is not UTF-8.
  static bool Serialize(const JsonSaveDataClass& inRecord, std::string& outText, std::string* outError);
  // Parses a file's text. On success `outRecord` is replaced (missing and bad members
  // zero, each bad one named in `outWarnings` when not null); on failure it is untouched
  // and `outError` (when not null) says where and what was expected.
  static bool Parse(std::string_view inText, JsonSaveDataClass& outRecord, std::string* outError,
                    std::vector<std::string>* outWarnings = nullptr);
};

}  // namespace rs
