// The level progress bar of the win screen: a picture filling by fifths per level won.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/render/SpriteLibrary.h"
#include "ui/UiSceneFixture.h"

namespace rs {
namespace {

// The shared scene is used as it is; the tests set the level on the UI directly or win their way
// up to it.
class UiProgress : public test::UiScene {};

TEST_F(UiProgress, FillsByFifthsWithAPicturePairPerFiveLevels) {
  Build();
  ASSERT_EQ(ui->listFilledSpriteEmpty.size(), 3u);
  const struct {
    int level, pair, fifths;
  } cases[] = {{1, 0, 1}, {4, 0, 4}, {5, 0, 5}, {6, 1, 1}, {10, 1, 5}, {11, 2, 1}, {23, 2, 3}, {40, 2, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    ui->level = c.level;
    ui->FilledImageAnimation();
    EXPECT_TRUE(Shown(ui->objFilledAnimation));
    // Read before any time passes, while the previous row has left the bar partly or wholly
    // filled.
    EXPECT_FLOAT_EQ(At(ui->imgFilledFull).fillAmount, 0.0f);  // every win replays from empty
    EXPECT_EQ(ui->_calculatedImageIndex, c.pair);
    EXPECT_EQ(ui->_calculatedImageFilledIndex, c.fifths);
    EXPECT_EQ(At(ui->imgFilledEmpty).sprite, ui->listFilledSpriteEmpty[static_cast<size_t>(c.pair)]);
    EXPECT_EQ(At(ui->imgFilledFull).sprite, ui->listFilledSpriteFull[static_cast<size_t>(c.pair)]);
    Seconds(1.1f);
    EXPECT_NEAR(At(ui->imgFilledFull).fillAmount, 0.2f * static_cast<float>(c.fifths), 1e-5f);
    EXPECT_EQ(TextOf(ui->textFilledImagePercent), std::to_string(c.fifths * 20) + "%");
    EXPECT_EQ(ui->_calculatedImageFilledText, c.fifths * 20);
    EXPECT_FLOAT_EQ(O(ui->textFilledImagePercent).transform().localScale().x, 1.0f);
  }
}

TEST_F(UiProgress, EveryFifthWinFillsTheWholePicture) {
  Build();
  // Eleven wins in one scene cross both picture changes: win 6 starts the second pair and win 11
  // the third.
  for (int win = 1; win <= 11; ++win) {
    SCOPED_TRACE(win);
    WinToReward(50);
    Seconds(1.2f);
    // A plain remainder would give 0 on wins 5 and 10, where the picture has to be full.
    const int fifths = win % 5 == 0 ? 5 : win % 5;
    EXPECT_NEAR(At(ui->imgFilledFull).fillAmount, 0.2f * static_cast<float>(fifths), 1e-5f);
    EXPECT_EQ(At(ui->imgFilledFull).sprite, SpriteLibrary::Ref("progress_full_" + std::to_string(std::min(2, (win - 1) / 5))));
    ASSERT_TRUE(At(ui->btnLoadLevel).Press());
    Seconds(0.8f);
    ASSERT_EQ(state(), 0);
    EXPECT_FALSE(Shown(ui->objFilledAnimation));  // hidden at every load
  }
}

TEST_F(UiProgress, NothingShowsWhenTheBarIsOffOrItsListsDoNotPair) {
  // The three cases are the switch turned off, lists of unequal length, and lists that are equal
  // but empty.
  const std::function<void(UIManager&)> tunes[] = {
      [](UIManager& u) { u.isActiveFilledAnimationUI = false; },
      [](UIManager& u) { u.listFilledSpriteFull.pop_back(); },
      [](UIManager& u) {
        u.listFilledSpriteFull.clear();
        u.listFilledSpriteEmpty.clear();
      },
  };
  for (size_t i = 0; i < std::size(tunes); ++i) {
    SCOPED_TRACE(i);
    // The old engine is torn down before Build makes the next one, so nothing carries over between
    // cases.
    engine.reset();
    Build({}, tunes[i]);
    WinToReward(50);
    Seconds(1.2f);
    EXPECT_FALSE(Shown(ui->objFilledAnimation));
  }
}

TEST_F(UiProgress, ASavedLevelBelowOneKeepsTheFirstPair) {
  Build();
  ui->level = -7;  // never written by the game; the store is outside input
  ui->FilledImageAnimation();
  // By the usual arithmetic (-7 - 1) / 5 is -1, which would index before the start of the list, so
  // the index has to be held at 0.
  EXPECT_EQ(ui->_calculatedImageIndex, 0);
  Seconds(1.1f);
  EXPECT_EQ(At(ui->imgFilledEmpty).sprite, ui->listFilledSpriteEmpty[0]);
}

}  // namespace
}  // namespace rs
