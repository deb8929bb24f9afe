/*
 * Fills a label's string with numbers and records the label into the frame's 2D draw list,
 * anchored in the rectangle that UiElement::RectOf works out for its object.
 */
#include "platform/ui/Text.h"

#include "platform/base/FieldWriter.h"
#include "platform/base/NumberWriter.h"
#include "platform/render/Font.h"
#include "platform/ui/UiElement.h"

namespace rs {

void Text::SetNumber(int inValue, std::string_view inPrefix, std::string_view inSuffix) {
  NumberWriter::Format(text, inValue, inPrefix, inSuffix);
}

void Text::SetFloat(float inValue, std::string_view inPrefix, std::string_view inSuffix) {
  NumberWriter::FormatFloat(text, inValue, inPrefix, inSuffix);
}

void Text::Draw(Canvas2D& ioList) const {
  if (text.empty() || color.a <= 0.0f) return;
  UiRect r;
  if (!UiElement::RectOf(*gameObject(), r)) return;
  float size = fontSize * r.scale.y;
  if (size <= 0.0f) return;
  if (maxWidth > 0.0f) {
    // Both widths include the object's scale, so their ratio shrinks the font in proportion: at
    // scale 1, a maxWidth of 200 and a measured 250 turn size 48 into 38.4. Text that already fits
    // is not enlarged.
    const float room = maxWidth * r.scale.x;
    const float wide = Font::Default().MeasureWidth(text, size);
    if (wide > room) size *= room / wide;
  }
  float x = r.centre.x;
  if (alignment == TextAlign::Left) x -= r.size.x * 0.5f;
  if (alignment == TextAlign::Right) x += r.size.x * 0.5f;
  ioList.Text(text, x, r.centre.y, size, color, alignment, outline);
}

void Text::Describe(FieldWriter& ioOut) const {
  ioOut.Field("text", text);
  ioOut.Field("fontSize", fontSize);
  if (maxWidth > 0.0f) ioOut.Field("maxWidth", maxWidth);
  ioOut.Field("color", color);
}

}  // namespace rs
