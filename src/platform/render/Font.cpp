/*
 * Bakes the glyphs of a TrueType file into one atlas and measures text with their metrics. Load
 * fills the glyph table, the atlas and the line metrics in pixels at the bake size, and the
 * measuring methods scale by size / bakeSize_ at the end. If loading fails, UseFallback fills the
 * same table with fixed-width values, so measuring still works without a file. The file's bytes
 * stay in Impl, because kerning reads them and atlas() packs again from them after ReleaseAtlas.
 * atlasMutex_ guards the release and the rebuild.
 */
#include "platform/render/Font.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <mutex>
#include <optional>
#include <string>

#include "platform/base/Log.h"
#include "platform/storage/AtomicFile.h"

#ifndef RUNSTACK_FONT_PATH
#define RUNSTACK_FONT_PATH "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
#endif

namespace rs {

namespace {
// Baked ranges: printable ASCII, then Latin-1. Glyph slots follow in this order.
constexpr uint32_t kAsciiFirst = 0x20, kAsciiCount = 0x7f - 0x20;
constexpr uint32_t kLatinFirst = 0xa0, kLatinCount = 0x100 - 0xa0;
// 95 + 96 = 191 slots. 'A' (0x41) is slot 33 and 0xe9 is slot 95 + 73 = 168.
constexpr int kGlyphCount = static_cast<int>(kAsciiCount + kLatinCount);
// Empty pixels around each glyph in the atlas: room for an outline drawn from the atlas.
constexpr int kPadding = Font::atlasPadding();

// Packs both ranges into an atlas of inWidth x inHeight (cleared first); false when they do
// not fit.
bool Pack(const unsigned char* inFile, float inBakeSize, int inWidth, int inHeight, std::vector<uint8_t>& outAtlas,
          stbtt_packedchar* outPacked) {
  outAtlas.assign(static_cast<size_t>(inWidth) * static_cast<size_t>(inHeight), 0);
  stbtt_pack_context pc;
  if (stbtt_PackBegin(&pc, outAtlas.data(), inWidth, inHeight, 0, kPadding, nullptr) == 0) return false;
  stbtt_pack_range ranges[2] = {};
  ranges[0].font_size = inBakeSize;
  ranges[0].first_unicode_codepoint_in_range = static_cast<int>(kAsciiFirst);
  ranges[0].num_chars = static_cast<int>(kAsciiCount);
  ranges[0].chardata_for_range = outPacked;
  ranges[1].font_size = inBakeSize;
  ranges[1].first_unicode_codepoint_in_range = static_cast<int>(kLatinFirst);
  ranges[1].num_chars = static_cast<int>(kLatinCount);
  // outPacked must hold kGlyphCount entries. The second range starts at slot 95, the same order
  // GlyphIndex uses.
  ranges[1].chardata_for_range = outPacked + kAsciiCount;
  const bool fitted = stbtt_PackFontRanges(&pc, inFile, 0, ranges, 2) != 0;
  // Runs whether or not the glyphs fitted, since it frees what PackBegin allocated.
  stbtt_PackEnd(&pc);
  return fitted;
}
}  // namespace

struct Font::Impl {
  // info points into these bytes, so they must stay unchanged for as long as info is used.
  std::vector<unsigned char> file;
  stbtt_fontinfo info{};
};

Font::Font() = default;
Font::~Font() = default;

Font& Font::Default() {
  // Loaded once, by whichever thread asks first (the window renderer may ask from a
  // helper thread while the game sets up); the others wait for it.
  static Font font;
  static std::once_flag loaded;
  std::call_once(loaded, [] { font.Load(RUNSTACK_FONT_PATH); });  // logs and falls back on failure
  return font;
}

int Font::GlyphIndex(uint32_t inCodepoint) {
  if (inCodepoint >= kAsciiFirst && inCodepoint < kAsciiFirst + kAsciiCount) {
    return static_cast<int>(inCodepoint - kAsciiFirst);
  }
  if (inCodepoint >= kLatinFirst && inCodepoint < kLatinFirst + kLatinCount) {
    return static_cast<int>(kAsciiCount + (inCodepoint - kLatinFirst));
  }
  return -1;
}

void Font::UseFallback() {
  loaded_ = false;
  // Without impl_, Kerning returns 0 and atlas() does not try to pack. Load may call this with
  // atlasMutex_ held, so it must not lock it.
  impl_.reset();
  atlas_.clear();
  atlasReleased_ = false;
  atlasWidth_ = atlasHeight_ = 0;
  glyphs_.assign(kGlyphCount, Glyph{});
  // At a bake size of 64 each glyph advances 38.4, and ascent 48.64 plus depth 15.36 add up to the
  // full 64.
  for (Glyph& g : glyphs_) g.advance = bakeSize_ * 0.6f;
  ascent_ = bakeSize_ * 0.76f;
  descent_ = -bakeSize_ * 0.24f;
  lineGap_ = 0.0f;
}

bool Font::Load(const std::string& inPath, float inBakeSize) {
  // Sizes of 4 or less fall back to 64, which also keeps the later divisions by bakeSize_ away
  // from zero.
  bakeSize_ = inBakeSize > 4.0f ? inBakeSize : 64.0f;
  auto impl = std::make_unique<Impl>();
  if (std::optional<std::string> bytes = AtomicFile::Read(inPath, nullptr)) {
    impl->file.assign(bytes->begin(), bytes->end());
  }
  // The empty test comes first so that stb never parses an empty buffer; a failed read leaves file
  // empty.
  if (impl->file.empty() ||
      stbtt_InitFont(&impl->info, impl->file.data(), stbtt_GetFontOffsetForIndex(impl->file.data(), 0)) == 0) {
    Log::Error("Font: cannot read the TrueType file \"" + inPath + "\"; text uses fixed-width fallback metrics");
    UseFallback();
    return false;
  }

  // Pack both ranges; grow the atlas until they fit.
  std::vector<stbtt_packedchar> packed(kGlyphCount);
  bool fitted = false;
  std::lock_guard<std::mutex> lock(atlasMutex_);
  atlasReleased_ = false;
  // Tries heights 512, 1024, 2048 and 4096 at a fixed width of 1024. Each try clears the atlas and
  // packs everything again.
  for (int h = 512; h <= 4096 && !fitted; h *= 2) {
    atlasWidth_ = 1024;
    atlasHeight_ = h;
    fitted = Pack(impl->file.data(), bakeSize_, atlasWidth_, atlasHeight_, atlas_, packed.data());
  }
  if (!fitted) {
    Log::Error("Font: the glyphs of \"" + inPath + "\" do not fit an atlas; text uses fallback metrics");
    UseFallback();
    return false;
  }

  const float iw = 1.0f / static_cast<float>(atlasWidth_);
  const float ih = 1.0f / static_cast<float>(atlasHeight_);
  glyphs_.assign(kGlyphCount, Glyph{});
  for (int i = 0; i < kGlyphCount; ++i) {
    const stbtt_packedchar& p = packed[static_cast<size_t>(i)];
    Glyph& g = glyphs_[static_cast<size_t>(i)];
    g.x0 = p.xoff;
    g.x1 = p.xoff2;
    // With yoff -40 and yoff2 8 the glyph spans y -8 to 40 about the baseline.
    g.y0 = -p.yoff2;  // stb's offsets point down; ours up
    g.y1 = -p.yoff;
    g.u0 = static_cast<float>(p.x0) * iw;
    g.u1 = static_cast<float>(p.x1) * iw;
    g.v0 = static_cast<float>(p.y1) * ih;  // bottom edge of the glyph box
    g.v1 = static_cast<float>(p.y0) * ih;  // top edge
    g.advance = p.xadvance;
  }
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&impl->info, &ascent, &descent, &gap);
  // Converts the font's own units to bake pixels, for the line metrics here and for Kerning later.
  kernScale_ = stbtt_ScaleForPixelHeight(&impl->info, bakeSize_);
  ascent_ = static_cast<float>(ascent) * kernScale_;
  descent_ = static_cast<float>(descent) * kernScale_;
  lineGap_ = static_cast<float>(gap) * kernScale_;
  // Moving the pointer leaves the Impl where it is, so info still points at valid bytes.
  impl_ = std::move(impl);
  loaded_ = true;
  return true;
}

const std::vector<uint8_t>& Font::atlas() const {
  std::lock_guard<std::mutex> lock(atlasMutex_);
  if (atlasReleased_ && impl_ != nullptr) {
    std::vector<stbtt_packedchar> packed(kGlyphCount);
    // The same file, bake size and atlas size give the same layout, so the texture coordinates in
    // glyphs_ still match and the new packed data can be dropped.
    Pack(impl_->file.data(), bakeSize_, atlasWidth_, atlasHeight_, atlas_, packed.data());
    atlasReleased_ = false;
  }
  return atlas_;
}

void Font::ReleaseAtlas() {
  std::lock_guard<std::mutex> lock(atlasMutex_);
  if (!loaded_ || atlas_.empty()) return;
  // Swapping with an empty vector frees the memory; clear() would keep the capacity.
  std::vector<uint8_t>().swap(atlas_);
  atlasReleased_ = true;
}

bool Font::atlasReleased() const {
  std::lock_guard<std::mutex> lock(atlasMutex_);
  return atlasReleased_;
}

const Font::Glyph& Font::GlyphFor(uint32_t inCodepoint) const {
  static const Glyph none;
  if (glyphs_.empty()) return none;
  int i = GlyphIndex(inCodepoint);
  // Codepoints outside both ranges show as '?', which is always in the table.
  if (i < 0) i = GlyphIndex('?');
  return glyphs_[static_cast<size_t>(i)];
}

float Font::Kerning(uint32_t inLeft, uint32_t inRight) const {
  if (!loaded_ || impl_ == nullptr) return 0.0f;
  // The same replacement as in GlyphFor, so the kerning belongs to the glyphs really shown.
  if (GlyphIndex(inLeft) < 0) inLeft = '?';
  if (GlyphIndex(inRight) < 0) inRight = '?';
  return static_cast<float>(
             stbtt_GetCodepointKernAdvance(&impl_->info, static_cast<int>(inLeft), static_cast<int>(inRight))) *
         kernScale_;
}

// descent_ is negative below the baseline, so subtracting it adds the depth. The fallback metrics
// give a line height equal to inSize.
float Font::LineHeight(float inSize) const { return (ascent_ - descent_ + lineGap_) * inSize / bakeSize_; }

// Decodes one UTF-8 character at ioPos, which must be inside the text, and moves ioPos past it.
// Each path advances by at least one byte, so loops over a text end. The bytes C3 A9 give 3, then
// 3 * 64 + 41 = 233 (0xe9).
uint32_t Font::NextCodepoint(std::string_view inText, size_t& ioPos) {
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(inText[i]); };
  const uint8_t c = byte(ioPos);
  int extra = 0;
  uint32_t cp = 0;
  if (c < 0x80) {
    ++ioPos;
    return c;
  } else if ((c & 0xe0) == 0xc0) {
    extra = 1;
    cp = c & 0x1fu;
  } else if ((c & 0xf0) == 0xe0) {
    extra = 2;
    cp = c & 0x0fu;
  } else if ((c & 0xf8) == 0xf0) {
    extra = 3;
    cp = c & 0x07u;
  } else {
    ++ioPos;
    return '?';
  }
  if (ioPos + static_cast<size_t>(extra) >= inText.size()) {  // cut off at the end
    ioPos = inText.size();
    return '?';
  }
  for (int k = 1; k <= extra; ++k) {
    const uint8_t cc = byte(ioPos + static_cast<size_t>(k));
    if ((cc & 0xc0) != 0x80) {
      // Stops at the byte that does not continue the sequence, so it is read next as a character
      // of its own: C3 followed by 'A' gives '?' and then 'A'.
      ioPos += static_cast<size_t>(k);
      return '?';
    }
    cp = (cp << 6) | (cc & 0x3fu);
  }
  ioPos += static_cast<size_t>(extra) + 1;
  return cp;
}

float Font::LineWidth(std::string_view inLine, float inSize) const {
  float pen = 0.0f;
  uint32_t prev = 0;
  size_t pos = 0;
  while (pos < inLine.size()) {
    const uint32_t cp = NextCodepoint(inLine, pos);
    if (cp == '\n') break;
    // prev is 0 before the first character, which has no left neighbour to kern with.
    if (prev != 0) pen += Kerning(prev, cp);
    pen += GlyphFor(cp).advance;
    prev = cp;
  }
  return pen * inSize / bakeSize_;
}

Vec2 Font::Measure(std::string_view inText, float inSize) const {
  float widest = 0.0f;
  int lines = 1;
  size_t start = 0;
  // Empty text counts as one line, and a trailing '\n' adds an empty one, so "a\n" measures two
  // lines.
  while (true) {
    const size_t end = inText.find('\n', start);
    const std::string_view line =
        inText.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    widest = std::max(widest, LineWidth(line, inSize));
    if (end == std::string_view::npos) break;
    start = end + 1;
    ++lines;
  }
  const float lineHeight = LineHeight(inSize);
  const float glyphHeight = (ascent_ - descent_) * inSize / bakeSize_;
  // The first line counts only its glyph height and each further line a full line height, so no
  // line gap is added for a single line.
  return {widest, glyphHeight + lineHeight * static_cast<float>(lines - 1)};
}

// The width of the widest line, not the sum over lines.
float Font::MeasureWidth(std::string_view inText, float inSize) const { return Measure(inText, inSize).x; }

}  // namespace rs
