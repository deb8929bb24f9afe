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
  const Screen& screen = Screen::Get();
  Canvas::RecordFrame(ioScene, Canvas2D::Get(), screen.width(), screen.height(), &handedOverSprites_);
  ++framesDrawn_;
}

bool NullBackend::Screenshot(Scene&, const std::string&, std::string* outError) {
  if (outError) *outError = "no window to take a picture of";
  return false;
}

}  // namespace rs
