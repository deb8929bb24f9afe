// The pointer: one primary button (a finger or the left mouse button), its position and
// its movement, read by the game the way the common engines offer it.
//
// Guarantees
// - The state of a frame is fixed by the feeds of that frame: the engine calls
//   `BeginFrame` first, then the window backend, the input script or a test feed what
//   happened (`FeedPointerDown`, `FeedPointerMove`, `FeedPointerUp`), then the game reads.
// - A press and a release fed within the same frame both register: `GetMouseButtonDown`
//   and `GetMouseButtonUp` are true for that frame, and `GetMouseButton` (held) is false,
//   since the button is up again when the frame's input is over.
// - "Mouse X" / "Mouse Y" report this frame's pointer movement in pixels times a
//   sensitivity of 0.1 per pixel on a reference screen whose shorter side is 720 pixels
//   (a 10-pixel move reads 1.0). On other screens the pixels are scaled by 720 / shorter
//   side, so the same finger travel reads the same on any screen. A press never counts as
//   movement (the finger lands somewhere new without travelling there). A release while
//   the button is not held only moves the pointer.
// - Positions are pixels with the origin at the BOTTOM-LEFT corner of the screen, x right,
//   y up, like `Camera::ScreenPointToRay` expects.
//
// Only button 0 exists; every query for another button reads false. Main thread only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Context.h"
#include "platform/base/Math.h"

namespace rs {

class Input {
 public:
  // The state of the pointer, one per engine context.
  struct Pointer {
    bool down = false;
    bool held = false;
    bool up = false;
    Vec2 position{0.0f};
    Vec2 delta{0.0f};
    std::vector<std::string> warnedAxes;  // unknown axis names already reported
  };

  // Pixels of pointer travel per 1.0 of a movement axis, on the reference screen.
  static constexpr float kAxisPerPixel = 0.1f;
  // Shorter screen side (pixels) on which kAxisPerPixel holds as is.
  static constexpr float kReferenceShortSide = 720.0f;

  // Pressed this frame / held after this frame's input / released this frame.
  static bool GetMouseButtonDown(int inButton);
  static bool GetMouseButton(int inButton);
  static bool GetMouseButtonUp(int inButton);
  // Last known pointer position, pixels from the bottom-left corner.
  static Vec2 mousePosition() { return P().position; }
  // "Mouse X" or "Mouse Y": this frame's movement, see above. Any other name reads 0 and
  // logs one warning per distinct name.
  static float GetAxis(std::string_view inAxisName);
  // This frame's pointer movement in pixels (no sensitivity applied).
  static Vec2 pointerDelta() { return P().delta; }

  // The engine context's screen (see Screen.h), pixels.
  static Vec2 screenSize() { return Screen::Get().size(); }

  // Engine use: start a frame (clears the press/release flags and the movement).
  static void BeginFrame();
  // Feeds, in screen pixels (origin bottom-left).
  static void FeedPointerDown(const Vec2& inPosition);
  static void FeedPointerMove(const Vec2& inPosition);
  static void FeedPointerUp(const Vec2& inPosition);
  // Forget everything, including the held button (new engine, new test).
  static void Reset();

 private:
  static float AxisScale();
  static Pointer& P() { return Context::Current().Get<Pointer>(); }
};

}  // namespace rs
