/*
 * Asks SDL for a window and a GL context on it, writing each to the caller's struct as soon as it
 * exists, so a failure part way still leaves the earlier piece there to destroy.
 */
#include "platform/backends/window/GlWindow.h"

#include <SDL.h>

namespace rs {

bool OpenGlWindow(int inWidth, int inHeight, const GlWindowRequest& inRequest, GlWindow* outWindow,
                  std::string* outError) {
  // SDL reads the depth size and double buffering while it creates the window, so all attributes
  // are set before SDL_CreateWindow.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, inRequest.es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, inRequest.major);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, inRequest.minor);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN;
  if (inRequest.resizable) flags |= SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  SDL_Window* w = SDL_CreateWindow("runstack", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, inWidth, inHeight, flags);
  if (!w) {
    if (outError) *outError = SDL_GetError();
    return false;
  }
  outWindow->window = w;
  SDL_GLContext ctx = SDL_GL_CreateContext(w);
  if (!ctx) {
    if (outError) *outError = std::string("no ") + inRequest.contextName + " context: " + SDL_GetError();
    return false;
  }
  outWindow->context = ctx;
  SDL_GL_MakeCurrent(w, ctx);
  return true;
}

}  // namespace rs
