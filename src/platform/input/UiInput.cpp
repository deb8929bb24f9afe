/*
 * Finds the topmost canvas object under a new press, presses its button if it has one, and keeps
 * the outcome in the context's Capture for later queries.
 */
#include "platform/input/UiInput.h"

#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/input/Input.h"
#include "platform/ui/UiElement.h"

namespace rs {

namespace {

bool CatchesPresses(const GameObject& inObject) {
  // A disabled Button does not rule the object out: its Image may still catch the press.
  if (const Button* b = inObject.GetComponent<Button>(); b != nullptr && b->enabled()) return true;
  const Image* image = inObject.GetComponent<Image>();
  return image != nullptr && image->enabled() && image->raycastTarget && image->color.a > 0.0f;
}

}  // namespace

GameObject* UiInput::HitTest(const Scene& inScene, const Vec2& inScreenPoint) {
  const Vec2 point = Canvas::ScreenToCanvas(inScreenPoint);
  GameObject* top = nullptr;
  Canvas::ForEachInDrawOrder(inScene, [&](GameObject& o) {
    if (!CatchesPresses(o)) return;
    UiRect r;
    if (UiElement::RectOf(o, r) && r.Contains(point)) top = &o;  // later means higher
  });
  return top;
}

bool UiInput::ProcessFrame(Scene& ioScene) {
  Capture& c = C();
  c.consumed = false;
  if (Input::GetMouseButtonDown(0)) {
    GameObject* hit = HitTest(ioScene, Input::mousePosition());
    c.consumed = hit != nullptr;
    c.captured = c.consumed;
    if (hit != nullptr) {
      // The hit may have come through the Image alone, so the Button is checked again.
      if (Button* b = hit->GetComponent<Button>(); b != nullptr && b->enabled()) b->Press();
    }
  } else if (!Input::GetMouseButton(0) && !Input::GetMouseButtonUp(0)) {
    // Kept through the release frame; cleared on the first frame with neither hold nor release.
    c.captured = false;
  }
  return c.consumed;
}

}  // namespace rs
