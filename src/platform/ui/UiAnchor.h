// Pins a canvas object to an edge or corner of the screen's safe area.
//
// The CanvasScaler of the object's canvas sets the object's local position to the anchor
// point plus `offset` whenever the screen, its safe area or the canvas scale changes (and
// once when the canvas is laid out first). The anchor point is taken on the canvas's safe
// area in canvas units, relative to the canvas centre, so the object's PARENT must sit at
// the canvas centre: the canvas itself or a full-screen panel at its rest place. Whatever
// slides a panel moves the panel, never the anchored object, so slides and anchors do not
// fight; an anchored object itself must not be moved by anything else.
//
// Full-screen backdrops do not anchor: they stretch (UiElement::stretch) over the whole
// screen, safe area or not.
#pragma once

#include "platform/base/Math.h"
#include "platform/scene/Scene.h"

namespace rs {

enum class ScreenAnchor { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

class UiAnchor : public Component {
 public:
  ScreenAnchor anchor = ScreenAnchor::Center;
  // Canvas units from the anchor point, y up: (60, -75) from TopLeft is 60 right of the
  // left edge and 75 below the top edge.
  Vec2 offset{0.0f};

  // The anchor's point on a rectangle given by its corners.
  static Vec2 PointOn(ScreenAnchor inAnchor, const Vec2& inMin, const Vec2& inMax);
  // Where the object belongs on a safe area with those corners (canvas units).
  Vec2 PlaceOn(const Vec2& inMin, const Vec2& inMax) const { return PointOn(anchor, inMin, inMax) + offset; }

  const char* TypeName() const override { return "UiAnchor"; }
  void Describe(FieldWriter& ioOut) const override;
};

}  // namespace rs
