// GPU copies of the images the renderer samples: the sprites registered with Canvas2D (also
// usable as a material's base map) and the font atlas.
//
// Images are uploaded on first use and again whenever their version changes. RGBA images
// are premultiplied by alpha on upload, so linear filtering never bleeds the colour of
// transparent pixels into edges; draw them with blend (ONE, ONE_MINUS_SRC_ALPHA). Images and
// the atlas get mipmaps when sampling uses them (SetMipmapFiltering). How they are sampled is the user's choice: `BindForSurface`
// repeats the image (a material's scrolling base map), `BindForCanvas` clamps it at the
// edges (sprites, glyphs). Needs the renderer's current context.
//
// The outline channel of the font atlas is computed once, on the CPU, when the atlas is
// first uploaded or ahead of it (PrepareFontAtlas): about 10 ms for the 64-pixel bake.
//
// Letting CPU pixels go (SetReleasePixels, the desktop window's choice): once an image that
// shows a sprite's picture is in its texture, the canvas's record and the sprite let go of
// their bytes (SpriteLibrary::ReleaseShownPixels), so the picture is held once, by the
// driver, instead of twice for the whole run. Other images keep their bytes (nothing could
// make them again), and so does a one-texel image: the canvas drawer reads its colour
// instead of sampling it. Should a texture be made again for an image that has let go of its
// bytes (another GlTextures on the same list), the sprite is painted again by the library;
// were it not there, the image would show white, with an error logged once. Off by default:
// a browser keeps the bytes. The font's atlas goes the same way, by the renderer's hand
// (Font::ReleaseAtlas after HoldsFontAtlas): a later upload bakes it again.
#pragma once

#include <cstdint>
#include <future>
#include <vector>

#include "platform/backends/window/GlFunctions.h"

namespace rs {

class Font;

class GlTextures {
 public:
  GlTextures() = default;
  ~GlTextures();
  GlTextures(const GlTextures&) = delete;
  GlTextures& operator=(const GlTextures&) = delete;

  // The texture of a Canvas2D image id, or the 1x1 white texture for an unknown id.
  GLuint Image(int inImageId);
  // The font atlas as two channels: .r the glyph coverage, .g the coverage grown by
  // inOutlinePixels (bake pixels, soft-edged), so outlined text takes one fetch per pixel.
  // White if the font has none.
  GLuint FontAtlas(const Font& inFont, float inOutlinePixels);
  // Whether inFont's atlas is in a texture here (so its CPU pixels may go: Font::ReleaseAtlas).
  bool HoldsFontAtlas(const Font& inFont) const;
  // Starts loading the default font and making its atlas's two channels on a thread of
  // its own (inOutlineShare: the outline as a share of the bake size), so that the first
  // frame with text only uploads them; FontAtlas takes the result. The window game calls
  // it as it opens: the work then runs while the game sets up.
  void PrepareFontAtlas(float inOutlineShare);
  // The two channels FontAtlas uploads, row by row (width x height x 2 bytes); needs no
  // context. Each .g is the largest coverage within the outline radius, faded over its
  // last pixel.
  static std::vector<uint8_t> TwoChannelAtlas(const Font& inFont, float inOutlinePixels);
  GLuint White();
  // Whether sampling blends mipmap levels (the default) or reads the full-size image only;
  // set before the first upload. Without, no mipmaps are made at all. Trilinear filtering is free on a GPU and one of the dearest
  // things a software rasteriser does, for images drawn near their own size anyway.
  void SetMipmapFiltering(bool inOn) { mipmaps_ = inOn; }
  // Whether an image's CPU pixels are let go once it is uploaded (see above); set before
  // the first upload.
  void SetReleasePixels(bool inOn) { releasePixels_ = inOn; }
  // How many pictures' CPU pixels this has let go so far: grows when memory was freed.
  uint64_t releases() const { return releases_; }
  // Binds inTexture to texture unit 0 with repeating or edge-clamped sampling.
  void BindForSurface(GLuint inTexture);
  void BindForCanvas(GLuint inTexture);

 private:
  void UploadMipmaps();  // of the bound texture, when sampling uses them

  struct Entry {
    GLuint texture = 0;
    uint64_t version = 0;
  };
  std::vector<Entry> images_;  // index = image id
  static constexpr size_t kScratchBytes = 256 * 1024;  // premultiplied rows on their way up
  std::vector<uint8_t> scratch_;
  std::future<std::vector<uint8_t>> preparedFont_;  // of Font::Default()
  float preparedOutline_ = -1.0f;
  GLuint repeat_ = 0, clamp_ = 0;  // sampler objects
  bool mipmaps_ = true;
  bool releasePixels_ = false;
  bool reportedMissingPixels_ = false;
  uint64_t releases_ = 0;
  GLuint white_ = 0;
  GLuint font_ = 0;
  const Font* fontSource_ = nullptr;
  float fontOutline_ = -1.0f;
};

}  // namespace rs
