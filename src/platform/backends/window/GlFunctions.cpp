/*
 * Holds the GL function pointers and fills them by name through the caller's loader; until Load
 * has resolved them they are null.
 */
#include "platform/backends/window/GlFunctions.h"

namespace rs::gl {

#define RS_GL_DEFINE(type, name) type name = nullptr;
RS_GL_FUNCTIONS(RS_GL_DEFINE)
#undef RS_GL_DEFINE

namespace {
bool gLoaded = false;
}

bool Load(ProcLoader inLoader, std::string& outMissing) {
  outMissing.clear();
// Keeps going after a miss so that one message lists every absent function, for example "glFinish,
// glFlush".
#define RS_GL_RESOLVE(type, name)                      \
  name = reinterpret_cast<type>(inLoader("gl" #name)); \
  if (name == nullptr) outMissing += (outMissing.empty() ? "gl" : ", gl") + std::string(#name);
  RS_GL_FUNCTIONS(RS_GL_RESOLVE)
#undef RS_GL_RESOLVE
  gLoaded = outMissing.empty();
  return gLoaded;
}

bool loaded() { return gLoaded; }

}  // namespace rs::gl
