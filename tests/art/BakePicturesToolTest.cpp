// The pictures the browser build loads instead of painting: tools/bake_pictures run as the
// build runs it, and every file it writes is what the game would paint or rasterise at run
// time, byte for byte.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "art/GameSprites.h"
#include "platform/render/Font.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteLibrary.h"
#include "support/ScratchFolder.h"

namespace rs {
namespace {

// Starts the baking tool through the shell and judges it by its exit status and the files it
// leaves in a scratch folder. One test loads that output back and compares it with sprites and a
// font atlas made in this process; the other expects a nonzero status for bad arguments. The
// argument string reaches the shell as written, which lets the failing runs append a redirection
// of stderr.
int RunTool(const std::string& inArgs) { return std::system((std::string(RUNSTACK_BAKE_PICTURES) + " " + inArgs).c_str()); }

TEST(BakePicturesTool, EveryBakedPictureIsWhatTheGamePaints) {
  test::ScratchFolder dir;
  std::filesystem::create_directories(dir / "pictures");
  // The / binds tighter than +, so each path is joined before the command's three arguments are
  // strung together: picture folder, font, atlas to write.
  ASSERT_EQ(RunTool(dir / "pictures" + " " + RUNSTACK_FONT_PATH + " " + dir / "font.atlas"), 0);

  GameSprites::Register();
  std::set<std::string> baked;
  for (const auto& entry : std::filesystem::directory_iterator(dir / "pictures")) {
    const std::string name = entry.path().stem().string();
    SCOPED_TRACE(name);
    EXPECT_EQ(entry.path().extension().string(), SpriteLibrary::kBakedSuffix);
    std::string error;
    const std::optional<Sprite> file = Sprite::Load(name, entry.path().string(), &error);
    ASSERT_TRUE(file) << error;
    const Sprite* painted = SpriteLibrary::Find(name);
    ASSERT_NE(painted, nullptr) << "a picture of no sprite";
    EXPECT_EQ(file->width(), painted->width());
    EXPECT_EQ(file->height(), painted->height());
    // Compared inside EXPECT_TRUE, so a mismatch doesn't print both pixel buffers.
    EXPECT_TRUE(file->pixels() == painted->pixels()) << "the picture, byte for byte";
    baked.insert(name);
  }
  // The loop above passes on an empty folder; these names make missing pictures fail.
  for (const char* name : {"white", "circle", "coin", "panel", "reward_bg_left", "progress_full_2", "hand", "swipe"}) {
    EXPECT_TRUE(baked.contains(name)) << name;
  }

  Font rasterised, loaded;
  ASSERT_TRUE(rasterised.Load(RUNSTACK_FONT_PATH));
  ASSERT_TRUE(loaded.Load(RUNSTACK_FONT_PATH, 64.0f, dir / "font.atlas"));
  ASSERT_EQ(loaded.atlasWidth(), rasterised.atlasWidth());
  ASSERT_EQ(loaded.atlasHeight(), rasterised.atlasHeight());
  EXPECT_TRUE(loaded.atlas() == rasterised.atlas()) << "the atlas, byte for byte";
  // Matching pixels don't prove matching metrics, so sample glyphs are compared too: space, A, g,
  // $, é and ÿ.
  for (uint32_t cp : {0x20u, 0x41u, 0x67u, 0x24u, 0xe9u, 0xffu}) {
    EXPECT_EQ(loaded.GlyphFor(cp).u0, rasterised.GlyphFor(cp).u0) << cp;
    EXPECT_EQ(loaded.GlyphFor(cp).y0, rasterised.GlyphFor(cp).y0) << cp;
    EXPECT_EQ(loaded.GlyphFor(cp).advance, rasterised.GlyphFor(cp).advance) << cp;
  }
}

TEST(BakePicturesTool, FailsLoudlyWithoutItsFolderOrFont) {
  test::ScratchFolder dir;
  EXPECT_NE(RunTool(dir / "missing" + " " + RUNSTACK_FONT_PATH + " " + dir / "font.atlas" + " 2>/dev/null"), 0);
  std::filesystem::create_directories(dir / "pictures");
  // The folder exists by now, leaving the font as the only missing input.
  EXPECT_NE(RunTool(dir / "pictures" + " " + dir / "no.ttf" + " " + dir / "font.atlas" + " 2>/dev/null"), 0);
  EXPECT_FALSE(std::filesystem::exists(dir / "font.atlas"));
  EXPECT_NE(RunTool("only-one-argument 2>/dev/null"), 0);
}

}  // namespace
}  // namespace rs
