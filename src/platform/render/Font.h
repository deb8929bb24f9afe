// The UI font: DejaVu Sans Bold rasterised once into a glyph atlas, with the metrics to lay
// out and measure text at any pixel size.
//
// Glyphs are baked at `bakeSize()` pixels (64) into an 8-bit coverage atlas; a renderer
// draws each glyph as a textured quad scaled by size / bakeSize (the atlas is large enough
// that scaled-down text stays smooth with mipmaps). Glyphs lie `atlasPadding()` pixels
// apart in the atlas, so an outline of up to a third of that (bake pixels) can be sampled
// from the atlas without picking up a neighbour. Covered: printable ASCII and Latin-1
// (U+0020..U+007E, U+00A0..U+00FF); anything else shows as '?'. Input is UTF-8.
//
// Sizes: "size" is the font's pixel height, from the lowest descender to the highest
// ascender, like the usual `font-size` in pixels. Glyph boxes are relative to the pen on
// the baseline, y UP, in pixels at bake size.
//
// The atlas's pixels may be let go (`ReleaseAtlas`) once a renderer holds them in a texture;
// asking for them afterwards (`atlas()`) bakes them again from the font file it keeps for
// kerning: packing is deterministic, so they are the same pixels.
//
// A baked atlas (SaveAtlas, and Load's inBakedAtlas): a build tool rasterises the glyphs once
// and saves the glyph table and the atlas, so that a platform where rasterising would hold
// up the first frame (the browser's one thread) only reads them. The file names the font
// file it was baked from (a fingerprint of its bytes) and its bake size, padding and
// characters; one that does not match them, or is no such file, is said in a warning and
// the glyphs are rasterised as usual. Kerning and the vertical metrics always come from the
// font file itself. Bake with the same stb as the runtime's: another packer lays the glyphs
// out otherwise.
//
// `Font::Default()` loads RUNSTACK_FONT_PATH on first use (with the baked atlas at
// RUNSTACK_FONT_ATLAS_PATH where the build names one). When the file cannot be read,
// an error is logged once and the font falls back to fixed metrics (0.6 x size per
// character, an empty atlas), so layout still works and nothing crashes.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Math.h"

namespace rs {

class Font {
 public:
  struct Glyph {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // quad relative to the pen, bake pixels, y up
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // atlas texture coordinates, v down (row 0 = top)
    float advance = 0;                     // pen advance, bake pixels
  };

  Font();
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  static Font& Default();

  // Reads and bakes a TrueType file; false (and the fallback metrics) when it fails. With
  // inBakedAtlas, the glyphs and the atlas come from that file when it was baked from this
  // one (see above).
  bool Load(const std::string& inPath, float inBakeSize = 64.0f, const std::string& inBakedAtlas = {});
  // Saves the glyph table and the atlas to inPath (see above); false with the reason in
  // outError.
  bool SaveAtlas(const std::string& inPath, std::string* outError) const;
  bool loaded() const { return loaded_; }
  float bakeSize() const { return bakeSize_; }

  const Glyph& GlyphFor(uint32_t inCodepoint) const;
  // Extra advance between two characters, bake pixels (usually negative or 0).
  float Kerning(uint32_t inLeft, uint32_t inRight) const;
  // Distances from the baseline at bake size: ascent up (>0), descent down (<0).
  float ascent() const { return ascent_; }
  float descent() const { return descent_; }
  // Baseline-to-baseline distance for text of inSize pixels.
  float LineHeight(float inSize) const;

  // Width in pixels of the widest line of inText at inSize.
  float MeasureWidth(std::string_view inText, float inSize) const;
  // (width of the widest line, height of all lines) in pixels at inSize.
  Vec2 Measure(std::string_view inText, float inSize) const;
  // Width of one line (stops at '\n' or the end), pixels at inSize.
  float LineWidth(std::string_view inLine, float inSize) const;

  static constexpr int atlasPadding() { return 12; }
  int atlasWidth() const { return atlasWidth_; }
  int atlasHeight() const { return atlasHeight_; }
  // Coverage 0..255, rows top to bottom; empty for the fallback font. Baked again here when
  // it was released.
  const std::vector<uint8_t>& atlas() const;
  // A renderer holds the atlas in a texture: its pixels leave the CPU (sizes, glyphs and
  // metrics stay). Not while another thread reads the atlas.
  void ReleaseAtlas();
  bool atlasReleased() const;

  // Decodes the UTF-8 character at ioPos and moves past it; malformed bytes read as '?'.
  static uint32_t NextCodepoint(std::string_view inText, size_t& ioPos);

 private:
  struct Impl;
  void UseFallback();
  void FinishLoad(std::unique_ptr<Impl> inImpl);  // metrics from the font file; loaded from then on
  bool ReadBaked(const std::string& inPath, uint64_t inFingerprint, std::string& outProblem);
  static int GlyphIndex(uint32_t inCodepoint);
  std::unique_ptr<Impl> impl_;
  std::vector<Glyph> glyphs_;
  mutable std::mutex atlasMutex_;  // guards the atlas's pixels, baked again on demand
  mutable std::vector<uint8_t> atlas_;
  mutable bool atlasReleased_ = false;
  int atlasWidth_ = 0, atlasHeight_ = 0;
  float bakeSize_ = 64.0f;
  float ascent_ = 0, descent_ = 0, lineGap_ = 0;
  float kernScale_ = 0;
  bool loaded_ = false;
};

}  // namespace rs
