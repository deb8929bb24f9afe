// Draws the Canvas2D list of the frame on top of the scene: rectangles, sprites (with
// horizontal, vertical and radial fills), circles and text from the font atlas.
//
// Items are drawn in their recorded order. Consecutive items of the same kind that share a
// texture go into one draw; a change of kind (plain colour or disc, sprite, text, outlined
// text) or of sprite image starts a new draw, with one of three small programs. Text with an outline
// is drawn in one pass: each glyph quad is grown by the outline width and the shader puts
// the glyph over the atlas's grown coverage around it (its second channel), in dark. Blending is premultiplied.
//
// Needs the renderer's current GL context with `gl::Load` done. Not copyable.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/base/Math.h"
#include "platform/backends/window/GlFunctions.h"
#include "platform/backends/window/GlProgram.h"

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

  // Starts compiling the programs (GlProgram::Start); Init finishes them, starting them
  // first where this was not called.
  void StartPrograms(bool inEs);
  bool Init(bool inEs, std::string& outError);
  // Draws the list from item inFirstItem on over the whole viewport (the canvas size maps
  // onto it); returns the number of draw calls.
  int Draw(const Canvas2D& inCanvas, const Font& inFont, GlTextures& ioTextures, size_t inFirstItem = 0);
  // Outline width of outlined text as a share of the font size (4.2 bake pixels, within a
  // third of the atlas padding).
  static constexpr float kOutline = 0.065f;

 private:
  struct Vertex {
    float x, y, u, v;
    float r, g, b, a;
  };
  void Quad(const Vec2 inCorners[4], const Vec2 inUvs[4], const Color& inColor);
  void Triangle(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& ua, const Vec2& ub, const Vec2& uc,
                const Color& inColor);
  void SpriteGeometry(float inX, float inY, float inW, float inH, float inRotation, float inFill, int inMethod,
                      const Color& inColor);
  void TextGeometry(const Canvas2D& inCanvas, const Font& inFont, const void* inItem);

  // Programs (shaders/canvas.frag's MODE): 0 colour and disc, 1 RGBA sprite, 2 text
  // (plain or outlined by a uniform).
  static constexpr int kPrograms = 3;
  struct Program {
    GlProgram program;
    GLint halfSize = -1, tex = -1, outlineColor = -1, outline = -1;
  };
  Program programs_[kPrograms];
  bool started_ = false;
  GLuint vao_ = 0, vbo_ = 0;
  struct Run {
    size_t end;      // one past the run's last vertex
    GLuint texture;  // 0 when the mode needs none
    int mode;        // kMode* of CanvasDrawer.cpp
  };
  std::vector<Vertex> vertices_;
  std::vector<Run> runs_;
  int drawCalls_ = 0;
};

}  // namespace rs
