/*
 * Finds an anchor's point on a rectangle and reports the component's fields, both by the numeric
 * value of ScreenAnchor.
 */
#include "platform/ui/UiAnchor.h"

#include "platform/base/FieldWriter.h"

namespace rs {

namespace {
// Indexed by the enum's value, so the order must match ScreenAnchor.
constexpr const char* kNames[] = {"TopLeft",    "Top",        "TopRight", "Left",       "Center",
                                  "Right",      "BottomLeft", "Bottom",   "BottomRight"};
}  // namespace

Vec2 UiAnchor::PointOn(ScreenAnchor inAnchor, const Vec2& inMin, const Vec2& inMax) {
  // The enum runs row by row from the top: BottomLeft is 6, so column 0 and row 2, which gives
  // (inMin.x, inMin.y).
  const int i = static_cast<int>(inAnchor);
  const int column = i % 3;  // 0 left, 1 middle, 2 right
  const int row = i / 3;     // 0 top, 1 middle, 2 bottom
  const Vec2 mid = (inMin + inMax) * 0.5f;
  const float x = column == 0 ? inMin.x : column == 1 ? mid.x : inMax.x;
  const float y = row == 0 ? inMax.y : row == 1 ? mid.y : inMin.y;
  return {x, y};
}

void UiAnchor::Describe(FieldWriter& ioOut) const {
  ioOut.Field("anchor", std::string_view(kNames[static_cast<int>(anchor)]));
  ioOut.Field("offset", Vec3(offset, 0.0f));
}

}  // namespace rs
