// The floating on-screen joystick: a base circle that jumps to where the finger lands and a
// knob that follows the finger within the base, reporting a horizontal and a vertical value
// in -1..1.
//
// Behaviour, per frame while the component is enabled on an active object:
// - A press that the user interface did not take (UiInput) puts the centre of `background`
//   at the pointer and starts a hold; a press that began on a button never moves the stick.
// - While held, the finger's offset from that centre, divided by `radius` (canvas pixels at
//   the background's scale), is the value: clamped to length 1; read as (0, 0) while its
//   length is below `deadZone`. With `snapX` / `snapY` an axis reads only -1, 0 or 1: it
//   reads 0 when the push lies within 22.5 degrees of the other axis, else its sign
//   (eight directions when both snap). The knob (`handle`, a child of the background) sits
//   at value × radius × `handleRange` from the centre.
// - Release, or disabling the component, ends the hold: values (0, 0), knob centred, base
//   back at `restPosition`.
// Values are brought up to date the first time they are read in a frame (or in the
// joystick's own Update), so a reader gets this frame's values whatever the update order.
//
// Coordinates: the pointer in screen pixels (Input.h); the joystick's images live on a
// canvas (Canvas.h), where world positions are screen pixels. `restPosition` is a local
// position under the background's parent, in canvas pixels when that parent is unscaled.
//
// Lifetime: a plain component; its image references are weak. Main thread only.
#pragma once

#include "platform/base/Math.h"
#include "platform/scene/Scene.h"

namespace rs {

class Image;

class Joystick : public Component {
 public:
  // The base circle; moves to where the finger lands.
  Ref<Image> background;
  // The knob; a child of the background.
  Ref<Image> handle;
  // Canvas pixels from the centre to the edge of the stick's travel; typical 90..140.
  float radius = 110.0f;
  // Share of the radius the knob may travel, 0..1 (1: to the base's rim).
  float handleRange = 1.0f;
  // Share of the radius, 0..1, below which the stick reads (0, 0); typical 0.05..0.2.
  float deadZone = 0.1f;
  bool snapX = false;
  bool snapY = false;
  // Where the base rests between holds (local position under its parent, pixels).
  Vec2 restPosition{0.0f, -380.0f};

  // This frame's values, -1..1 each, (0, 0) while not held.
  float Horizontal() const;
  float Vertical() const;
  Vec2 Direction() const { return Vec2(Horizontal(), Vertical()); }
  // A finger holds the stick.
  bool isHeld() const;

  void Start() override;
  void Update() override;
  void OnDisable() override;
  const char* TypeName() const override { return "Joystick"; }
  void Describe(FieldWriter& ioOut) const override;

 private:
  void Poll() const;
  void Begin(const Vec2& inScreen) const;
  void Track(const Vec2& inScreen) const;
  void End() const;
  float RadiusOnScreen() const;
  float Snap(const Vec2& inPush, bool inHorizontal) const;

  // Brought up to date lazily by the const readers, hence mutable.
  mutable Vec2 value_{0.0f};
  mutable Vec2 centre_{0.0f};  // screen pixels of the base's centre during a hold
  mutable bool held_ = false;
  mutable double polledFrame_ = -1.0;  // Time::realtime() of the last poll
};

}  // namespace rs
