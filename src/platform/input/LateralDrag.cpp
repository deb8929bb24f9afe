/*
 * Turns the pointer's horizontal travel into clamped local x movement, frame by frame, while a
 * drag lasts.
 */
#include "platform/input/LateralDrag.h"

#include <algorithm>

#include "platform/base/FieldWriter.h"
#include "platform/input/Input.h"
#include "platform/input/UiInput.h"

namespace rs {

void LateralDrag::Update() {
  // Relies on UiInput::ProcessFrame having already judged this frame's press.
  if (Input::GetMouseButtonDown(0)) dragging_ = !UiInput::consumedThisFrame();
  if (!dragging_) return;
  // A press and release in one frame still carries that frame's travel.
  const float travel = Input::pointerDelta().x;
  if (!Input::GetMouseButton(0)) dragging_ = false;
  if (travel == 0.0f) return;
  const float pixelsPerWidth = Input::screenSize().x;
  // With the default 6 units, 108 pixels on a 1080-pixel-wide screen give 0.6.
  const float dx = travel * worldUnitsPerScreenWidth / pixelsPerWidth;
  Transform& t = transform();
  Vec3 p = t.localPosition();
  // A negative halfWidth becomes 0, since std::clamp needs a low bound no greater than the high
  // one.
  const float limit = std::max(0.0f, halfWidth);
  p.x = std::clamp(p.x + dx, -limit, limit);
  t.SetLocalPosition(p);
}

void LateralDrag::OnDisable() { dragging_ = false; }

void LateralDrag::Describe(FieldWriter& ioOut) const {
  ioOut.Field("enabled", enabled());
  ioOut.Field("worldUnitsPerScreenWidth", worldUnitsPerScreenWidth);
  ioOut.Field("halfWidth", halfWidth);
  ioOut.Field("dragging", dragging_);
}

}  // namespace rs
