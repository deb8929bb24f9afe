#include "platform/input/Joystick.h"

#include <algorithm>
#include <cmath>

#include "platform/base/FieldWriter.h"
#include "platform/ui/Image.h"
#include "platform/input/Input.h"
#include "platform/time/Time.h"
#include "platform/input/UiInput.h"

namespace rs {

namespace {

// Puts a canvas object's centre at a screen point (world positions on a canvas are screen
// pixels), keeping its depth.
void PlaceOnScreen(GameObject& ioObject, const Vec2& inScreen) {
  const Vec3 p = ioObject.transform().position();
  ioObject.transform().SetPosition(Vec3(inScreen, p.z));
}

// tan(22.5 degrees): a push this close to an axis counts as along it when snapping.
constexpr float kSnapSlope = 0.41421356f;

}  // namespace

float Joystick::Horizontal() const {
  Poll();
  return value_.x;
}

float Joystick::Vertical() const {
  Poll();
  return value_.y;
}

bool Joystick::isHeld() const {
  Poll();
  return held_;
}

void Joystick::Start() { End(); }

void Joystick::Update() { Poll(); }

void Joystick::OnDisable() {
  End();
  polledFrame_ = -1.0;
}

float Joystick::RadiusOnScreen() const {
  float scale = 1.0f;
  if (const Image* base = background.get()) scale = std::fabs(base->transform().lossyScale().x);
  return std::max(radius * scale, 1e-3f);
}

void Joystick::Poll() const {
  if (!isActiveAndEnabled()) return;
  // The frame's clock: set when the frame begins and unchanged until the next one, so a read
  // between two frames (after the frame counter has already moved on) does not use up the
  // next frame's input.
  const double frame = Time::realtime();
  if (frame == polledFrame_) return;
  polledFrame_ = frame;
  if (held_) {
    if (Input::GetMouseButton(0)) {
      Track(Input::mousePosition());
      return;
    }
    End();
  }
  // A new hold, unless the press went to the user interface.
  if (Input::GetMouseButtonDown(0) && !UiInput::consumedThisFrame()) {
    Begin(Input::mousePosition());
    if (Input::GetMouseButton(0)) {
      Track(Input::mousePosition());
    } else {
      End();  // pressed and released within this frame
    }
  }
}

void Joystick::Begin(const Vec2& inScreen) const {
  held_ = true;
  centre_ = inScreen;
  if (Image* base = background.get()) PlaceOnScreen(*base->gameObject(), inScreen);
}

float Joystick::Snap(const Vec2& inPush, bool inHorizontal) const {
  const float value = inHorizontal ? inPush.x : inPush.y;
  if (value == 0.0f) return 0.0f;
  const float along = std::fabs(value);
  const float across = std::fabs(inHorizontal ? inPush.y : inPush.x);
  // Within 22.5 degrees of the other axis this axis reads 0.
  if (along < across * kSnapSlope) return 0.0f;
  return value > 0.0f ? 1.0f : -1.0f;
}

void Joystick::Track(const Vec2& inScreen) const {
  const float r = RadiusOnScreen();
  Vec2 v = (inScreen - centre_) / r;
  const float length = glm::length(v);
  if (length < deadZone) {
    v = Vec2(0.0f);
  } else if (length > 1.0f) {
    v /= length;
  }
  value_ = Vec2(snapX ? Snap(v, true) : v.x, snapY ? Snap(v, false) : v.y);
  if (Image* knob = handle.get()) {
    // The knob shows the unsnapped push, as the finger sees it.
    knob->transform().SetLocalPosition(Vec3(v * radius * handleRange, 0.0f));
  }
}

void Joystick::End() const {
  held_ = false;
  value_ = Vec2(0.0f);
  if (Image* base = background.get()) base->transform().SetLocalPosition(Vec3(restPosition, 0.0f));
  if (Image* knob = handle.get()) knob->transform().SetLocalPosition(Vec3(0.0f));
}

void Joystick::Describe(FieldWriter& ioOut) const {
  ioOut.Field("radius", radius);
  ioOut.Field("handleRange", handleRange);
  ioOut.Field("deadZone", deadZone);
  ioOut.Field("snapX", snapX);
  ioOut.Field("snapY", snapY);
  ioOut.Field("Horizontal", value_.x);
  ioOut.Field("Vertical", value_.y);
  ioOut.Field("held", held_);
}

}  // namespace rs
