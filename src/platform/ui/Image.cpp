#include "platform/ui/Image.h"

#include <algorithm>

#include "platform/base/FieldWriter.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/ui/UiElement.h"

namespace rs {

bool Image::SetSprite(std::string_view inName) {
  const Sprite* s = SpriteLibrary::Find(inName);
  if (s == nullptr) return false;
  sprite = s;
  return true;
}

Vec2 Image::PreferredSize() const { return sprite != nullptr ? sprite->size() : Vec2(0.0f); }

void Image::SetNativeSize() {
  UiElement* u = GetComponent<UiElement>();
  if (u == nullptr) u = gameObject()->AddComponent<UiElement>();
  u->size = PreferredSize();
}

void Image::ApplyFill(Component& ioImage, float inAmount) {
  if (auto* image = dynamic_cast<Image*>(&ioImage)) image->fillAmount = std::clamp(inAmount, 0.0f, 1.0f);
}

void Image::Draw(Canvas2D& ioList) const {
  if (color.a <= 0.0f) return;
  const float fill = std::clamp(fillAmount, 0.0f, 1.0f);
  if (fill <= 0.0f) return;
  UiRect r;
  if (!UiElement::RectOf(*gameObject(), r) || r.size.x <= 0.0f || r.size.y <= 0.0f) return;
  Vec2 size = r.size;
  if (preserveAspect && sprite != nullptr && sprite->size().x > 0.0f && sprite->size().y > 0.0f) {
    const Vec2 native = sprite->size();
    const float k = std::min(size.x / native.x, size.y / native.y);
    size = native * k;
  }
  const std::string_view name = sprite != nullptr ? std::string_view(sprite->name()) : std::string_view("white");
  ioList.Sprite(name, r.centre.x, r.centre.y, size.x, size.y, color, fill, fillMethod, r.rotation);
}

void Image::Describe(FieldWriter& ioOut) const {
  ioOut.Field("sprite", sprite != nullptr ? std::string_view(sprite->name()) : std::string_view());
  ioOut.Field("color", color);
  ioOut.Field("fillAmount", fillAmount);
  ioOut.Field("preserveAspect", preserveAspect);
  ioOut.Field("raycastTarget", raycastTarget);
}

}  // namespace rs
