#include "platform/backends/window/GlTextures.h"

#include "platform/base/Log.h"
#include "platform/render/Canvas2D.h"
#include "platform/render/Font.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteLibrary.h"

#include <algorithm>
#include <cmath>

namespace rs {

namespace {

GLuint NewTexture(bool inMipmaps) {
  GLuint t = 0;
  gl::GenTextures(1, &t);
  gl::BindTexture(GL_TEXTURE_2D, t);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, inMipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return t;
}

}  // namespace

void GlTextures::UploadMipmaps() {
  // Only where sampling reads them: making them costs a software rasteriser a blit shader
  // compiled inside the driver and a pass per level, for levels it would never sample.
  if (mipmaps_) gl::GenerateMipmap(GL_TEXTURE_2D);
}

GlTextures::~GlTextures() {
  if (!gl::loaded()) return;
  for (Entry& e : images_) {
    if (e.texture != 0) gl::DeleteTextures(1, &e.texture);
  }
  if (white_ != 0) gl::DeleteTextures(1, &white_);
  if (repeat_ != 0) gl::DeleteSamplers(1, &repeat_);
  if (clamp_ != 0) gl::DeleteSamplers(1, &clamp_);
  if (font_ != 0) gl::DeleteTextures(1, &font_);
}

namespace {
GLuint NewSampler(GLint inWrap, bool inMipmaps) {
  GLuint s = 0;
  gl::GenSamplers(1, &s);
  gl::SamplerParameteri(s, GL_TEXTURE_MIN_FILTER, inMipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
  gl::SamplerParameteri(s, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl::SamplerParameteri(s, GL_TEXTURE_WRAP_S, inWrap);
  gl::SamplerParameteri(s, GL_TEXTURE_WRAP_T, inWrap);
  return s;
}
}  // namespace

void GlTextures::BindForSurface(GLuint inTexture) {
  if (repeat_ == 0) repeat_ = NewSampler(GL_REPEAT, mipmaps_);
  gl::ActiveTexture(GL_TEXTURE0);
  gl::BindTexture(GL_TEXTURE_2D, inTexture);
  gl::BindSampler(0, repeat_);
}

void GlTextures::BindForCanvas(GLuint inTexture) {
  if (clamp_ == 0) clamp_ = NewSampler(GL_CLAMP_TO_EDGE, mipmaps_);
  gl::ActiveTexture(GL_TEXTURE0);
  gl::BindTexture(GL_TEXTURE_2D, inTexture);
  gl::BindSampler(0, clamp_);
}

GLuint GlTextures::White() {
  if (white_ == 0) {
    white_ = NewTexture(false);
    const uint8_t px[4] = {255, 255, 255, 255};
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
  }
  return white_;
}

GLuint GlTextures::Image(int inImageId) {
  Canvas2D& canvas = Canvas2D::Get();
  const Canvas2D::ImageData* img = canvas.image(inImageId);
  if (img == nullptr || img->width <= 0 || img->height <= 0) return White();
  if (static_cast<size_t>(inImageId) >= images_.size()) images_.resize(static_cast<size_t>(inImageId) + 1);
  Entry& e = images_[static_cast<size_t>(inImageId)];
  if (e.texture != 0 && e.version == img->version) return e.texture;
  const std::vector<uint8_t>* source = &img->rgba();
  if (!img->hasPixels()) {
    // Let go after an upload elsewhere, so a sprite's picture: it is painted again.
    const Sprite* sprite = SpriteLibrary::Find(img->name);
    if (sprite == nullptr || sprite->width() != img->width || sprite->height() != img->height) {
      if (!reportedMissingPixels_) Log::Error("GlTextures: the pixels of image \"" + img->name + "\" were let go");
      reportedMissingPixels_ = true;
      return White();
    }
    source = &sprite->pixels();
  }
  if (e.texture == 0) e.texture = NewTexture(mipmaps_);
  gl::BindTexture(GL_TEXTURE_2D, e.texture);
  gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img->width, img->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // Premultiplied a band of rows at a time: the scratch stays small however large the image.
  const size_t row = static_cast<size_t>(img->width) * 4;
  const int bandRows = std::max(1, static_cast<int>(kScratchBytes / row));
  const std::vector<uint8_t>& rgba = *source;
  for (int y = 0; y < img->height; y += bandRows) {
    const int rows = std::min(bandRows, img->height - y);
    const uint8_t* src = rgba.data() + static_cast<size_t>(y) * row;
    scratch_.resize(static_cast<size_t>(rows) * row);
    for (size_t i = 0; i + 3 < scratch_.size(); i += 4) {
      const unsigned a = src[i + 3];
      for (size_t c = 0; c < 3; ++c) scratch_[i + c] = static_cast<uint8_t>((src[i + c] * a + 127) / 255);
      scratch_[i + 3] = static_cast<uint8_t>(a);
    }
    gl::TexSubImage2D(GL_TEXTURE_2D, 0, 0, y, img->width, rows, GL_RGBA, GL_UNSIGNED_BYTE, scratch_.data());
  }
  UploadMipmaps();
  e.version = img->version;
  if (releasePixels_ && img->width * img->height > 1 && SpriteLibrary::ReleaseShownPixels(canvas, inImageId)) {
    ++releases_;
  }
  return e.texture;
}

// The atlas as two channels: .r the glyph coverage, .g the coverage grown by
// inOutlinePixels (see FontAtlas).
std::vector<uint8_t> GlTextures::TwoChannelAtlas(const Font& inFont, float inOutlinePixels) {
  const int w = inFont.atlasWidth(), h = inFont.atlasHeight();
  const std::vector<uint8_t>& cover = inFont.atlas();
  // Grow the coverage by the outline radius: each pixel takes the largest coverage within
  // the radius, faded over the last pixel so the outline's edge is smooth.
  const float radius = std::max(0.0f, inOutlinePixels);
  const int reach = static_cast<int>(std::ceil(radius + 0.5f));
  // Each tap's share of every coverage value, rounded once: 256 bytes a tap instead of a
  // float multiply and a rounding per covered pixel and tap.
  struct Tap {
    int dx, dy;
    const uint8_t* share;  // share[c]: coverage c seen through this tap
  };
  std::vector<Tap> taps;
  std::vector<uint8_t> shares;
  shares.reserve(static_cast<size_t>(2 * reach + 1) * static_cast<size_t>(2 * reach + 1) * 256);
  for (int dy = -reach; dy <= reach; ++dy) {
    for (int dx = -reach; dx <= reach; ++dx) {
      const float weight = std::clamp(radius + 0.5f - std::sqrt(static_cast<float>(dx * dx + dy * dy)), 0.0f, 1.0f);
      if (!(weight > 0.0f)) continue;
      const size_t at = shares.size();
      for (int c = 0; c < 256; ++c) shares.push_back(static_cast<uint8_t>(std::lround(static_cast<float>(c) * weight)));
      taps.push_back({dx, dy, shares.data() + at});
    }
  }
  // Most of the atlas is empty padding: each covered pixel spreads its coverage to the
  // pixels around it instead of every pixel gathering from its neighbourhood. Rounding
  // keeps order, so the largest rounded share is the rounded largest share.
  //
  // A fully covered pixel whose eight neighbours are fully covered too spreads nothing new:
  // from it, a path that comes nearer to any target at every step leaves the glyph's solid
  // inside through a fully covered pixel that has an uncovered neighbour, nearer to the
  // target and with the same coverage, so its share there is at least as large. Only the
  // rim and the edge's partly covered pixels spread: the same result, a fraction of the work.
  std::vector<uint8_t> out(static_cast<size_t>(w) * static_cast<size_t>(h) * 2, 0);
  const uint8_t* self = nullptr;
  for (const Tap& t : taps) {
    if (t.dx == 0 && t.dy == 0) self = t.share;
  }
  auto solid = [&](int inX, int inY) {
    return inX >= 0 && inY >= 0 && inX < w && inY < h &&
           cover[static_cast<size_t>(inY) * static_cast<size_t>(w) + static_cast<size_t>(inX)] == 255;
  };
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const size_t i = static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x);
      const uint8_t c = cover[i];
      out[i * 2] = c;
      if (c == 0) continue;
      if (c == 255 && solid(x - 1, y - 1) && solid(x, y - 1) && solid(x + 1, y - 1) && solid(x - 1, y) &&
          solid(x + 1, y) && solid(x - 1, y + 1) && solid(x, y + 1) && solid(x + 1, y + 1)) {
        // What it gives itself (its own tap) is still its own: no other share there is larger.
        if (self != nullptr) out[i * 2 + 1] = std::max(out[i * 2 + 1], self[255]);
        continue;
      }
      const bool inside = x >= reach && y >= reach && x + reach < w && y + reach < h;
      for (const Tap& t : taps) {
        const int dx = x + t.dx, dy = y + t.dy;
        if (!inside && (dx < 0 || dy < 0 || dx >= w || dy >= h)) continue;
        uint8_t& grown = out[(static_cast<size_t>(dy) * static_cast<size_t>(w) + static_cast<size_t>(dx)) * 2 + 1];
        grown = std::max(grown, t.share[c]);
      }
    }
  }
  return out;
}

void GlTextures::PrepareFontAtlas(float inOutlineShare) {
  if (preparedFont_.valid() || font_ != 0) return;
  // The outline in bake pixels is worked out as the canvas drawer does (share x bake
  // size), so FontAtlas recognises the same request.
  preparedFont_ = std::async(std::launch::async, [inOutlineShare] {
    const Font& font = Font::Default();
    return TwoChannelAtlas(font, inOutlineShare * font.bakeSize());
  });
  preparedOutline_ = inOutlineShare;
}

bool GlTextures::HoldsFontAtlas(const Font& inFont) const { return font_ != 0 && fontSource_ == &inFont; }

GLuint GlTextures::FontAtlas(const Font& inFont, float inOutlinePixels) {
  // The texture first: the font may have let its CPU atlas go since the upload.
  if (font_ != 0 && fontSource_ == &inFont && fontOutline_ == inOutlinePixels) return font_;
  if (inFont.atlas().empty()) return White();
  if (font_ == 0) font_ = NewTexture(mipmaps_);
  std::vector<uint8_t> channels;
  if (preparedFont_.valid()) {
    std::vector<uint8_t> prepared = preparedFont_.get();
    if (&inFont == &Font::Default() && preparedOutline_ * inFont.bakeSize() == inOutlinePixels) channels.swap(prepared);
  }
  if (channels.empty()) channels = TwoChannelAtlas(inFont, inOutlinePixels);
  const int w = inFont.atlasWidth(), h = inFont.atlasHeight();
  gl::BindTexture(GL_TEXTURE_2D, font_);
  gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RG8, w, h, 0, GL_RG, GL_UNSIGNED_BYTE, channels.data());
  UploadMipmaps();
  fontSource_ = &inFont;
  fontOutline_ = inOutlinePixels;
  return font_;
}

}  // namespace rs
