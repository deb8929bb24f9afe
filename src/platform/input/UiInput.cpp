#include "platform/input/UiInput.h"

#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/input/Input.h"
#include "platform/ui/UiElement.h"

namespace rs {

namespace {

bool CatchesPresses(const GameObject& inObject) {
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
  consumed_ = false;
  if (Input::GetMouseButtonDown(0)) {
    GameObject* hit = HitTest(ioScene, Input::mousePosition());
    consumed_ = hit != nullptr;
    captured_ = consumed_;
    if (hit != nullptr) {
      if (Button* b = hit->GetComponent<Button>(); b != nullptr && b->enabled()) b->Press();
    }
  } else if (!Input::GetMouseButton(0) && !Input::GetMouseButtonUp(0)) {
    captured_ = false;
  }
  return consumed_;
}

}  // namespace rs
