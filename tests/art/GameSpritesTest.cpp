// The game's sprites: every name painted, antialiased edges, the multiplier scale and the
// progress pairs that must line up.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "art/GameSprites.h"
#include "platform/render/SpriteLibrary.h"

namespace rs {
namespace {

// Reads the registered sprites back from the library and judges them by their pixels. Register()
// runs before each test, so a lookup by name works in whichever order the tests run. The first
// test covers the library as a whole; the others sample alpha and colour at chosen points of
// single pictures, or compare two pictures pixel by pixel. The samples are fixed coordinates, so a
// picture drawn at another size or place needs new ones.
class GameSpritesTest : public ::testing::Test {
 protected:
  void SetUp() override { GameSprites::Register(); }
};

TEST_F(GameSpritesTest, EveryNamedSpriteExistsWithItsPixels) {
  const char* names[] = {"coin", "gear", "sound_on", "sound_off", "vibrate_on", "vibrate_off", "button_round",
                         "button_wide", "panel", "arrow", "slider", "progress_empty_0", "progress_full_0",
                         "progress_empty_1", "progress_full_1", "progress_empty_2", "progress_full_2",
                         "reward_bg_left", "reward_bg_right", "hand", "swipe", "market", "star", "circle", "white"};
  for (const char* n : names) {
    SCOPED_TRACE(n);
    const Sprite* s = SpriteLibrary::Find(n);
    // Fatal, because the next lines dereference s; the names after a missing one are then not
    // checked.
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->name(), n);
    EXPECT_GT(s->width(), 0);
    EXPECT_GT(s->height(), 0);
    EXPECT_EQ(s->pixels().size(), static_cast<size_t>(s->width() * s->height() * 4));
    int opaque = 0;
    // Alpha is the fourth value of each pixel, hence the start at 3 and the step of 4.
    for (size_t i = 3; i < s->pixels().size(); i += 4) opaque += s->pixels()[i] > 200;
    EXPECT_GT(opaque, 0) << "draws something";
  }
  EXPECT_EQ(SpriteLibrary::Find("nope"), nullptr);
  std::set<std::string> seen;
  size_t visits = 0;
  SpriteLibrary::ForEach([&](const Sprite& s) {
    ++visits;
    seen.insert(s.name());
    EXPECT_EQ(SpriteLibrary::Find(s.name()), &s);  // one picture per name, kept for the run
  });
  EXPECT_EQ(visits, SpriteLibrary::count());
  // A set drops repeats, so equal sizes mean that no name was visited twice.
  EXPECT_EQ(seen.size(), visits);
  for (const char* n : names) EXPECT_EQ(seen.count(n), 1u) << n;
}

TEST_F(GameSpritesTest, EdgesAreAntialiasedAndShapesWhereExpected) {
  const Sprite& white = *SpriteLibrary::Find("white");
  EXPECT_EQ(white.size(), Vec2(1, 1));
  EXPECT_EQ(white.PixelAt(0, 0), Color(1, 1, 1, 1));

  const Sprite& circle = *SpriteLibrary::Find("circle");
  EXPECT_EQ(circle.PixelAt(64, 64).a, 1.0f);
  EXPECT_EQ(circle.PixelAt(2, 2).a, 0.0f);
  int partial = 0;  // pixels on the rim, neither empty nor full
  for (int y = 0; y < circle.height(); ++y) {
    for (int x = 0; x < circle.width(); ++x) {
      const float a = circle.PixelAt(x, y).a;
      // The comparison adds 1 or 0. A hard-edged circle would leave the sum at 0.
      partial += a > 0.05f && a < 0.95f;
    }
  }
  EXPECT_GT(partial, 100);

  const Color gold = SpriteLibrary::Find("coin")->PixelAt(30, 64);
  EXPECT_GT(gold.r, gold.b + 0.3f);
  EXPECT_EQ(gold.a, 1.0f);
}

// The scale behind the multiplier arrow shows the table it pays out: 5 within 5 degrees
// of straight up, 3 to 17 degrees, 2 to 25 degrees, on either side.
TEST_F(GameSpritesTest, SliderBandsMatchTheMultiplierTable) {
  const Sprite& slider = *SpriteLibrary::Find("slider");
  // Half way between the two radii, so rounding to whole pixels cannot push a sample off the ring.
  const float radius = (GameSprites::kSliderInnerRadius + GameSprites::kSliderOuterRadius) * 0.5f;
  // Angles count from straight up, positive to the right, about a centre at x = 128 on the bottom
  // edge. Rows count from the top, so the height above the bottom is flipped: 0 degrees reads
  // column 128.
  auto at = [&](float inDegrees) {
    const float a = inDegrees * 3.14159265f / 180.0f;
    const int x = static_cast<int>(std::floor(128.0f + radius * std::sin(a)));
    const int yUp = static_cast<int>(std::floor(radius * std::cos(a)));
    return slider.PixelAt(x, slider.height() - 1 - yUp);
  };
  enum Band { Green, Yellow, Orange, None };
  auto band = [](const Color& c) {
    if (c.a < 0.5f) return None;
    if (c.g > 0.7f && c.r < 0.5f) return Green;
    // Green values from 0.65 to 0.75 match neither yellow nor orange, so a doubtful colour gives
    // None and fails its case.
    if (c.r > 0.9f && c.g > 0.75f) return Yellow;
    if (c.r > 0.9f && c.g < 0.65f) return Orange;
    return None;
  };
  struct Case {
    float degrees;
    Band expected;
  };
  const Case cases[] = {{0, Green},    {3, Green},   {-3, Green},   {8, Yellow},  {-8, Yellow}, {14, Yellow},
                        {-14, Yellow}, {20, Orange}, {-20, Orange}, {23, Orange}, {29, None},   {-29, None}};
  for (const Case& c : cases) {
    EXPECT_EQ(band(at(c.degrees)), c.expected) << c.degrees << " degrees";
  }
}

TEST_F(GameSpritesTest, ProgressPairsShareTheirSilhouette) {
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const Sprite& empty = *SpriteLibrary::Find("progress_empty_" + std::to_string(i));
    const Sprite& full = *SpriteLibrary::Find("progress_full_" + std::to_string(i));
    ASSERT_EQ(empty.size(), full.size());
    int differ = 0, inside = 0;
    for (int y = 0; y < full.height(); ++y) {
      for (int x = 0; x < full.width(); ++x) {
        const bool e = empty.PixelAt(x, y).a > 0.25f, f = full.PixelAt(x, y).a > 0.25f;
        differ += e != f;
        inside += f;
      }
    }
    // Keeps two blank pictures, which would agree everywhere, from passing.
    EXPECT_GT(inside, 5000);
    // Integer division: 6000 pixels inside allow at most 119 to differ.
    EXPECT_LT(differ, inside / 50);  // only antialiased rims may disagree
  }
}

}  // namespace
}  // namespace rs
