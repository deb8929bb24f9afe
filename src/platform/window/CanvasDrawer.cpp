/*
 * Turns the recorded canvas items into one vertex array and draws it with a single shader program,
 * whose per-vertex mode selects the kind of shading. Draw walks the items in order, lets
 * SpriteGeometry and TextGeometry append triangles through Quad and Triangle, and notes in runs_
 * where the texture changes. Only then does it upload the vertices and issue one draw per run that
 * holds vertices. Init must have succeeded before Draw, with the same GL context current.
 */
#include "platform/window/CanvasDrawer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "platform/Canvas2D.h"
#include "platform/Font.h"
#include "platform/window/GlTextures.h"

namespace rs {

namespace {

// Positions are pixels from the canvas centre, y up; dividing by half the canvas size gives clip
// space. On a canvas 1280 wide, x = 320 becomes 0.5.
const char* kCanvasVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aMode;
uniform vec2 uHalfSize;
out vec2 vUv;
out vec4 vColor;
out float vMode;
void main() {
  vUv = aUv;
  vColor = aColor;
  vMode = aMode;
  gl_Position = vec4(aPos / uHalfSize, 0.0, 1.0);
}
)";

// Colours leave multiplied by alpha, to match the blend function set in Draw. In the outlined
// branch the rim fills only what the glyph leaves: glyph 0.25 with around 1 gives rim 0.75, so the
// two add up to 1. In the disc branch the lower bound on aa keeps the two smoothstep edges apart.
const char* kCanvasFragment = R"(
in vec2 vUv;
in vec4 vColor;
in float vMode;
uniform sampler2D uTex;
uniform vec2 uOutlineUv;      // outline width in atlas uv
uniform vec3 uOutlineColor;
out vec4 fragColor;
const vec2 kAround[8] = vec2[8](vec2(1.0, 0.0), vec2(-1.0, 0.0), vec2(0.0, 1.0), vec2(0.0, -1.0),
                                vec2(0.7, 0.7), vec2(-0.7, 0.7), vec2(0.7, -0.7), vec2(-0.7, -0.7));
void main() {
  vec4 c = vec4(vColor.rgb * vColor.a, vColor.a);
  if (vMode > 3.5) {
    // Outlined text in one pass: the glyph over the widest coverage around it, in dark.
    float glyph = texture(uTex, vUv).r;
    float around = 0.0;
    for (int k = 0; k < 8; ++k) around = max(around, texture(uTex, vUv + kAround[k] * uOutlineUv).r);
    float rim = around * (1.0 - glyph);
    c = vec4(vColor.rgb * glyph + uOutlineColor * rim, glyph + rim) * vColor.a;
  } else if (vMode > 2.5) {
    float d = length(vUv);
    float aa = max(fwidth(d), 1e-4);
    c *= 1.0 - smoothstep(1.0 - aa, 1.0, d);
  } else if (vMode > 1.5) {
    c *= texture(uTex, vUv).r;
  } else if (vMode > 0.5) {
    c *= texture(uTex, vUv);
  }
  fragColor = c;
}
)";

// The shader compares these with halfway thresholds (0.5 to 3.5), so small interpolation errors
// cannot switch the branch. A new mode needs its own branch there.
constexpr float kModeColor = 0.0f, kModeImage = 1.0f, kModeText = 2.0f, kModeDisc = 3.0f, kModeOutlined = 4.0f;
// Outline width as a share of the font size, and its colour.
constexpr float kOutline = 0.065f;  // 4.2 bake pixels, within a third of the atlas padding
const Color kOutlineColor(0.13f, 0.10f, 0.18f, 1.0f);
constexpr float kPi = 3.14159265358979f;

Vec2 Rotate(const Vec2& p, float inCos, float inSin) { return {p.x * inCos - p.y * inSin, p.x * inSin + p.y * inCos}; }

}  // namespace

CanvasDrawer::~CanvasDrawer() {
  // Without loaded functions no buffer can have been made, and there would be nothing to call.
  if (!gl::loaded()) return;
  if (vbo_ != 0) gl::DeleteBuffers(1, &vbo_);
  if (vao_ != 0) gl::DeleteVertexArrays(1, &vao_);
}

bool CanvasDrawer::Init(bool inEs, std::string& outError) {
  // A failed build returns before the buffers are made, so their ids stay 0 and the destructor
  // skips them.
  if (!program_.Build("canvas", kCanvasVertex, kCanvasFragment, inEs, outError)) return false;
  halfSizeLoc_ = program_.Location("uHalfSize");
  texLoc_ = program_.Location("uTex");
  outlineUvLoc_ = program_.Location("uOutlineUv");
  outlineColorLoc_ = program_.Location("uOutlineColor");
  gl::GenVertexArrays(1, &vao_);
  gl::GenBuffers(1, &vbo_);
  gl::BindVertexArray(vao_);
  // Each VertexAttribPointer call records the buffer bound at that moment in the vertex array, so
  // this bind must come first. Draw refills the same buffer object and needs no new layout.
  gl::BindBuffer(GL_ARRAY_BUFFER, vbo_);
  const GLsizei stride = sizeof(Vertex);
  // Locations 0 to 3 must match the layout qualifiers in kCanvasVertex. Each pointer reads
  // consecutive floats, so x y, u v and r g b a must stay adjacent in Vertex.
  gl::EnableVertexAttribArray(0);
  gl::VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, x)));
  gl::EnableVertexAttribArray(1);
  gl::VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, u)));
  gl::EnableVertexAttribArray(2);
  gl::VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, r)));
  gl::EnableVertexAttribArray(3);
  gl::VertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, mode)));
  gl::BindVertexArray(0);
  return true;
}

void CanvasDrawer::Triangle(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& ua, const Vec2& ub, const Vec2& uc,
                            const Color& k, float inMode) {
  vertices_.push_back({a.x, a.y, ua.x, ua.y, k.r, k.g, k.b, k.a, inMode});
  vertices_.push_back({b.x, b.y, ub.x, ub.y, k.r, k.g, k.b, k.a, inMode});
  vertices_.push_back({c.x, c.y, uc.x, uc.y, k.r, k.g, k.b, k.a, inMode});
}

// The corners go round the outline, and the two triangles share the diagonal from p[0] to p[2].
void CanvasDrawer::Quad(const Vec2 p[4], const Vec2 uv[4], const Color& k, float inMode) {
  Triangle(p[0], p[1], p[2], uv[0], uv[1], uv[2], k, inMode);
  Triangle(p[0], p[2], p[3], uv[0], uv[2], uv[3], k, inMode);
}

// A rectangle centred on (inX, inY), cut by the fill. uv: (0,0) at the image's top-left.
void CanvasDrawer::SpriteGeometry(float inX, float inY, float inW, float inH, float inRotation, float inFill,
                                  int inMethod, const Color& inColor, float inMode) {
  const float hw = inW * 0.5f, hh = inH * 0.5f;
  // Empty rectangles and a fill of 0 add no vertices; this also keeps uvOf from dividing by zero.
  if (hw <= 0.0f || hh <= 0.0f || inFill <= 0.0f) return;
  const float rad = inRotation * kPi / 180.0f;
  const float cs = std::cos(rad), sn = std::sin(rad);
  const Vec2 centre(inX, inY);
  auto place = [&](const Vec2& local) { return centre + Rotate(local, cs, sn); };
  // Takes the point before rotation, so a fill crops the picture instead of squeezing it. v is
  // flipped because local y points up.
  auto uvOf = [&](const Vec2& local) { return Vec2(local.x / inW + 0.5f, 0.5f - local.y / inH); };
  const auto method = static_cast<FillMethod>(inMethod);

  // A full radial fill drops through to the plain quad below.
  if (method == FillMethod::Radial360 && inFill < 1.0f) {
    // A fan from the centre, clockwise from the top, through the rectangle's corners.
    auto boundary = [&](float angle) {
      const Vec2 d(std::cos(angle), std::sin(angle));
      // Distances along d to the vertical and horizontal sides; the nearer side is the one hit.
      // With hw = 100, hh = 50 and angle 0 the result is min(100, 1e9), the point (100, 0). 1e9
      // rules out a side the ray runs parallel to.
      const float tx = std::fabs(d.x) > 1e-6f ? hw / std::fabs(d.x) : 1e9f;
      const float ty = std::fabs(d.y) > 1e-6f ? hh / std::fabs(d.y) : 1e9f;
      return d * std::min(tx, ty);
    };
    const float start = kPi * 0.5f;
    // Angles fall as the fill grows, which makes the sweep clockwise. Fill 0.25 ends at angle 0:
    // on a square the stops are 90, 45 and 0 degrees, two triangles over the top-right quarter.
    const float end = start - 2.0f * kPi * inFill;
    // The corners in sweep order (top-right, bottom-right, bottom-left, top-left), already
    // descending, then the end of the fill.
    const float corner = std::atan2(hh, hw);
    const float corners[4] = {corner, -corner, -kPi + corner, -kPi - corner};
    // Room for the start, up to four corners and the end.
    float stops[6];
    int count = 0;
    stops[count++] = start;
    for (float a : corners) {
      // A corner exactly at the end is left out, since the end stop already lies there.
      if (a > end) stops[count++] = a;
    }
    stops[count++] = end;
    const Vec2 c0(0.0f);
    for (int i = 0; i + 1 < count; ++i) {
      const Vec2 a = boundary(stops[i]), b = boundary(stops[i + 1]);
      Triangle(place(c0), place(a), place(b), uvOf(c0), uvOf(a), uvOf(b), inColor, inMode);
    }
    return;
  }
  float x0 = -hw, x1 = hw, y0 = -hh, y1 = hh;
  // Cuts from the right: width 200 at fill 0.25 gives x1 = -100 + 50 = -50, and uvOf then yields u
  // from 0 to 0.25. The vertical fill grows from the bottom in the same way.
  if (method == FillMethod::Horizontal) x1 = -hw + inW * inFill;
  if (method == FillMethod::Vertical) y1 = -hh + inH * inFill;
  const Vec2 local[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  Vec2 p[4], uv[4];
  for (int i = 0; i < 4; ++i) {
    p[i] = place(local[i]);
    uv[i] = uvOf(local[i]);
  }
  Quad(p, uv, inColor, inMode);
}

// Lays the lines out from the top down and adds a quad per glyph that has a width. The header only
// forward-declares Canvas2D, so its nested Item cannot be named there and arrives as a void
// pointer; it must point to an item of inCanvas.
void CanvasDrawer::TextGeometry(const Canvas2D& inCanvas, const Font& inFont, const void* inItem) {
  const auto& item = *static_cast<const Canvas2D::Item*>(inItem);
  const std::string_view text = inCanvas.TextOf(item);
  if (text.empty() || item.fontSize <= 0.0f) return;
  const float scale = item.fontSize / inFont.bakeSize();
  const Vec2 block = inFont.Measure(text, item.fontSize);
  const float lineHeight = inFont.LineHeight(item.fontSize);
  // item.y is the vertical centre of the whole block, so the top lies half the measured height
  // above it and the first baseline one ascent below the top.
  const float top = item.y + block.y * 0.5f;
  const float firstBaseline = top - inFont.ascent() * scale;

  // Outlined glyphs get quads grown by the outline width on every side.
  const float grow = item.outline ? kOutline * item.fontSize : 0.0f;
  // The outline width in atlas uv, measured at bake size. Quad and uv grow in proportion, so the
  // glyph keeps its size and only gains a margin: 0.065 * 48 = 3.12 pixels a side at font size 48.
  const float growU =
      item.outline ? kOutline * inFont.bakeSize() / static_cast<float>(std::max(1, inFont.atlasWidth())) : 0.0f;
  const float growV =
      item.outline ? kOutline * inFont.bakeSize() / static_cast<float>(std::max(1, inFont.atlasHeight())) : 0.0f;
  const float mode = item.outline ? kModeOutlined : kModeText;
  float baseline = firstBaseline;
  size_t lineStart = 0;
  // The last line sets lineStart to size + 1, which ends the loop; a trailing newline still gets
  // its empty line.
  while (lineStart <= text.size()) {
    size_t lineEnd = text.find('\n', lineStart);
    if (lineEnd == std::string_view::npos) lineEnd = text.size();
    const std::string_view line = text.substr(lineStart, lineEnd - lineStart);
    const float width = inFont.LineWidth(line, item.fontSize);
    float pen = item.x;
    if (item.align == TextAlign::Center) pen -= width * 0.5f;
    if (item.align == TextAlign::Right) pen -= width;
    // 0 marks the start of a line, so kerning does not reach across a newline.
    uint32_t prev = 0;
    size_t pos = 0;
    while (pos < line.size()) {
      const uint32_t cp = Font::NextCodepoint(line, pos);
      if (prev != 0) pen += inFont.Kerning(prev, cp) * scale;
      const Font::Glyph& g = inFont.GlyphFor(cp);
      // Glyphs of zero width get no quad but still move the pen.
      if (g.x1 > g.x0) {
        const float gx0 = pen + g.x0 * scale - grow, gx1 = pen + g.x1 * scale + grow;
        const float gy0 = baseline + g.y0 * scale - grow, gy1 = baseline + g.y1 * scale + grow;
        // v0 is the glyph's bottom edge, which lies further down the atlas (larger v).
        const float u0 = g.u0 - growU, u1 = g.u1 + growU, v0 = g.v0 + growV, v1 = g.v1 - growV;
        const Vec2 p[4] = {{gx0, gy0}, {gx1, gy0}, {gx1, gy1}, {gx0, gy1}};
        const Vec2 uv[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
        Quad(p, uv, item.color, mode);
      }
      pen += g.advance * scale;
      prev = cp;
    }
    baseline -= lineHeight;
    lineStart = lineEnd + 1;
  }
}

int CanvasDrawer::Draw(const Canvas2D& inCanvas, const Font& inFont, GlTextures& ioTextures) {
  drawCalls_ = 0;
  const auto& items = inCanvas.items();
  if (items.empty()) return 0;

  // Build every vertex first (one upload), remembering where the texture changes.
  vertices_.clear();
  runs_.clear();
  GLuint current = 0;  // 0: no texture needed yet
  for (const Canvas2D::Item& it : items) {
    GLuint wanted = 0;
    if (it.kind == Canvas2D::Item::Kind::Sprite && it.image >= 0) wanted = ioTextures.Image(it.image);
    if (it.kind == Canvas2D::Item::Kind::Text) wanted = ioTextures.FontAtlas(inFont);
    // Closes the run before this item adds vertices, so the run ends where the new texture begins.
    // Items that need no texture leave `current` alone: image A, rectangle, image A, text makes
    // two runs. Untextured items at the start join the first textured run, as `current` is still
    // 0.
    if (wanted != 0 && current != 0 && wanted != current) runs_.push_back({vertices_.size(), current});
    if (wanted != 0) current = wanted;
    switch (it.kind) {
      case Canvas2D::Item::Kind::Rect:
        // At fill 1 the method argument has no effect: the radial branch needs less than 1 and the
        // other two cuts give the full edge.
        SpriteGeometry(it.x, it.y, it.width, it.height, it.rotation, 1.0f, 0, it.color, kModeColor);
        break;
      case Canvas2D::Item::Kind::Sprite:
        SpriteGeometry(it.x, it.y, it.width, it.height, it.rotation, it.fill, static_cast<int>(it.fillMethod), it.color,
                       it.image >= 0 ? kModeImage : kModeColor);
        break;
      case Canvas2D::Item::Kind::Circle: {
        // The width is the diameter; the item's height is not used.
        const float r = it.width * 0.5f;
        const Vec2 p[4] = {{it.x - r, it.y - r}, {it.x + r, it.y - r}, {it.x + r, it.y + r}, {it.x - r, it.y + r}};
        // The uv span of -1 to 1 makes length(vUv) equal 1 on the circle's edge.
        const Vec2 uv[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        Quad(p, uv, it.color, kModeDisc);
        break;
      }
      case Canvas2D::Item::Kind::Text:
        TextGeometry(inCanvas, inFont, &it);
        break;
    }
  }
  // Closes the last run. A list of only flat shapes binds the white texture, which their modes do
  // not sample.
  runs_.push_back({vertices_.size(), current != 0 ? current : ioTextures.White()});
  if (vertices_.empty()) return 0;

  // The canvas covers the scene by drawing order alone, so depth is neither tested nor written.
  gl::Disable(GL_DEPTH_TEST);
  gl::DepthMask(GL_FALSE);
  gl::Disable(GL_CULL_FACE);
  gl::Enable(GL_BLEND);
  // The source factor is ONE because the shader has already multiplied by alpha; GL_SRC_ALPHA
  // would apply it twice.
  gl::BlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  program_.Use();
  gl::Uniform2f(halfSizeLoc_, static_cast<float>(inCanvas.width()) * 0.5f,
                static_cast<float>(inCanvas.height()) * 0.5f);
  gl::Uniform1i(texLoc_, 0);
  const float atlasW = static_cast<float>(std::max(1, inFont.atlasWidth()));
  const float atlasH = static_cast<float>(std::max(1, inFont.atlasHeight()));
  // Must match growU and growV in TextGeometry: a wider reach here would be cut off at the quad's
  // edge.
  gl::Uniform2f(outlineUvLoc_, kOutline * inFont.bakeSize() / atlasW, kOutline * inFont.bakeSize() / atlasH);
  gl::Uniform3f(outlineColorLoc_, kOutlineColor.r, kOutlineColor.g, kOutlineColor.b);
  gl::BindVertexArray(vao_);
  gl::BindBuffer(GL_ARRAY_BUFFER, vbo_);
  gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
                 GL_STREAM_DRAW);
  size_t runStart = 0;
  for (const Run& run : runs_) {
    // A run can be empty, for example when a sprite with fill 0 switched the texture; it is
    // skipped without a bind.
    if (run.end > runStart) {
      ioTextures.BindForCanvas(run.texture);
      gl::DrawArrays(GL_TRIANGLES, static_cast<GLint>(runStart), static_cast<GLsizei>(run.end - runStart));
      ++drawCalls_;
      runStart = run.end;
    }
  }
  gl::BindVertexArray(0);
  gl::Disable(GL_BLEND);
  // Depth writes must be on again before the next depth clear, which obeys this mask.
  gl::DepthMask(GL_TRUE);
  gl::Enable(GL_DEPTH_TEST);
  return drawCalls_;
}

}  // namespace rs
