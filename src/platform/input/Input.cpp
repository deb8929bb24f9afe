#include "platform/input/Input.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/base/Log.h"

namespace rs {

bool Input::GetMouseButtonDown(int inButton) { return inButton == 0 && P().down; }
bool Input::GetMouseButton(int inButton) { return inButton == 0 && P().held; }
bool Input::GetMouseButtonUp(int inButton) { return inButton == 0 && P().up; }

float Input::AxisScale() {
  const Vec2 size = screenSize();
  const float shortSide = std::min(size.x, size.y);
  return kAxisPerPixel * kReferenceShortSide / shortSide;
}

float Input::GetAxis(std::string_view inAxisName) {
  if (inAxisName == "Mouse X") return P().delta.x * AxisScale();
  if (inAxisName == "Mouse Y") return P().delta.y * AxisScale();
  // A misspelt axis is a set-up error: say so once, not every frame.
  std::vector<std::string>& warned = P().warnedAxes;
  if (std::find(warned.begin(), warned.end(), inAxisName) == warned.end()) {
    warned.emplace_back(inAxisName);
    Log::Warning("Input: unknown axis '" + std::string(inAxisName) + "' (expected \"Mouse X\" or \"Mouse Y\"); reads 0");
  }
  return 0.0f;
}

void Input::BeginFrame() {
  Pointer& p = P();
  p.down = false;
  p.up = false;
  p.delta = Vec2(0.0f);
}

void Input::FeedPointerDown(const Vec2& inPosition) {
  Pointer& p = P();
  p.down = true;
  p.held = true;
  p.position = inPosition;
}

void Input::FeedPointerMove(const Vec2& inPosition) {
  Pointer& p = P();
  p.delta += inPosition - p.position;
  p.position = inPosition;
}

void Input::FeedPointerUp(const Vec2& inPosition) {
  // Releasing a button that is not down is no release (a backend may report an up whose
  // down happened outside the window).
  Pointer& p = P();
  if (!p.held) {
    p.position = inPosition;
    return;
  }
  p.delta += inPosition - p.position;
  p.position = inPosition;
  p.held = false;
  p.up = true;
}

void Input::Reset() { P() = Pointer{}; }

}  // namespace rs
