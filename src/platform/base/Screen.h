// The screen the game draws on: its size in pixels and the pointer's coordinate
// convention. Held once, in the engine context; the canvas, the cameras and the pointer
// all read it from there.
//
// Convention: positions are pixels with the origin at the BOTTOM-LEFT corner, x right, y
// up. Windows and input scripts count from the top-left corner with y down;
// `FromTopLeft` is the one place where that is turned around.
//
// Safe area: the part of the screen clear of notches, rounded corners and system bars,
// given as insets from each edge in pixels (none until a backend reports them). Controls
// and labels keep inside it; full-screen backdrops still cover the whole screen.
#pragma once

#include "platform/base/Math.h"

namespace rs {

// Pixels kept clear at each edge of the screen.
struct ScreenInsets {
  float top = 0.0f;
  float right = 0.0f;
  float bottom = 0.0f;
  float left = 0.0f;
  bool operator==(const ScreenInsets&) const = default;
};

class Screen {
 public:
  int width() const { return width_; }
  int height() const { return height_; }
  Vec2 size() const { return Vec2(static_cast<float>(width_), static_cast<float>(height_)); }
  // Pixels; values below 1 count as 1.
  void SetSize(int inWidth, int inHeight);

  // Insets of the safe area; negative values count as 0, and opposite insets that together
  // exceed the screen are cut down to leave at least one pixel. A backend sets them from
  // the platform (a browser's safe-area-inset-*, a phone's display cut-out).
  void SetSafeAreaInsets(const ScreenInsets& inInsets);
  // The insets as set, clamped to the current size.
  ScreenInsets safeAreaInsets() const;
  // The safe area's corners in pixels from the bottom-left corner (y up).
  Vec2 safeAreaMin() const;
  Vec2 safeAreaMax() const;

  // A point in pixels from the top-left corner (y down) as a pointer position.
  Vec2 FromTopLeft(float inX, float inY) const { return Vec2(inX, static_cast<float>(height_) - inY); }

  // The screen of the installed engine context.
  static Screen& Get();

 private:
  int width_ = 720;
  int height_ = 1280;
  ScreenInsets insets_;
};

}  // namespace rs
