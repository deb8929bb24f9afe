// An image on a canvas with its rectangle: the UiElement (size, pivot, stretch) and the
// Image (sprite, tint, fill, press catching). The defaults are those two components' own.
//
//   AddImage(button, {.sprite = "button_wide", .size = {384, 128}, .color = kGreen});
//   AddImage(backdrop, {.stretch = true, .color = kDimmer, .raycastTarget = true});
#pragma once

#include <string_view>

#include "platform/base/Math.h"
#include "platform/ui/Image.h"

namespace rs {

struct ImageDef {
  // A SpriteLibrary name; empty for a plain rectangle of the colour. An unknown name is
  // logged as a warning and leaves the plain rectangle.
  std::string_view sprite{};
  Vec2 size{100.0f, 100.0f};  // pixels at scale 1 (ignored while stretching)
  Vec2 pivot{0.5f, 0.5f};     // fractions of the size; (0.5, 0) the middle of the bottom edge
  bool stretch = false;       // the size follows the parent's rectangle (full-screen panels)
  Color color{1, 1, 1, 1};
  FillMethod fillMethod = FillMethod::Horizontal;
  float fillAmount = 1.0f;     // share shown, 0..1
  bool raycastTarget = false;  // a press on the image stops here
};

// Adds a UiElement and an Image set from the definition; returns the Image.
Image* AddImage(GameObject* ioObject, const ImageDef& inDef);

}  // namespace rs
