#include "platform/backends/null/NullBackend.h"

#include "platform/base/Screen.h"
#include "platform/engine/Engine.h"
#include "platform/render/Canvas2D.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/ui/Canvas.h"

namespace rs {

bool NullBackend::Open(int inWidth, int inHeight, std::string*) {
  Engine::SetScreenSize(inWidth, inHeight);
  // The same images the window registers, so sprite items name the same ids.
  SpriteLibrary::HandOver(Canvas2D::Get(), &handedOverSprites_);
  return true;
}

void NullBackend::Draw(Scene& ioScene) {
  Canvas2D& list = Canvas2D::Get();
  SpriteLibrary::HandOver(list, &handedOverSprites_);
  const Screen& screen = Screen::Get();
  list.BeginFrame(screen.width(), screen.height());
  Canvas::DrawAll(ioScene, list);
  ++framesDrawn_;
}

bool NullBackend::Screenshot(Scene&, const std::string&, std::string* outError) {
  if (outError) *outError = "no window to take a picture of";
  return false;
}

}  // namespace rs
