// The lateral drag controller: while the player drags a finger across the screen, its
// object slides sideways (local x) by an amount proportional to the finger's horizontal
// travel, kept within the track's half-width.
//
// Guarantees
// - A drag begins with a press that the user interface did not take (UiInput): pressing a
//   button never steers. It lasts until the release; a press that began while the
//   controller was disabled is not picked up when it is enabled again mid-hold.
// - Each frame of a drag moves the object's local x by the pointer's horizontal travel
//   that frame (pixels) times `worldUnitsPerScreenWidth / screen width`, so a swipe across
//   the whole screen moves 6 world units by default on any screen size. The result is
//   clamped to [-halfWidth, +halfWidth]. Local y and z are never touched, and a frame
//   without travel writes nothing (tweens of the object, such as the centring move at the
//   finish, are not fought while the controller is off or the finger rests).
// - Disabling the controller ends the drag at once: the object stays where it is.
//
// Lifetime: a plain component; enable/disable with SetEnabled (ControllerManager does at
// the level's start and end, the player at each load). Main thread only.
#pragma once

#include "platform/scene/Scene.h"

namespace rs {

class LateralDrag : public Component {
 public:
  // World units of sideways travel per full screen width of finger travel; typical 4..8.
  float worldUnitsPerScreenWidth = 6.0f;
  // Largest |local x| the object may take, world units; the road's half-width less a margin.
  float halfWidth = 2.6f;

  // True while a finger (or the mouse) is dragging this controller.
  bool dragging() const { return dragging_; }

  void Update() override;
  void OnDisable() override;
  const char* TypeName() const override { return "LateralDrag"; }
  void Describe(FieldWriter& ioOut) const override;

 private:
  bool dragging_ = false;
};

}  // namespace rs
