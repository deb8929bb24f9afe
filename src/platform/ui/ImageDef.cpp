/*
 * Builds an image from a definition by adding a UiElement for the rectangle and an Image for the
 * picture, then copying the fields across.
 */
#include "platform/ui/ImageDef.h"

#include <string>

#include "platform/base/Log.h"
#include "platform/ui/UiElement.h"

namespace rs {

Image* AddImage(GameObject* ioObject, const ImageDef& inDef) {
  // Both components are added without looking for ones already on the object.
  auto* element = ioObject->AddComponent<UiElement>();
  element->size = inDef.size;
  element->pivot = inDef.pivot;
  element->stretch = inDef.stretch;
  auto* image = ioObject->AddComponent<Image>();
  if (!inDef.sprite.empty() && !image->SetSprite(inDef.sprite)) {
    Log::Warning("ui: no sprite named " + std::string(inDef.sprite));
  }
  image->color = inDef.color;
  image->fillMethod = inDef.fillMethod;
  image->fillAmount = inDef.fillAmount;
  image->raycastTarget = inDef.raycastTarget;
  return image;
}

}  // namespace rs
