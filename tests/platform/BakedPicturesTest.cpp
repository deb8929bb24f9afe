// Pictures made ahead of the run: a sprite's picture and the font's atlas saved by a build
// tool and read back instead of painted or rasterised, and every kind of file that must not
// be taken for one.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Log.h"
#include "platform/render/Font.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/storage/AtomicFile.h"
#include "support/ScratchFolder.h"

namespace rs {
namespace {

// The bytes run i * 13 + seed, wrapped to eight bits: seed 1 starts 1, 14, 27, 40. As 13 is odd,
// the first 256 bytes all differ, so a shifted or swapped pixel shows. The name plays no part in
// the pixels, which lets tests compare against a nameless copy.
Sprite Checkered(const std::string& inName, int inW, int inH, uint8_t inSeed) {
  Sprite s(inName, inW, inH);
  std::vector<uint8_t>& px = s.pixels();
  for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint8_t>(i * 13 + inSeed);
  return s;
}

// The stream is a temporary, so the file is flushed and closed by the end of the statement and can
// be read at once. An existing file is replaced, which the loops that reuse one path rely on.
void WriteBytes(const std::string& inPath, const std::string& inBytes) {
  std::ofstream(inPath, std::ios::binary) << inBytes;
}

// A file that cannot be read comes back as an empty string, the same as an empty file.
std::string ReadBytes(const std::string& inPath) { return AtomicFile::Read(inPath, nullptr).value_or(""); }

// The warnings logged while inFn runs.
template <class Fn>
std::vector<std::string> WarningsOf(Fn&& inFn) {
  std::vector<std::string> warnings;
  // The hook holds a reference to the local list, so it must be taken off before this function
  // returns. The message arrives as a view and is copied into a string of its own.
  Log::SetHook([&](Severity inSeverity, std::string_view inMessage) {
    if (inSeverity == Severity::Warning) warnings.emplace_back(inMessage);
  });
  // An ASSERT that fails inside inFn leaves only inFn, so the hook is still cleared below and the
  // caller goes on.
  inFn();
  Log::SetHook({});
  return warnings;
}

// ---- a sprite's picture ----------------------------------------------------------------

TEST(BakedSprite, SavedAndLoadedIsTheSamePictureUnderTheNameAskedFor) {
  test::ScratchFolder dir;
  const Sprite painted = Checkered("tile", 5, 3, 1);
  std::string error;
  ASSERT_TRUE(painted.Save(dir / "tile.sprite", &error)) << error;
  // A 16-byte header, then four bytes a pixel: 16 + 5 * 3 * 4 = 76 bytes.
  EXPECT_EQ(ReadBytes(dir / "tile.sprite").size(), 16u + 5 * 3 * 4);
  const std::optional<Sprite> loaded = Sprite::Load("tile", dir / "tile.sprite", &error);
  ASSERT_TRUE(loaded) << error;
  EXPECT_EQ(loaded->name(), "tile");
  EXPECT_EQ(loaded->width(), 5);
  EXPECT_EQ(loaded->height(), 3);
  EXPECT_EQ(loaded->size(), Vec2(5, 3));
  EXPECT_EQ(loaded->pixels(), painted.pixels());
  // An empty picture is a picture too.
  ASSERT_TRUE(Sprite("none", 0, 0).Save(dir / "none.sprite", &error)) << error;
  const std::optional<Sprite> none = Sprite::Load("none", dir / "none.sprite", &error);
  ASSERT_TRUE(none) << error;
  EXPECT_TRUE(none->pixels().empty());
}

TEST(BakedSprite, FilesThatAreNoPictureAreRefusedWithTheirReason) {
  test::ScratchFolder dir;
  std::string error;
  ASSERT_TRUE(Checkered("tile", 4, 4, 2).Save(dir / "good.sprite", &error)) << error;
  const std::string good = ReadBytes(dir / "good.sprite");
  // The width and height follow the eight bytes of magic, low byte first: 01 20 00 00 is 0x2001,
  // or 8193. The length 8 must be given, or the string would stop at the first zero byte.
  std::string huge = good.substr(0, 8) + std::string("\x01\x20\x00\x00\x01\x00\x00\x00", 8);  // 8193 x 1
  std::string lying = good;
  // Byte 8 is the low byte of the width. A 5 x 4 picture needs 80 bytes of pixels and the file
  // still holds the 64 of a 4 x 4 one.
  lying[8] = 5;  // says 5 wide, holds 4
  const struct {
    const char* what;
    std::string bytes;
    const char* reason;
  } kCases[] = {
      {"empty", "", "RSSPRITE"},
      {"another magic", "RSSPRITX" + good.substr(8), "RSSPRITE"},
      {"header cut short", good.substr(0, 12), "RSSPRITE"},
      {"pixels cut short", good.substr(0, good.size() - 1), "bytes of pixels"},
      {"pixels left over", good + "x", "bytes of pixels"},
      {"the size lies", lying, "bytes of pixels"},
      {"too wide", huge, "pixels"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    WriteBytes(dir / "bad.sprite", c.bytes);
    // Cleared for each case, so a reason left by the case before cannot satisfy the checks below.
    error.clear();
    EXPECT_FALSE(Sprite::Load("tile", dir / "bad.sprite", &error));
    EXPECT_NE(error.find(dir / "bad.sprite"), std::string::npos) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  EXPECT_FALSE(Sprite::Load("tile", dir / "missing.sprite", &error));
  EXPECT_FALSE(error.empty());
}

// ---- the library reading baked pictures -------------------------------------------------

int gBakedPaints = 0;
// Counts its calls, so a test can tell a painted sprite from one that was read. Its 3 x 2 picture
// also differs in size from the 6 x 1 baked one.
Sprite PaintProbe(const char* inName) {
  ++gBakedPaints;
  return Checkered(inName, 3, 2, 7);
}

// One sprite with its picture baked (a picture unlike its painting, to tell them apart), one
// whose file is broken and one with none: the first is read, the other two painted, and
// only the broken file is worth a warning.
TEST(BakedSprite, TheLibraryReadsBakedPicturesAndPaintsWhatHasNone) {
  test::ScratchFolder dir;
  const Sprite baked = Checkered("baked_probe", 6, 1, 99);
  std::string error;
  ASSERT_TRUE(baked.Save(dir / (std::string("baked_probe") + SpriteLibrary::kBakedSuffix), &error)) << error;
  // The magic is right but the file is 12 bytes long, short of the 16-byte header, so it is
  // refused after it was found and opened.
  WriteBytes(dir / (std::string("baked_broken") + SpriteLibrary::kBakedSuffix), "RSSPRITE....");
  ASSERT_TRUE(SpriteLibrary::Register("baked_probe", [] { return PaintProbe("baked_probe"); }));
  ASSERT_TRUE(SpriteLibrary::Register("baked_broken", [] { return PaintProbe("baked_broken"); }));
  ASSERT_TRUE(SpriteLibrary::Register("baked_missing", [] { return PaintProbe("baked_missing"); }, {30, 20}));
  // The folder is a setting of the whole library, not of this test. It has to be in place before
  // the first Find of these names, since a picture once painted is kept.
  SpriteLibrary::SetBakedFolder(dir.path());
  gBakedPaints = 0;
  const std::vector<std::string> warnings = WarningsOf([] {
    const Sprite* probe = SpriteLibrary::Find("baked_probe");
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->width(), 6);
    EXPECT_EQ(probe->pixels(), Checkered("", 6, 1, 99).pixels()) << "the baked picture, not the painted one";
    EXPECT_EQ(gBakedPaints, 0);
    ASSERT_NE(SpriteLibrary::Find("baked_broken"), nullptr);
    // This is the second Find of the same name, yet the count below is still 1: the painted
    // picture is kept, and the broken file is not tried again with a second warning.
    EXPECT_EQ(SpriteLibrary::Find("baked_broken")->pixels(), Checkered("", 3, 2, 7).pixels());
    EXPECT_EQ(gBakedPaints, 1);
    const Sprite* missing = SpriteLibrary::Find("baked_missing");
    ASSERT_NE(missing, nullptr);
    // The painting is 3 x 2 pixels, but the size given at registration, 30 x 20, is what size()
    // reports.
    EXPECT_EQ(missing->size(), Vec2(30, 20)) << "the declared size holds for a painted one";
    EXPECT_EQ(gBakedPaints, 2);
  });
  // Unset before the scratch folder goes out of scope, so later lookups in this process do not
  // search it.
  SpriteLibrary::SetBakedFolder({});
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("baked_broken"), std::string::npos) << warnings[0];
}

TEST(BakedSprite, SaveBakedWritesEverySpriteAsTheLibraryPaintsIt) {
  test::ScratchFolder dir;
  ASSERT_TRUE(SpriteLibrary::Register("baked_saved", [] { return Checkered("baked_saved", 2, 2, 3); }));
  std::string error;
  ASSERT_TRUE(SpriteLibrary::SaveBaked(dir.path(), &error)) << error;
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    (void)entry;
    ++files;
  }
  // The registry is shared by the whole test program, so the expected number is whatever has been
  // registered by now, one file for each sprite, and not a fixed figure.
  EXPECT_EQ(files, SpriteLibrary::count());
  const std::optional<Sprite> saved =
      Sprite::Load("baked_saved", dir / (std::string("baked_saved") + SpriteLibrary::kBakedSuffix), &error);
  ASSERT_TRUE(saved) << error;
  EXPECT_EQ(saved->pixels(), SpriteLibrary::Find("baked_saved")->pixels());
  // The target folder has to exist already; a missing one makes the save fail.
  EXPECT_FALSE(SpriteLibrary::SaveBaked(dir / "no-such-folder", &error));
}

// ---- the font's atlas ------------------------------------------------------------------

void ExpectSameGlyphs(const Font& inA, const Font& inB) {
  ASSERT_EQ(inA.atlasWidth(), inB.atlasWidth());
  ASSERT_EQ(inA.atlasHeight(), inB.atlasHeight());
  // Compared inside EXPECT_TRUE so that a mismatch does not print the atlas bytes.
  EXPECT_TRUE(inA.atlas() == inB.atlas()) << "the atlas, byte for byte";
  for (uint32_t cp = 0x20; cp <= 0xff; ++cp) {
    const Font::Glyph& a = inA.GlyphFor(cp);
    const Font::Glyph& b = inB.GlyphFor(cp);
    // Laid out as an array so that a failure can name the field by index: 0 to 3 are the corners,
    // 4 to 7 the u and v values, 8 the advance. The comparison is exact, so saved metrics must
    // come back without any rounding.
    const float fa[] = {a.x0, a.y0, a.x1, a.y1, a.u0, a.v0, a.u1, a.v1, a.advance};
    const float fb[] = {b.x0, b.y0, b.x1, b.y1, b.u0, b.v0, b.u1, b.v1, b.advance};
    for (size_t k = 0; k < std::size(fa); ++k) ASSERT_EQ(fa[k], fb[k]) << "glyph " << cp << " field " << k;
  }
  EXPECT_EQ(inA.ascent(), inB.ascent());
  EXPECT_EQ(inA.descent(), inB.descent());
  EXPECT_EQ(inA.Kerning('A', 'V'), inB.Kerning('A', 'V'));
  // The text has a line break and repeated A-V pairs, so the measured width depends on line
  // handling as well as on the advances.
  EXPECT_EQ(inA.MeasureWidth("Level 12\nAVAVA", 40), inB.MeasureWidth("Level 12\nAVAVA", 40));
}

TEST(BakedFont, AnAtlasLoadedFromItsFileIsTheRasterisedOne) {
  test::ScratchFolder dir;
  Font rasterised;
  ASSERT_TRUE(rasterised.Load(RUNSTACK_FONT_PATH));
  std::string error;
  ASSERT_TRUE(rasterised.SaveAtlas(dir / "font.atlas", &error)) << error;
  Font baked;
  const std::vector<std::string> warnings = WarningsOf([&] {
    // Load succeeds whether or not the atlas is accepted, so the lack of warnings is what shows
    // the file was used. The size 64 must equal the default used for the rasterised font, or the
    // two could not match.
    ASSERT_TRUE(baked.Load(RUNSTACK_FONT_PATH, 64.0f, dir / "font.atlas"));
  });
  EXPECT_TRUE(warnings.empty()) << warnings.front();
  ExpectSameGlyphs(baked, rasterised);
  // Let go and asked for again, it is rasterised from the font file: the same pixels.
  const std::vector<uint8_t> before = baked.atlas();
  // The pixels were copied first, because the font's own atlas is let go here and built anew by
  // the next call to atlas().
  baked.ReleaseAtlas();
  EXPECT_EQ(baked.atlas(), before);
  EXPECT_FALSE(Font().SaveAtlas(dir / "none.atlas", &error)) << "no font loaded";
}

// An atlas that does not belong to the font file, or is no atlas, is said in a warning and
// the glyphs are rasterised: the font comes out as if there had been no file.
TEST(BakedFont, AnAtlasThatDoesNotFitTheFontIsRefusedAndTheGlyphsRasterised) {
  const std::string other = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  test::ScratchFolder dir;
  Font rasterised;
  ASSERT_TRUE(rasterised.Load(RUNSTACK_FONT_PATH));
  std::string error;
  ASSERT_TRUE(rasterised.SaveAtlas(dir / "good.atlas", &error)) << error;
  const std::string good = ReadBytes(dir / "good.atlas");
  Font half;
  // The same font file at half the size: its atlas is sound in itself and can be refused only for
  // the size it was made at.
  ASSERT_TRUE(half.Load(RUNSTACK_FONT_PATH, 32.0f));
  ASSERT_TRUE(half.SaveAtlas(dir / "half.atlas", &error)) << error;
  std::string wrongSize = good;
  // One byte changes and the file keeps its length, so the width in the header no longer agrees
  // with the pixels that follow.
  wrongSize[28] = 0x7f;  // the width field
  const struct {
    const char* what;
    std::string file;  // its bytes, or empty: the file is left missing
    const char* reason;
  } kCases[] = {
      {"missing", "", "no baked atlas"},
      {"no atlas", "not an atlas at all, but long enough to have a header", "RSATLAS1"},
      {"cut short", good.substr(0, good.size() / 2), "wrong length"},
      {"another size", ReadBytes(dir / "half.atlas"), "another size"},
      {"a bad width", wrongSize, "length"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    // Each case has a path of its own, so the missing one cannot pick up a file written by another
    // case.
    const std::string path = dir / (std::string(c.what) + ".atlas");
    if (!std::string(c.file).empty()) WriteBytes(path, c.file);
    Font f;
    const std::vector<std::string> warnings = WarningsOf([&] { ASSERT_TRUE(f.Load(RUNSTACK_FONT_PATH, 64.0f, path)); });
    // Exactly one warning: a refused atlas is reported once and rasterising adds none.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(c.reason), std::string::npos) << warnings[0];
    ExpectSameGlyphs(f, rasterised);
  }
  // This font may not be installed on the machine, in which case the last check is skipped.
  if (std::filesystem::exists(other)) {
    Font f;
    const std::vector<std::string> warnings =
        WarningsOf([&] { ASSERT_TRUE(f.Load(other, 64.0f, dir / "good.atlas")); });
    ASSERT_EQ(warnings.size(), 1u);
    // The atlas is whole and of the right size, so only its tie to the font file it was made from
    // can rule it out.
    EXPECT_NE(warnings[0].find("another font file"), std::string::npos) << warnings[0];
    Font plain;
    ASSERT_TRUE(plain.Load(other));
    ExpectSameGlyphs(f, plain);
  }
}

}  // namespace
}  // namespace rs
