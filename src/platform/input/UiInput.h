// Routes pointer presses to canvas buttons.
//
// Each frame, after the pointer has been fed, the engine calls ProcessFrame. If the
// pointer went down this frame, the press is tested against every object drawn on the
// scene's canvases that catches presses: an object active in the hierarchy whose Button
// component is enabled, or whose enabled Image is a `raycastTarget` with some alpha. The
// topmost such object under the pointer (the one drawn last, see Canvas.h) takes the
// press: if it is a button, the button is pressed (a non-interactable one does nothing but
// still takes the press). Nothing under the topmost object is tested further.
//
// A press taken by the user interface is reported to the game so that the drag control
// and the throw mode ignore it: `consumedThisFrame` for the frame of the press, and
// `pointerCaptured` from that press until the frame in which the pointer is released.
//
// Coordinates: the pointer's screen pixels (origin bottom-left) are turned into canvas
// pixels (origin at the screen centre) before the test. Main thread only.
#pragma once

#include "platform/base/Context.h"
#include "platform/base/Math.h"
#include "platform/scene/Scene.h"

namespace rs {

class UiInput {
 public:
  // What the user interface did with the pointer, one per engine context.
  struct Capture {
    bool consumed = false;
    bool captured = false;
  };

  // Handles this frame's press; true when the user interface took it.
  static bool ProcessFrame(Scene& ioScene);
  // The object that would take a press at a screen point, or null.
  static GameObject* HitTest(const Scene& inScene, const Vec2& inScreenPoint);

  // The pointer went down this frame on something of the user interface.
  static bool consumedThisFrame() { return C().consumed; }
  // The current (or just released) hold began on the user interface.
  static bool pointerCaptured() { return C().captured; }
  static void Reset() { C() = Capture{}; }

 private:
  static Capture& C() { return Context::Current().Get<Capture>(); }
};

}  // namespace rs
