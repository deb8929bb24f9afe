/*
 * Turns a TrueType file into a table of glyph boxes and a coverage atlas, and measures text from
 * that table. Load either takes both from a baked file through ReadBaked or packs them with stb,
 * then FinishLoad adds the metrics; a failure on the way ends in UseFallback. The measuring calls
 * work in bake pixels and scale to the requested size at the end, so one table serves every text
 * size. The atlas pixels and their released flag are shared between threads under atlasMutex_,
 * while glyphs and metrics are read without it, so loading has to be finished before others
 * measure.
 */
#include "platform/render/Font.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>

#include "platform/base/LittleEndian.h"
#include "platform/base/Log.h"
#include "platform/storage/AtomicFile.h"

#ifndef RUNSTACK_FONT_PATH
#define RUNSTACK_FONT_PATH "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
#endif
#ifndef RUNSTACK_FONT_ATLAS_PATH
#define RUNSTACK_FONT_ATLAS_PATH ""
#endif

namespace rs {

using LittleEndian::GetU32;
using LittleEndian::PutU32;
using LittleEndian::GetF32;
using LittleEndian::PutF32;

namespace {
// Baked ranges: printable ASCII, then Latin-1. Glyph slots follow in this order.
constexpr uint32_t kAsciiFirst = 0x20, kAsciiCount = 0x7f - 0x20;
constexpr uint32_t kLatinFirst = 0xa0, kLatinCount = 0x100 - 0xa0;
// 95 ASCII slots and 96 Latin-1 slots make 191 glyphs; a baked file with another count is refused.
constexpr int kGlyphCount = static_cast<int>(kAsciiCount + kLatinCount);
// Empty pixels around each glyph in the atlas: room for an outline drawn from the atlas.
constexpr int kPadding = Font::atlasPadding();

// Packs both ranges into an atlas of inWidth x inHeight (cleared first); false when they do
// not fit.
bool Pack(const unsigned char* inFile, float inBakeSize, int inWidth, int inHeight, std::vector<uint8_t>& outAtlas,
          stbtt_packedchar* outPacked) {
  // Assigning zeros wipes what a failed try at a smaller height left behind.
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
  ranges[1].chardata_for_range = outPacked + kAsciiCount;
  // A zero result means at least one glyph found no room. PackEnd must run either way, as it frees
  // the packer's working memory.
  const bool fitted = stbtt_PackFontRanges(&pc, inFile, 0, ranges, 2) != 0;
  stbtt_PackEnd(&pc);
  return fitted;
}
// The baked atlas file: a header of 8-byte magic and little-endian 32-bit fields, the glyph
// table (9 floats a glyph), then the coverage, row by row.
constexpr char kAtlasMagic[8] = {'R', 'S', 'A', 'T', 'L', 'A', 'S', '1'};
// Magic, fingerprint, then five fields (bake size, padding, glyph count, width, height): 36 bytes,
// with the fields starting at offset 16.
constexpr size_t kAtlasHeaderBytes = 8 + 8 + 5 * 4;
constexpr size_t kGlyphFloats = 9;

// FNV-1a over the font file: names the file the atlas was baked from.
uint64_t Fingerprint(const std::vector<unsigned char>& inBytes) {
  uint64_t h = 1469598103934665603ull;
  for (const unsigned char b : inBytes) h = (h ^ b) * 1099511628211ull;
  return h;
}

}  // namespace

// The font info points into the file's bytes instead of copying them, so the two live and die
// together. Held through a unique_ptr, they can be handed from Load to the font without either one
// moving.
struct Font::Impl {
  std::vector<unsigned char> file;
  stbtt_fontinfo info{};
};

// Constructor and destructor are defined here because destroying the unique_ptr needs the complete
// Impl, which the header only declares.
Font::Font() = default;
Font::~Font() = default;

Font& Font::Default() {
  // Loaded once, by whichever thread asks first (the window renderer may ask from a
  // helper thread while the game sets up); the others wait for it.
  static Font font;
  static std::once_flag loaded;
  std::call_once(loaded, [] { font.Load(RUNSTACK_FONT_PATH, 64.0f, RUNSTACK_FONT_ATLAS_PATH); });  // logs, falls back
  return font;
}

// Maps a code point to its slot, or -1 outside both ranges (0x7f to 0x9f included). For example
// 0xe9 gives 95 + (0xe9 - 0xa0) = 168.
int Font::GlyphIndex(uint32_t inCodepoint) {
  if (inCodepoint >= kAsciiFirst && inCodepoint < kAsciiFirst + kAsciiCount) {
    return static_cast<int>(inCodepoint - kAsciiFirst);
  }
  if (inCodepoint >= kLatinFirst && inCodepoint < kLatinFirst + kLatinCount) {
    return static_cast<int>(kAsciiCount + (inCodepoint - kLatinFirst));
  }
  return -1;
}

// Glyph boxes stay zero-sized and only the advance is set. At bake size 64 that is 38.4, with
// ascent 48.64 and descent -15.36; these span exactly 64, so a line is as high as the text size.
// It takes no lock itself, because Load also calls it while holding the non-recursive atlasMutex_.
void Font::UseFallback() {
  loaded_ = false;
  impl_.reset();
  atlas_.clear();
  atlasReleased_ = false;
  atlasWidth_ = atlasHeight_ = 0;
  glyphs_.assign(kGlyphCount, Glyph{});
  for (Glyph& g : glyphs_) g.advance = bakeSize_ * 0.6f;
  ascent_ = bakeSize_ * 0.76f;
  descent_ = -bakeSize_ * 0.24f;
  lineGap_ = 0.0f;
}

bool Font::Load(const std::string& inPath, float inBakeSize, const std::string& inBakedAtlas) {
  // Set before anything else, since the fallback metrics, the check of the baked file and the
  // packing all read bakeSize_. Sizes of 4 or less become 64.
  bakeSize_ = inBakeSize > 4.0f ? inBakeSize : 64.0f;
  auto impl = std::make_unique<Impl>();
  if (std::optional<std::string> bytes = AtomicFile::Read(inPath, nullptr)) {
    impl->file.assign(bytes->begin(), bytes->end());
  }
  // An unreadable file leaves the buffer empty, and that test comes first so that stb is never
  // given an empty buffer.
  if (impl->file.empty() ||
      stbtt_InitFont(&impl->info, impl->file.data(), stbtt_GetFontOffsetForIndex(impl->file.data(), 0)) == 0) {
    Log::Error("Font: cannot read the TrueType file \"" + inPath + "\"; text uses fixed-width fallback metrics");
    UseFallback();
    return false;
  }

  // Held until Load returns, so nothing called from here on may lock it again, atlas() included.
  std::lock_guard<std::mutex> lock(atlasMutex_);
  atlasReleased_ = false;
  std::string bakedProblem;
  if (!inBakedAtlas.empty() && ReadBaked(inBakedAtlas, Fingerprint(impl->file), bakedProblem)) {
    FinishLoad(std::move(impl));
    return true;
  }
  if (!bakedProblem.empty()) Log::Warning("Font: " + bakedProblem + "; the glyphs are rasterised instead");

  // Pack both ranges; grow the atlas until they fit.
  std::vector<stbtt_packedchar> packed(kGlyphCount);
  bool fitted = false;
  // Tries heights 512, 1024, 2048 and 4096 at a fixed width of 1024. The members keep the size
  // that fitted, which atlas() needs to bake again.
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
    // Negating also swaps the edges: offsets yoff -46 and yoff2 2 become y1 = 46 and y0 = -2,
    // keeping y0 the lower edge.
    g.y0 = -p.yoff2;  // stb's offsets point down; ours up
    g.y1 = -p.yoff;
    g.u0 = static_cast<float>(p.x0) * iw;
    g.u1 = static_cast<float>(p.x1) * iw;
    // v0 belongs to y0, the bottom, and v grows downwards, so v0 is the larger of the two.
    g.v0 = static_cast<float>(p.y1) * ih;  // bottom edge of the glyph box
    g.v1 = static_cast<float>(p.y0) * ih;  // top edge
    g.advance = p.xadvance;
  }
  FinishLoad(std::move(impl));
  return true;
}

// Last step of both ways through Load. impl_ is set first because the metrics are read from it.
// The scale maps ascent minus descent to bakeSize_, and the same factor later turns kerning from
// font units into bake pixels.
void Font::FinishLoad(std::unique_ptr<Impl> inImpl) {
  impl_ = std::move(inImpl);
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&impl_->info, &ascent, &descent, &gap);
  kernScale_ = stbtt_ScaleForPixelHeight(&impl_->info, bakeSize_);
  ascent_ = static_cast<float>(ascent) * kernScale_;
  descent_ = static_cast<float>(descent) * kernScale_;
  lineGap_ = static_cast<float>(gap) * kernScale_;
  loaded_ = true;
}

// Every check comes before the first write to a member, so a refused file leaves the font as it
// was and Load can go on to rasterise.
bool Font::ReadBaked(const std::string& inPath, uint64_t inFingerprint, std::string& outProblem) {
  std::string error;
  const std::optional<std::string> bytes = AtomicFile::Read(inPath, &error);
  if (!bytes) {
    outProblem = "no baked atlas: " + error;
    return false;
  }
  const auto refuse = [&](const std::string& inWhy) {
    outProblem = "the baked atlas \"" + inPath + "\" " + inWhy;
    return false;
  };
  // The size test guards both the magic comparison and the fixed-offset reads below.
  if (bytes->size() < kAtlasHeaderBytes || std::memcmp(bytes->data(), kAtlasMagic, sizeof kAtlasMagic) != 0) {
    return refuse("does not start with RSATLAS1");
  }
  const uint64_t fingerprint = uint64_t{GetU32(*bytes, 8)} | (uint64_t{GetU32(*bytes, 12)} << 32);
  const float bakeSize = GetF32(*bytes, 16);
  const uint32_t padding = GetU32(*bytes, 20), glyphs = GetU32(*bytes, 24);
  const uint32_t w = GetU32(*bytes, 28), h = GetU32(*bytes, 32);
  if (fingerprint != inFingerprint) return refuse("was baked from another font file");
  if (bakeSize != bakeSize_ || padding != static_cast<uint32_t>(kPadding) ||
      glyphs != static_cast<uint32_t>(kGlyphCount)) {
    return refuse("was baked at another size, padding or set of characters");
  }
  // The upper limit keeps the size arithmetic small and the later casts to int in range.
  if (w == 0 || h == 0 || w > 4096 || h > 4096) return refuse("has a bad atlas size");
  const size_t glyphBytes = size_t{glyphs} * kGlyphFloats * 4;
  const size_t pixels = size_t{w} * size_t{h};
  // An exact match means the glyph loop cannot run past the end and the rest is precisely the
  // coverage. A 1024 x 512 atlas needs 36 + 191 * 36 + 524288 = 531200 bytes.
  if (bytes->size() != kAtlasHeaderBytes + glyphBytes + pixels) return refuse("has the wrong length");
  glyphs_.assign(kGlyphCount, Glyph{});
  size_t at = kAtlasHeaderBytes;
  for (Glyph& g : glyphs_) {
    // This order is the file format and must stay the same as the list in SaveAtlas.
    float* fields[kGlyphFloats] = {&g.x0, &g.y0, &g.x1, &g.y1, &g.u0, &g.v0, &g.u1, &g.v1, &g.advance};
    for (float* f : fields) {
      *f = GetF32(*bytes, at);
      at += 4;
    }
  }
  atlasWidth_ = static_cast<int>(w);
  atlasHeight_ = static_cast<int>(h);
  atlas_.assign(bytes->begin() + static_cast<std::ptrdiff_t>(at), bytes->end());
  return true;
}

bool Font::SaveAtlas(const std::string& inPath, std::string* outError) const {
  if (!loaded_ || impl_ == nullptr) {
    if (outError) *outError = "no font is loaded";
    return false;
  }
  // Fetched through atlas() so that released pixels are baked again before saving. The reference
  // is read after the lock is gone, so ReleaseAtlas must not run meanwhile.
  const std::vector<uint8_t>& cover = atlas();
  std::string bytes(kAtlasMagic, sizeof kAtlasMagic);
  const uint64_t fingerprint = Fingerprint(impl_->file);
  PutU32(bytes, static_cast<uint32_t>(fingerprint & 0xffffffffu));
  PutU32(bytes, static_cast<uint32_t>(fingerprint >> 32));
  PutF32(bytes, bakeSize_);
  PutU32(bytes, static_cast<uint32_t>(kPadding));
  PutU32(bytes, static_cast<uint32_t>(kGlyphCount));
  PutU32(bytes, static_cast<uint32_t>(atlasWidth_));
  PutU32(bytes, static_cast<uint32_t>(atlasHeight_));
  for (const Glyph& g : glyphs_) {
    for (const float f : {g.x0, g.y0, g.x1, g.y1, g.u0, g.v0, g.u1, g.v1, g.advance}) PutF32(bytes, f);
  }
  bytes.append(reinterpret_cast<const char*>(cover.data()), cover.size());
  return AtomicFile::Write(inPath, bytes, outError);
}


// Repacks with the stored size, so the coordinates already in glyphs_ still fit and the new
// packing table is dropped. A second thread waits on the lock, then finds the flag cleared and the
// pixels ready.
const std::vector<uint8_t>& Font::atlas() const {
  std::lock_guard<std::mutex> lock(atlasMutex_);
  if (atlasReleased_ && impl_ != nullptr) {
    std::vector<stbtt_packedchar> packed(kGlyphCount);
    Pack(impl_->file.data(), bakeSize_, atlasWidth_, atlasHeight_, atlas_, packed.data());
    atlasReleased_ = false;
  }
  return atlas_;
}

void Font::ReleaseAtlas() {
  std::lock_guard<std::mutex> lock(atlasMutex_);
  if (!loaded_ || atlas_.empty()) return;
  // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
  std::vector<uint8_t>().swap(atlas_);
  atlasReleased_ = true;
}

bool Font::atlasReleased() const {
  std::lock_guard<std::mutex> lock(atlasMutex_);
  return atlasReleased_;
}

// A font that never loaded has no table and returns an empty glyph with no advance. The returned
// reference lasts until the next Load rebuilds the table.
const Font::Glyph& Font::GlyphFor(uint32_t inCodepoint) const {
  static const Glyph none;
  if (glyphs_.empty()) return none;
  int i = GlyphIndex(inCodepoint);
  if (i < 0) i = GlyphIndex('?');
  return glyphs_[static_cast<size_t>(i)];
}

float Font::Kerning(uint32_t inLeft, uint32_t inRight) const {
  if (!loaded_ || impl_ == nullptr) return 0.0f;
  // The same substitution as in GlyphFor, so the kerning fits the glyph that is really shown.
  if (GlyphIndex(inLeft) < 0) inLeft = '?';
  if (GlyphIndex(inRight) < 0) inRight = '?';
  return static_cast<float>(
             stbtt_GetCodepointKernAdvance(&impl_->info, static_cast<int>(inLeft), static_cast<int>(inRight))) *
         kernScale_;
}

float Font::LineHeight(float inSize) const { return (ascent_ - descent_ + lineGap_) * inSize / bakeSize_; }

// Needs ioPos inside the text, and moves it by at least one byte, so loops over a string end. C3
// A9 decodes as (3 << 6) | 0x29 = 0xe9.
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
      // Stops on the offending byte, which is then read as a character of its own: E2 41 42 gives
      // '?', 'A', 'B'.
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
    // Zero stands for no previous character, so the first one gets no kerning.
    if (prev != 0) pen += Kerning(prev, cp);
    pen += GlyphFor(cp).advance;
    prev = cp;
  }
  return pen * inSize / bakeSize_;
}

// Empty text counts as one line, and a trailing line break adds an empty one. The first line adds
// only its glyph height and each further one a full line height, so no gap follows the last.
Vec2 Font::Measure(std::string_view inText, float inSize) const {
  float widest = 0.0f;
  int lines = 1;
  size_t start = 0;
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
  return {widest, glyphHeight + lineHeight * static_cast<float>(lines - 1)};
}

float Font::MeasureWidth(std::string_view inText, float inSize) const { return Measure(inText, inSize).x; }

}  // namespace rs
