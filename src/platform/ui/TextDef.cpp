/*
 * Creates the Text component and copies the definition into it; the text view is needed only
 * during the call.
 */
#include "platform/ui/TextDef.h"

namespace rs {

Text* AddText(GameObject* ioObject, const TextDef& inDef) {
  auto* text = ioObject->AddComponent<Text>();
  text->SetText(inDef.text);
  text->fontSize = inDef.fontSize;
  text->color = inDef.color;
  text->alignment = inDef.alignment;
  text->outline = inDef.outline;
  return text;
}

}  // namespace rs
