// An image on a canvas: a sprite tinted by a colour, optionally revealed only in part.
//
// The image fills its object's rectangle (see UiElement.h; without a UiElement, the
// sprite's native size). Disabling the Image component hides only the picture: its object,
// the other components and the children stay as they are. An image without a sprite draws
// a plain rectangle of its colour (the "white" sprite tinted).
//
// Fill: `fillAmount` 0..1 reveals that share of the picture, from the left edge
// (Horizontal), from the bottom edge (Vertical) or clockwise from the top around the centre
// (Radial360). `ApplyFill` lets the tween facility drive it:
//   Tweens::Get().Float(image, 0.0f, 0.6f, 1.0f, Image::ApplyFill);
#pragma once

#include <string_view>

#include "platform/render/Canvas2D.h"
#include "platform/base/Math.h"
#include "platform/scene/Scene.h"
#include "platform/render/SpriteRef.h"

namespace rs {

class Image : public Component {
 public:
  using FillMethod = rs::FillMethod;

  // The picture, painted when first drawn or measured (see SpriteRef). Empty: a plain
  // rectangle.
  SpriteRef sprite;
  // Tint multiplied into the picture; alpha 0 draws nothing.
  Color color{1, 1, 1, 1};
  // Share of the picture shown, 0..1 (values outside are clamped when drawn).
  float fillAmount = 1.0f;
  FillMethod fillMethod = FillMethod::Horizontal;
  // Keep the sprite's proportions: the picture is fitted inside the rectangle, centred.
  bool preserveAspect = false;
  // When set, a press on the visible image is taken by the user interface and does not
  // reach what lies under it (a panel backdrop over the HUD, a fade over everything).
  bool raycastTarget = false;

  // Sets the sprite by library name; false (and the sprite unchanged) for an unknown name.
  bool SetSprite(std::string_view inName);
  // The sprite's native size in pixels, (0, 0) without a sprite.
  Vec2 PreferredSize() const;
  // Gives the object's UiElement (added when missing) the sprite's native size.
  void SetNativeSize();

  // For float tweens: sets the fill amount of inImage (an Image), clamped to 0..1.
  static void ApplyFill(Component& ioImage, float inAmount);

  // Records the image into the draw list when it has something to show.
  void Draw(Canvas2D& ioList) const;

  const char* TypeName() const override { return "Image"; }
  void Describe(FieldWriter& ioOut) const override;
};

}  // namespace rs
