/*
 * Turns an image component into one sprite entry in the draw list, and sets its picture, size and
 * fill. Draw leaves early when the alpha, fill or rectangle would show nothing, then fits the size
 * and resolves the sprite to an image index.
 */
#include "platform/ui/Image.h"

#include <algorithm>

#include "platform/base/FieldWriter.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/ui/UiElement.h"

namespace rs {

bool Image::SetSprite(std::string_view inName) {
  const SpriteRef s = SpriteLibrary::Ref(inName);
  if (!s) return false;
  sprite = s;
  return true;
}

Vec2 Image::PreferredSize() const { return sprite.size(); }

void Image::SetNativeSize() {
  UiElement* u = GetComponent<UiElement>();
  if (u == nullptr) u = gameObject()->AddComponent<UiElement>();
  u->size = PreferredSize();
}

void Image::ApplyFill(Component& ioImage, float inAmount) {
  // A component of another type is left untouched.
  if (auto* image = dynamic_cast<Image*>(&ioImage)) image->fillAmount = std::clamp(inAmount, 0.0f, 1.0f);
}

void Image::Draw(Canvas2D& ioList) const {
  if (color.a <= 0.0f) return;
  const float fill = std::clamp(fillAmount, 0.0f, 1.0f);
  if (fill <= 0.0f) return;
  UiRect r;
  if (!UiElement::RectOf(*gameObject(), r) || r.size.x <= 0.0f || r.size.y <= 0.0f) return;
  Vec2 size = r.size;
  // A zero size skips the fitting below, so the picture takes the whole rectangle.
  const Vec2 native = preserveAspect ? sprite.size() : Vec2(0.0f);
  if (native.x > 0.0f && native.y > 0.0f) {
    // The smaller ratio fits both sides: a 100 x 50 sprite in a 200 x 200 rectangle gets k =
    // min(2, 4) = 2 and is drawn 200 x 100.
    const float k = std::min(size.x / native.x, size.y / native.y);
    size = native * k;
  }
  // The picture is painted and handed to the list the first time it is shown.
  static const SpriteRef kWhite = SpriteLibrary::Ref("white");
  const int image = SpriteLibrary::ImageIn(ioList, sprite ? sprite : kWhite);
  ioList.Sprite(image, r.centre.x, r.centre.y, size.x, size.y, color, fill, fillMethod, r.rotation);
}

void Image::Describe(FieldWriter& ioOut) const {
  ioOut.Field("sprite", std::string_view(sprite.name()));
  ioOut.Field("color", color);
  ioOut.Field("fillAmount", fillAmount);
  ioOut.Field("preserveAspect", preserveAspect);
  ioOut.Field("raycastTarget", raycastTarget);
}

}  // namespace rs
