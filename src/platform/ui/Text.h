// A text label on a canvas (DejaVu Sans Bold in the window renderer).
//
// The label is anchored in its object's rectangle (UiElement.h): vertically at its centre,
// horizontally at its left edge, centre or right edge by `alignment`. Without a UiElement
// the anchor is the object's position. The font size grows with the object's scale, so a
// pulse by scale reads as a pulse of the text.
//
// Memory: `SetText`, `SetNumber` and `SetFloat` overwrite `text` in place; once its
// capacity holds the longest text the label shows, they allocate nothing, which keeps the
// per-frame captions and rapid counters free of allocations.
#pragma once

#include <string>
#include <string_view>

#include "platform/render/Canvas2D.h"
#include "platform/base/Math.h"
#include "platform/scene/Scene.h"

namespace rs {

class Text : public Component {
 public:
  std::string text;
  // Pixels from the lowest descender to the highest ascender, at scale 1; typical 36..64.
  float fontSize = 48.0f;
  Color color{1, 1, 1, 1};
  TextAlign alignment = TextAlign::Center;
  // A dark outline around the glyphs, so the label reads on any background.
  bool outline = true;
  // Canvas units at scale 1 the text may take across; a longer text is drawn smaller to
  // fit (0: no limit). A counter keeps to its pill whatever number it shows.
  float maxWidth = 0.0f;

  void SetText(std::string_view inText) { text.assign(inText); }
  // inPrefix + the integer in decimal + inSuffix ("Level " + 5, 7 + "$", 20 + "%").
  void SetNumber(int inValue, std::string_view inPrefix = {}, std::string_view inSuffix = {});
  // inPrefix + the float in its shortest form ("7", "7.5") + inSuffix.
  void SetFloat(float inValue, std::string_view inPrefix = {}, std::string_view inSuffix = {});

  // Records the label into the draw list when it has something to show.
  void Draw(Canvas2D& ioList) const;

  const char* TypeName() const override { return "Text"; }
  void Describe(FieldWriter& ioOut) const override;
};

}  // namespace rs
