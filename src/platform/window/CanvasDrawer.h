// Draws the Canvas2D list of the frame on top of the scene: rectangles, sprites (with
// horizontal, vertical and radial fills), circles and text from the font atlas.
//
// Items are drawn in their recorded order. Consecutive items that can share a texture go
// into one draw (plain rectangles and circles need none, so they join any run); a change of
// sprite image or a switch between sprites and text starts a new draw. Text with an outline
// is drawn in one pass: each glyph quad is grown by the outline width and the shader puts
// the glyph over the widest atlas coverage around it, in dark. Blending is premultiplied.
//
// Needs the renderer's current GL context with `gl::Load` done. Not copyable.
#pragma once

#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/window/GlFunctions.h"
#include "platform/window/GlProgram.h"

namespace rs {

class Canvas2D;
class Font;
class GlTextures;

class CanvasDrawer {
 public:
  CanvasDrawer() = default;
  ~CanvasDrawer();
  CanvasDrawer(const CanvasDrawer&) = delete;
  CanvasDrawer& operator=(const CanvasDrawer&) = delete;

  bool Init(bool inEs, std::string& outError);
  // Draws the list over the whole viewport (the canvas size maps onto it); returns the
  // number of draw calls.
  int Draw(const Canvas2D& inCanvas, const Font& inFont, GlTextures& ioTextures);

 private:
  struct Vertex {
    float x, y, u, v;
    float r, g, b, a;
    float mode;  // 0 colour, 1 RGBA texture, 2 coverage texture (text), 3 disc, 4 outlined text
  };
  void Quad(const Vec2 inCorners[4], const Vec2 inUvs[4], const Color& inColor, float inMode);
  void Triangle(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& ua, const Vec2& ub, const Vec2& uc,
                const Color& inColor, float inMode);
  void SpriteGeometry(float inX, float inY, float inW, float inH, float inRotation, float inFill, int inMethod,
                      const Color& inColor, float inMode);
  void TextGeometry(const Canvas2D& inCanvas, const Font& inFont, const void* inItem);

  GlProgram program_;
  GLint halfSizeLoc_ = -1, texLoc_ = -1, outlineUvLoc_ = -1, outlineColorLoc_ = -1;
  GLuint vao_ = 0, vbo_ = 0;
  struct Run {
    size_t end;  // one past the run's last vertex
    GLuint texture;
  };
  std::vector<Vertex> vertices_;
  std::vector<Run> runs_;
  int drawCalls_ = 0;
};

}  // namespace rs
