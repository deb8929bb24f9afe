#include "platform/input/Input.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/base/Log.h"

namespace rs {

bool Input::GetMouseButtonDown(int inButton) { return inButton == 0 && down_; }
bool Input::GetMouseButton(int inButton) { return inButton == 0 && held_; }
bool Input::GetMouseButtonUp(int inButton) { return inButton == 0 && up_; }

float Input::AxisScale() {
  const float shortSide = std::min(screenSize_.x, screenSize_.y);
  return kAxisPerPixel * kReferenceShortSide / shortSide;
}

float Input::GetAxis(std::string_view inAxisName) {
  if (inAxisName == "Mouse X") return delta_.x * AxisScale();
  if (inAxisName == "Mouse Y") return delta_.y * AxisScale();
  // A misspelt axis is a set-up error: say so once, not every frame.
  static std::vector<std::string> warned;
  if (std::find(warned.begin(), warned.end(), inAxisName) == warned.end()) {
    warned.emplace_back(inAxisName);
    Log::Warning("Input: unknown axis '" + std::string(inAxisName) + "' (expected \"Mouse X\" or \"Mouse Y\"); reads 0");
  }
  return 0.0f;
}

void Input::SetScreenSize(int inWidth, int inHeight) {
  screenSize_ = Vec2(static_cast<float>(std::max(1, inWidth)), static_cast<float>(std::max(1, inHeight)));
}

void Input::BeginFrame() {
  down_ = false;
  up_ = false;
  delta_ = Vec2(0.0f);
}

void Input::FeedPointerDown(const Vec2& inPosition) {
  down_ = true;
  held_ = true;
  position_ = inPosition;
}

void Input::FeedPointerMove(const Vec2& inPosition) {
  delta_ += inPosition - position_;
  position_ = inPosition;
}

void Input::FeedPointerUp(const Vec2& inPosition) {
  // Releasing a button that is not down is no release (a backend may report an up whose
  // down happened outside the window).
  if (!held_) {
    position_ = inPosition;
    return;
  }
  delta_ += inPosition - position_;
  position_ = inPosition;
  held_ = false;
  up_ = true;
}

void Input::Reset() {
  down_ = held_ = up_ = false;
  position_ = delta_ = Vec2(0.0f);
}

}  // namespace rs
