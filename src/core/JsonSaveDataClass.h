// The one record the game can save as JSON (`<data dir>/Data.json`, see JsonManager).
// Each field is written under its own name, in this order. Zero values are what a load
// leaves for members missing from the file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/Math.h"

namespace rs {

struct JsonSaveDataClass {
  int32_t VarInt = 0;
  std::string VarString;           // UTF-8 text
  float VarFloat = 0;
  std::vector<float> VarListFloat;
  Vec3 VarVector3{0.0f};           // written as {"x", "y", "z"}

  bool operator==(const JsonSaveDataClass&) const = default;
};

}  // namespace rs
