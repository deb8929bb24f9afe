/*
 * Keeps the screen size and the safe-area insets, and derives the safe rectangle from both when
 * asked. Insets are stored as reported and fitted to the size on reading, so size and insets can
 * be set in either order.
 */
#include "platform/base/Screen.h"

#include <algorithm>

#include "platform/base/Context.h"

namespace rs {

void Screen::SetSize(int inWidth, int inHeight) {
  // At least one pixel, so that dividing by a side, as an aspect ratio does, stays finite.
  width_ = std::max(1, inWidth);
  height_ = std::max(1, inHeight);
}

void Screen::SetSafeAreaInsets(const ScreenInsets& inInsets) {
  insets_ = {std::max(0.0f, inInsets.top), std::max(0.0f, inInsets.right), std::max(0.0f, inInsets.bottom),
             std::max(0.0f, inInsets.left)};
}

namespace {
// Shrinks a pair of opposite insets in proportion so that at least one pixel stays between.
void FitPair(float& ioA, float& ioB, float inLength) {
  // With length 100 and insets 80 and 40, room is 99 and the sum 120, so they become 66 and 33 and
  // one pixel remains.
  const float room = std::max(0.0f, inLength - 1.0f);
  const float sum = ioA + ioB;
  if (sum <= room || sum <= 0.0f) return;
  ioA *= room / sum;
  ioB *= room / sum;
}
}  // namespace

ScreenInsets Screen::safeAreaInsets() const {
  ScreenInsets r = insets_;
  FitPair(r.top, r.bottom, static_cast<float>(height_));
  FitPair(r.left, r.right, static_cast<float>(width_));
  return r;
}

Vec2 Screen::safeAreaMin() const {
  const ScreenInsets r = safeAreaInsets();
  return Vec2(r.left, r.bottom);
}

Vec2 Screen::safeAreaMax() const {
  const ScreenInsets r = safeAreaInsets();
  // y points up, so the top inset lowers the maximum and the bottom inset raises the minimum.
  return Vec2(static_cast<float>(width_) - r.right, static_cast<float>(height_) - r.top);
}

Screen& Screen::Get() { return Context::Current().screen(); }

}  // namespace rs
