// The screen the game draws on: its size in pixels and the pointer's coordinate
// convention. Held once, in the engine context; the canvas, the cameras and the pointer
// all read it from there.
//
// Convention: positions are pixels with the origin at the BOTTOM-LEFT corner, x right, y
// up. Windows and input scripts count from the top-left corner with y down;
// `FromTopLeft` is the one place where that is turned around.
#pragma once

#include "platform/base/Math.h"

namespace rs {

class Screen {
 public:
  int width() const { return width_; }
  int height() const { return height_; }
  Vec2 size() const { return Vec2(static_cast<float>(width_), static_cast<float>(height_)); }
  // Pixels; values below 1 count as 1.
  void SetSize(int inWidth, int inHeight);

  // A point in pixels from the top-left corner (y down) as a pointer position.
  Vec2 FromTopLeft(float inX, float inY) const { return Vec2(inX, static_cast<float>(height_) - inY); }

  // The screen of the installed engine context.
  static Screen& Get();

 private:
  int width_ = 720;
  int height_ = 1280;
};

}  // namespace rs
