// An SDL window with a current GL context, opened the way both SDL backends need it: double
// buffered with a 24-bit depth buffer, OpenGL 3.3 core on the desktop, OpenGL ES 3.0
// (WebGL2) in the browser. The caller owns what was made and destroys it (the window is
// handed back even when the context then fails, so it can be destroyed).
#pragma once

#include <string>

namespace rs {

struct GlWindowRequest {
  bool es = false;  // OpenGL ES instead of the core profile
  int major = 3;
  int minor = 3;
  bool resizable = false;  // a desktop window the player may resize (high-DPI aware)
  const char* contextName = "OpenGL 3.3";  // for the error when no context can be had
};

struct GlWindow {
  void* window = nullptr;   // SDL_Window*
  void* context = nullptr;  // SDL_GLContext
};

// Opens the window and makes its context current; false with SDL's reason when it cannot.
bool OpenGlWindow(int inWidth, int inHeight, const GlWindowRequest& inRequest, GlWindow* outWindow,
                  std::string* outError);

}  // namespace rs
