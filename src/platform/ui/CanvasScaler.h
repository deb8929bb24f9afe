// Sizes a canvas for any screen: the layout is made for a reference resolution and the
// canvas is scaled so that it reads the same on small phones, tall phones, tablets and
// landscape windows; objects with a UiAnchor keep to the edges and corners of the screen's
// safe area.
//
// Scale (screen pixels per canvas unit), for a screen of W x H and a reference of
// RW x RH:
// - ConstantPixelSize: `scaleFactor`.
// - ScaleWithScreenSize, Expand: min(W / RW, H / RH). The whole reference layout fits on
//   the screen; the canvas grows past the reference in the other direction (a tall phone
//   gets more height, a tablet or landscape window more width). The default.
// - ScaleWithScreenSize, Shrink: max(W / RW, H / RH); the canvas is never larger than the
//   reference in either direction (parts may leave the screen).
// - ScaleWithScreenSize, MatchWidthOrHeight: the log-space blend
//   exp(lerp(log(W / RW), log(H / RH), matchWidthOrHeight)); 0 follows the width, 1 the
//   height.
// At the reference resolution every mode but ConstantPixelSize gives exactly 1.
//
// Layout runs on Awake, on `Refresh`, whenever Update sees that the screen size, the safe
// area or a setting changed, and at once when the engine resizes the screen
// (Canvas::ScreenResized). Between changes it costs one comparison a frame.
//
// Put it on the object of a root canvas. Main thread only.
#pragma once

#include "platform/base/Math.h"
#include "platform/base/Screen.h"
#include "platform/scene/Scene.h"

namespace rs {

class CanvasScaler : public Component {
 public:
  enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
  enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

  ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
  ScreenMatchMode screenMatchMode = ScreenMatchMode::Expand;
  // Pixels of the screen the layout was made for; both > 0.
  Vec2 referenceResolution{720.0f, 1280.0f};
  // 0 width .. 1 height; MatchWidthOrHeight only.
  float matchWidthOrHeight = 0.0f;
  // ConstantPixelSize only; > 0.
  float scaleFactor = 1.0f;

  // The scale these settings give a screen of inScreen pixels (> 0).
  float ScaleFor(const Vec2& inScreen) const;

  // Scales the canvas for the current screen and places every anchored object under it,
  // active or not.
  void Refresh();

  const char* TypeName() const override { return "CanvasScaler"; }
  void Describe(FieldWriter& ioOut) const override;
  void Awake() override { Refresh(); }
  void OnEnable() override { Refresh(); }
  void Update() override;

 private:
  // What the last layout was made for.
  struct Applied {
    int width = 0, height = 0;
    ScreenInsets insets;
    float scale = 0.0f;
    bool operator==(const Applied&) const = default;
  };
  Applied Current() const;
  Applied applied_;
};

}  // namespace rs
