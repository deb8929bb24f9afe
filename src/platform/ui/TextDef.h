// A text label on an object; the defaults are Text's own (48 px, white, centred, outlined).
//
//   AddText(label, {.text = "Level 1", .fontSize = 52});
#pragma once

#include <string_view>

#include "platform/base/Math.h"
#include "platform/ui/Text.h"

namespace rs {

struct TextDef {
  std::string_view text{};
  float fontSize = 48.0f;  // pixels at scale 1; typical 36..64
  Color color{1, 1, 1, 1};
  TextAlign alignment = TextAlign::Center;
  bool outline = true;
};

Text* AddText(GameObject* ioObject, const TextDef& inDef);

}  // namespace rs
