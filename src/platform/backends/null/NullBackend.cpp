/*
 * Records each frame's canvas instead of painting it, and has no picture to save.
 */
#include "platform/backends/null/NullBackend.h"

#include "platform/base/Screen.h"
#include "platform/engine/Engine.h"
#include "platform/render/Canvas2D.h"
#include "platform/ui/Canvas.h"

namespace rs {

bool NullBackend::Open(int inWidth, int inHeight, std::string*) {
  Engine::SetScreenSize(inWidth, inHeight);
  return true;
}

void NullBackend::Draw(Scene& ioScene) {
  // Read for each frame, so a size changed after Open reaches the next recording.
  const Screen& screen = Screen::Get();
  Canvas::RecordFrame(ioScene, Canvas2D::Get(), screen.width(), screen.height());
  ++framesDrawn_;
}

bool NullBackend::Screenshot(Scene&, const std::string&, std::string* outError) {
  // The message is optional; the answer is false either way.
  if (outError) *outError = "no window to take a picture of";
  return false;
}

}  // namespace rs
