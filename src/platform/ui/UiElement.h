// Size and pivot of an object on a canvas, and the rectangle it covers on the screen.
//
// A canvas object's Transform local position is in canvas units relative to its parent (the
// canvas centre for the canvas's own children), y up. Its rectangle is `size` units scaled
// by the object's world scale (which includes the canvas's scale factor), so it is measured
// in screen pixels; it is placed so that the pivot point of the rectangle sits at the
// object's position, and turned by the object's rotation about z. Images and buttons are
// drawn and hit-tested against this rectangle.
//
// An object without a UiElement measures as its Image's preferred size (the sprite's native
// size) about its centre, or as an empty rectangle at its position.
#pragma once

#include "platform/base/Math.h"
#include "platform/scene/Scene.h"

namespace rs {

// A rectangle in screen pixels from the screen centre (x right, y up).
struct UiRect {
  Vec2 centre{0.0f};
  Vec2 size{0.0f};       // pixels after scaling, never negative
  Vec2 scale{1.0f};      // the object's world scale (x, y), absolute
  float rotation = 0.0f;  // degrees, counter-clockwise
  // Whether a canvas point lies inside (edges included). An empty rectangle holds nothing.
  bool Contains(const Vec2& inCanvasPoint) const;
};

class UiElement : public Component {
 public:
  // Pixels at scale 1; typical 80..720.
  Vec2 size{100.0f, 100.0f};
  // The point of the rectangle at the object's position, as fractions of its size:
  // (0.5, 0.5) the centre, (0.5, 0) the middle of the bottom edge, (1, 0.5) the right edge.
  Vec2 pivot{0.5f, 0.5f};
  // When set, the size follows the parent's rectangle (the whole screen, Canvas::size(), for
  // a child of the canvas): full-screen backdrops and fades cover any screen size.
  bool stretch = false;
  // Without `stretch`: the least share of the parent's rectangle the size grows to, per
  // axis (0 none, 1 all of it). (0.5, 1) makes one half of a split backdrop that covers
  // screens wider or taller than the design one; 0..1.
  Vec2 minShareOfParent{0.0f};

  // `size` (grown to its share of the parent's), or the parent's size when stretching (canvas units, before this object's scale).
  Vec2 ResolvedSize() const;

  // The rectangle of any canvas object (see above); false when the object is on no canvas.
  static bool RectOf(const GameObject& inObject, UiRect& outRect);

  const char* TypeName() const override { return "UiElement"; }
  void Describe(FieldWriter& ioOut) const override;

 private:
  Vec2 ParentSize() const;
};

}  // namespace rs
