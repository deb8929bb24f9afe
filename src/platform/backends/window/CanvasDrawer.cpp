/*
 * Turns the frame's canvas items into coloured, textured triangles and draws them in recorded
 * order. Draw walks the items once: it picks a mode and texture for each, appends geometry to one
 * shared vertex list and closes a run whenever the mode or texture changes. The list then goes to
 * the GPU in a single upload and each non-empty run becomes one draw call. Init must have
 * succeeded before Draw, because it finishes the programs and creates the vertex array and buffer
 * that Draw binds.
 */
#include "platform/backends/window/CanvasDrawer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

#include "platform/render/Canvas2D.h"
#include "platform/render/Font.h"
#include "platform/backends/window/GlTextures.h"
#include "shaders/canvas.frag.h"
#include "shaders/canvas.vert.h"

namespace rs {

namespace {

// What a run draws. Shapes (plain colour and discs) share a program, and so do both kinds of
// text (shaders/canvas.frag, built once per MODE: kProgram of the run's mode).
constexpr int kModeShape = 0, kModeImage = 1, kModeText = 2, kModeOutlined = 3;
// Indexed by run mode and gives the index into programs_, which is also the shader's MODE value.
// Modes 2 and 3 both give program 2; the uOutline uniform tells them apart.
constexpr int kProgram[4] = {0, 1, 2, 2};
// The outline's colour (its width: CanvasDrawer::kOutline).
const Color kOutlineColor(0.13f, 0.10f, 0.18f, 1.0f);
constexpr float kPi = 3.14159265358979f;

// Takes the cosine and sine ready-made so that one pair serves all the corners of a shape.
// Positive angles turn counter-clockwise with y pointing up: (1, 0) at 90 degrees becomes (0, 1).
Vec2 Rotate(const Vec2& p, float inCos, float inSin) { return {p.x * inCos - p.y * inSin, p.x * inSin + p.y * inCos}; }

}  // namespace

// The GL pointers are null until gl::Load succeeds, so a drawer destroyed without GL must not call
// through them. A zero name means Init never created the object. The context has to be current
// here.
CanvasDrawer::~CanvasDrawer() {
  if (!gl::loaded()) return;
  if (vbo_ != 0) gl::DeleteBuffers(1, &vbo_);
  if (vao_ != 0) gl::DeleteVertexArrays(1, &vao_);
}

void CanvasDrawer::StartPrograms(bool inEs) {
  for (int program = 0; program < kPrograms; ++program) {
    // The newline ends the directive, so that shader text placed after it starts on its own line.
    const std::string defines = "#define MODE " + std::to_string(program) + "\n";
    programs_[program].program.Start("canvas", shaders::kCanvasVert, shaders::kCanvasFrag, inEs, defines);
  }
  // Keeps Init from starting the programs a second time when the caller has already done so.
  started_ = true;
}

bool CanvasDrawer::Init(bool inEs, std::string& outError) {
  if (!started_) StartPrograms(inEs);
  for (int program = 0; program < kPrograms; ++program) {
    Program& p = programs_[program];
    if (!p.program.Finish(outError)) return false;
    // A program may not use every uniform. GL ignores a set to location -1, so Draw can set the
    // same four for each mode without asking which program it has.
    p.halfSize = p.program.Location("uHalfSize");
    p.tex = p.program.Location("uTex");
    p.outlineColor = p.program.Location("uOutlineColor");
    p.outline = p.program.Location("uOutline");
  }
  gl::GenVertexArrays(1, &vao_);
  gl::GenBuffers(1, &vbo_);
  gl::BindVertexArray(vao_);
  // The buffer must be bound before the attribute pointers are set: each glVertexAttribPointer
  // call records the current array buffer in the vertex array. With 4-byte floats the stride is
  // 32, with position at offset 0, uv at 8 and colour at 16.
  gl::BindBuffer(GL_ARRAY_BUFFER, vbo_);
  const GLsizei stride = sizeof(Vertex);
  gl::EnableVertexAttribArray(0);
  gl::VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, x)));
  gl::EnableVertexAttribArray(1);
  gl::VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, u)));
  gl::EnableVertexAttribArray(2);
  gl::VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, r)));
  gl::BindVertexArray(0);
  return true;
}

void CanvasDrawer::Triangle(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& ua, const Vec2& ub, const Vec2& uc,
                            const Color& k) {
  vertices_.push_back({a.x, a.y, ua.x, ua.y, k.r, k.g, k.b, k.a});
  vertices_.push_back({b.x, b.y, ub.x, ub.y, k.r, k.g, k.b, k.a});
  vertices_.push_back({c.x, c.y, uc.x, uc.y, k.r, k.g, k.b, k.a});
}

// The corners must go around the outline in order, since the quad is split along the diagonal from
// corner 0 to corner 2. Six vertices are written, as there is no index buffer.
void CanvasDrawer::Quad(const Vec2 p[4], const Vec2 uv[4], const Color& k) {
  Triangle(p[0], p[1], p[2], uv[0], uv[1], uv[2], k);
  Triangle(p[0], p[2], p[3], uv[0], uv[2], uv[3], k);
}

// A rectangle centred on (inX, inY), cut by the fill. uv: (0,0) at the image's top-left.
void CanvasDrawer::SpriteGeometry(float inX, float inY, float inW, float inH, float inRotation, float inFill,
                                  int inMethod, const Color& inColor) {
  const float hw = inW * 0.5f, hh = inH * 0.5f;
  // An empty size or fill adds no vertices, which also keeps uvOf from dividing by zero.
  if (hw <= 0.0f || hh <= 0.0f || inFill <= 0.0f) return;
  const float rad = inRotation * kPi / 180.0f;
  const float cs = std::cos(rad), sn = std::sin(rad);
  const Vec2 centre(inX, inY);
  auto place = [&](const Vec2& local) { return centre + Rotate(local, cs, sn); };
  // Derived from the unrotated position, so a partial fill crops the image instead of squeezing
  // it, and rotation does not disturb the uv. The sign of y flips because y points up here while v
  // grows downwards.
  auto uvOf = [&](const Vec2& local) { return Vec2(local.x / inW + 0.5f, 0.5f - local.y / inH); };
  const auto method = static_cast<FillMethod>(inMethod);

  if (method == FillMethod::Radial360 && inFill < 1.0f) {
    // A fan from the centre, clockwise from the top, through the rectangle's corners.
    auto boundary = [&](float angle) {
      const Vec2 d(std::cos(angle), std::sin(angle));
      // Scales the direction until it meets the nearer side. The large value stands for a side the
      // ray runs parallel to, so the other one wins: with hw 50, hh 30 and angle 0, tx is 50 and
      // the point is (50, 0).
      const float tx = std::fabs(d.x) > 1e-6f ? hw / std::fabs(d.x) : 1e9f;
      const float ty = std::fabs(d.y) > 1e-6f ? hh / std::fabs(d.y) : 1e9f;
      return d * std::min(tx, ty);
    };
    const float start = kPi * 0.5f;
    const float end = start - 2.0f * kPi * inFill;
    // The corners in sweep order (top-right, bottom-right, bottom-left, top-left), already
    // descending, then the end of the fill.
    const float corner = std::atan2(hh, hw);
    // Angles run down from 90 degrees without wrapping, so that they compare directly with the
    // end. For a square at fill 0.5 the end is -90, the corners are 45, -45, -135 and -225, and
    // the stops become 90, 45, -45, -90: three triangles. Six slots hold the start, four corners
    // and the end.
    const float corners[4] = {corner, -corner, -kPi + corner, -kPi - corner};
    float stops[6];
    int count = 0;
    stops[count++] = start;
    for (float a : corners) {
      if (a > end) stops[count++] = a;
    }
    stops[count++] = end;
    const Vec2 c0(0.0f);
    for (int i = 0; i + 1 < count; ++i) {
      const Vec2 a = boundary(stops[i]), b = boundary(stops[i + 1]);
      Triangle(place(c0), place(a), place(b), uvOf(c0), uvOf(a), uvOf(b), inColor);
    }
    return;
  }
  float x0 = -hw, x1 = hw, y0 = -hh, y1 = hh;
  // The left edge stays fixed, and for a vertical fill the bottom edge does. A width of 200 at
  // fill 0.25 gives x1 = -100 + 50 = -50, where u is 0.25.
  if (method == FillMethod::Horizontal) x1 = -hw + inW * inFill;
  if (method == FillMethod::Vertical) y1 = -hh + inH * inFill;
  const Vec2 local[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  Vec2 p[4], uv[4];
  for (int i = 0; i < 4; ++i) {
    p[i] = place(local[i]);
    uv[i] = uvOf(local[i]);
  }
  Quad(p, uv, inColor);
}

// The item comes as a void pointer because the header only forward-declares Canvas2D and so cannot
// name its nested Item type. The item's y is the vertical centre of the whole text block; x is the
// left edge, centre or right edge of each line, depending on the alignment.
void CanvasDrawer::TextGeometry(const Canvas2D& inCanvas, const Font& inFont, const void* inItem) {
  const auto& item = *static_cast<const Canvas2D::Item*>(inItem);
  const std::string_view text = inCanvas.TextOf(item);
  if (text.empty() || item.fontSize <= 0.0f) return;
  const float scale = item.fontSize / inFont.bakeSize();
  const Vec2 block = inFont.Measure(text, item.fontSize);
  const float lineHeight = inFont.LineHeight(item.fontSize);
  const float top = item.y + block.y * 0.5f;
  const float firstBaseline = top - inFont.ascent() * scale;

  // Outlined glyphs get quads grown by the outline width on every side.
  const float grow = item.outline ? kOutline * item.fontSize : 0.0f;
  // The same outline width expressed in atlas uv, so that the grown quad samples the glyph at an
  // unchanged scale. With a bake size of 64 and an atlas 512 wide, 0.065 * 64 / 512 is about
  // 0.0081. The max guards against an atlas of zero size.
  const float growU =
      item.outline ? kOutline * inFont.bakeSize() / static_cast<float>(std::max(1, inFont.atlasWidth())) : 0.0f;
  const float growV =
      item.outline ? kOutline * inFont.bakeSize() / static_cast<float>(std::max(1, inFont.atlasHeight())) : 0.0f;
  float baseline = firstBaseline;
  size_t lineStart = 0;
  // The comparison includes the end so that text ending in a newline gets its last, empty line.
  // The final pass sets lineStart to size + 1, which ends the loop.
  while (lineStart <= text.size()) {
    size_t lineEnd = text.find('\n', lineStart);
    if (lineEnd == std::string_view::npos) lineEnd = text.size();
    const std::string_view line = text.substr(lineStart, lineEnd - lineStart);
    const float width = inFont.LineWidth(line, item.fontSize);
    float pen = item.x;
    if (item.align == TextAlign::Center) pen -= width * 0.5f;
    if (item.align == TextAlign::Right) pen -= width;
    uint32_t prev = 0;
    size_t pos = 0;
    while (pos < line.size()) {
      const uint32_t cp = Font::NextCodepoint(line, pos);
      if (prev != 0) pen += inFont.Kerning(prev, cp) * scale;
      const Font::Glyph& g = inFont.GlyphFor(cp);
      // Glyphs without width, such as a blank, get no quad but still move the pen below.
      if (g.x1 > g.x0) {
        const float gx0 = pen + g.x0 * scale - grow, gx1 = pen + g.x1 * scale + grow;
        const float gy0 = baseline + g.y0 * scale - grow, gy1 = baseline + g.y1 * scale + grow;
        // v0 is the glyph's bottom edge, which lies further down the atlas (larger v).
        const float u0 = g.u0 - growU, u1 = g.u1 + growU, v0 = g.v0 + growV, v1 = g.v1 - growV;
        const Vec2 p[4] = {{gx0, gy0}, {gx1, gy0}, {gx1, gy1}, {gx0, gy1}};
        const Vec2 uv[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
        Quad(p, uv, item.color);
      }
      pen += g.advance * scale;
      prev = cp;
    }
    baseline -= lineHeight;
    lineStart = lineEnd + 1;
  }
}

int CanvasDrawer::Draw(const Canvas2D& inCanvas, const Font& inFont, GlTextures& ioTextures, size_t inFirstItem) {
  drawCalls_ = 0;
  const auto& items = inCanvas.items();
  if (items.size() <= inFirstItem) return 0;

  // Build every vertex first (one upload), remembering where the texture or the mode
  // changes: each run is one draw with its mode's program.
  vertices_.clear();
  runs_.clear();
  int mode = -1;
  GLuint texture = 0;  // 0: the run needs none
  auto closeRun = [&] {
    // Skips a run that added no vertices since the last one. The very first run can still be
    // recorded empty, and the draw loop passes over it. Mode -1 means no run has been opened yet.
    if (mode >= 0 && (runs_.empty() || runs_.back().end < vertices_.size())) {
      runs_.push_back({vertices_.size(), texture, mode});
    }
  };
  for (size_t index = inFirstItem; index < items.size(); ++index) {
    const Canvas2D::Item& it = items[index];
    // A sprite whose image is not found keeps this default and is drawn as a rectangle in its own
    // colour.
    int wantedMode = kModeShape;
    GLuint wanted = 0;
    Color color = it.color;
    switch (it.kind) {
      case Canvas2D::Item::Kind::Rect:
        break;
      case Canvas2D::Item::Kind::Sprite:
        if (const Canvas2D::ImageData* img = inCanvas.image(it.image)) {
          if (img->width == 1 && img->height == 1) {
            // A one-texel image is a plain colour: no texture to sample.
            const std::vector<uint8_t>& texel = img->rgba();
            // Folding the texel into the vertex colour lets such sprites share a run with
            // rectangles and circles. White tinted by the texel (255, 128, 0, 255) becomes about
            // (1, 0.5, 0, 1).
            color = Color(color.r * texel[0] / 255.0f, color.g * texel[1] / 255.0f, color.b * texel[2] / 255.0f,
                          color.a * texel[3] / 255.0f);
          } else {
            wantedMode = kModeImage;
            wanted = ioTextures.Image(it.image);
          }
        }
        break;
      case Canvas2D::Item::Kind::Circle:
        break;
      case Canvas2D::Item::Kind::Text:
        wantedMode = it.outline ? kModeOutlined : kModeText;
        wanted = ioTextures.FontAtlas(inFont, kOutline * inFont.bakeSize());
        break;
    }
    if (wantedMode != mode || wanted != texture) {
      closeRun();
      mode = wantedMode;
      texture = wanted;
    }
    const size_t firstVertex = vertices_.size();
    switch (it.kind) {
      case Canvas2D::Item::Kind::Rect:
        // At a fill of 1 no fill method cuts anything, so the method passed here has no effect.
        SpriteGeometry(it.x, it.y, it.width, it.height, it.rotation, 1.0f, 0, it.color);
        break;
      case Canvas2D::Item::Kind::Sprite:
        SpriteGeometry(it.x, it.y, it.width, it.height, it.rotation, it.fill, static_cast<int>(it.fillMethod), color);
        break;
      case Canvas2D::Item::Kind::Circle: {
        const float r = it.width * 0.5f;
        const Vec2 p[4] = {{it.x - r, it.y - r}, {it.x + r, it.y - r}, {it.x + r, it.y + r}, {it.x - r, it.y + r}};
        // The uv spans -1 to 1 so that the shader can measure the distance from the centre, with
        // the rim at 1. The item's width is the diameter.
        const Vec2 uv[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        Quad(p, uv, it.color);
        break;
      }
      case Canvas2D::Item::Kind::Text:
        TextGeometry(inCanvas, inFont, &it);
        break;
    }
    // A plain-colour shape is a disc of radius 0 about uv 0: every pixel is inside.
    if (wantedMode == kModeShape && it.kind != Canvas2D::Item::Kind::Circle) {
      for (size_t v = firstVertex; v < vertices_.size(); ++v) vertices_[v].u = vertices_[v].v = 0.0f;
    }
  }
  closeRun();
  if (vertices_.empty()) return 0;

  gl::Disable(GL_DEPTH_TEST);
  gl::DepthMask(GL_FALSE);
  // Quads are wound counter-clockwise and the radial fan clockwise, so culling would drop one or
  // the other. It stays disabled after this method returns.
  gl::Disable(GL_CULL_FACE);
  gl::Enable(GL_BLEND);
  // The source factor is one, so the shader's output must already have its colour multiplied by
  // its alpha.
  gl::BlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  const float halfW = static_cast<float>(inCanvas.width()) * 0.5f;
  const float halfH = static_cast<float>(inCanvas.height()) * 0.5f;
  gl::BindVertexArray(vao_);
  gl::BindBuffer(GL_ARRAY_BUFFER, vbo_);
  gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
                 GL_STREAM_DRAW);
  size_t runStart = 0;
  int bound = -1;
  for (const Run& run : runs_) {
    if (run.end <= runStart) continue;
    const Program& p = programs_[kProgram[run.mode]];
    // Compares modes, not programs: plain and outlined text share a program but need a different
    // uOutline.
    if (run.mode != bound) {
      p.program.Use();
      gl::Uniform2f(p.halfSize, halfW, halfH);
      gl::Uniform1i(p.tex, 0);
      gl::Uniform3f(p.outlineColor, kOutlineColor.r, kOutlineColor.g, kOutlineColor.b);
      gl::Uniform1f(p.outline, run.mode == kModeOutlined ? 1.0f : 0.0f);
      bound = run.mode;
    }
    // Runs that need no texture get the white one, so the sampler has a valid binding in every
    // draw.
    ioTextures.BindForCanvas(run.texture != 0 ? run.texture : ioTextures.White());
    gl::DrawArrays(GL_TRIANGLES, static_cast<GLint>(runStart), static_cast<GLsizei>(run.end - runStart));
    ++drawCalls_;
    runStart = run.end;
  }
  gl::BindVertexArray(0);
  gl::Disable(GL_BLEND);
  gl::DepthMask(GL_TRUE);
  gl::Enable(GL_DEPTH_TEST);
  return drawCalls_;
}

}  // namespace rs
