// Coins: the counter's count-up, the coins that fly from a pickup to the counter, and the
// reward burst.
#include <gtest/gtest.h>

#include "platform/time/Sequences.h"
#include "ui/UiSceneFixture.h"

namespace rs {
namespace {

class UiCoins : public test::UiScene {
 protected:
  GameObject* base() const { return ui->imgCoinBase.get(); }
  bool Landed(GameObject* inCoin) const {
    return glm::length(inCoin->transform().position() - base()->transform().position()) < 0.01f;
  }
};

TEST_F(UiCoins, PickupDuringPlaySavesCountsAndSendsOneCoin) {
  Build({{"coin", 10}});
  Call("UIManager.GameStart");
  GameObject* front = Obj(ui->imgCoinInGameRandom.front());
  bus->JustGainCoin(5, Vec3(200, 300, 0));
  EXPECT_EQ(Saved("coin"), 15);
  EXPECT_EQ(ui->coin, 10);  // the field keeps the total from before the gain
  EXPECT_EQ(ui->imgCoinOBJ.get(), front);
  EXPECT_EQ(Obj(ui->imgCoinInGameRandom.back()), front);  // launched: moved to the end
  EXPECT_EQ(front->transform().position(), Vec3(200, 300, 0));  // the screen point
  EXPECT_FLOAT_EQ(ui->imgCoinWaitTime, 0.1f);
  Seconds(0.5f);
  EXPECT_EQ(TextOf(ui->textCoin), "15");
  EXPECT_FALSE(Landed(front));
  Seconds(0.55f);
  EXPECT_TRUE(Landed(front));
  EXPECT_FLOAT_EQ(ui->imgCoinWaitTime, 0.0f);
}

TEST_F(UiCoins, TheBalanceStaysWithinNothingAndTheLargestCount) {
  struct Case {
    const char* name;
    int saved;
    int gain;
    int balance;
  };
  const Case cases[] = {
      {"a loss larger than the balance", 10, -2147483647 - 1, 0},
      {"a gain past the largest count", 2147483600, 2147483647, 2147483647},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Build({{"coin", c.saved}});
    bus->JustGainCoin(c.gain, Vec3(0.0f));
    EXPECT_EQ(Saved("coin"), c.balance);
    if (c.gain < 0) {
      EXPECT_EQ(TextOf(ui->textCoin), "0");
    }
    EndEngine();
  }
}

TEST_F(UiCoins, GainWhileTheGameIsInactiveCountsButSendsNoCoin) {
  Build({{"coin", 10}});
  bus->JustGainCoin(5, Vec3(200, 300, 0));
  EXPECT_EQ(Saved("coin"), 15);
  EXPECT_EQ(ui->imgCoinOBJ.get(), nullptr);
  for (const Ref<Image>& c : ui->imgCoinInGameRandom) EXPECT_FALSE(Tweens::Get().IsTweening(Obj(c)));
  Seconds(0.2f);
  EXPECT_EQ(TextOf(ui->textCoin), "15");
}

TEST_F(UiCoins, GainsInQuickSuccessionAreAllSavedAndTheirFlightsStaggered) {
  Build();
  Call("UIManager.GameStart");
  std::vector<GameObject*> sent;
  for (int i = 0; i < 3; ++i) {
    sent.push_back(Obj(ui->imgCoinInGameRandom.front()));
    bus->JustGainCoin(5, Vec3(100.0f * static_cast<float>(i + 1), 200, 0));
  }
  EXPECT_EQ(Saved("coin"), 15);
  EXPECT_NEAR(ui->imgCoinWaitTime, 0.3f, 1e-6f);
  // Each later flight starts 0.1 s later (1 s each): at 1.05 s only the first has landed.
  Seconds(1.05f);
  EXPECT_TRUE(Landed(sent[0]));
  EXPECT_FALSE(Landed(sent[1]));
  EXPECT_FALSE(Landed(sent[2]));
  Seconds(0.3f);
  EXPECT_TRUE(Landed(sent[1]));
  EXPECT_TRUE(Landed(sent[2]));
  // Two count-ups overlapped; the label ends on the saved total.
  EXPECT_EQ(TextOf(ui->textCoin), "15");
}

TEST_F(UiCoins, BusyFrontImageSkipsTheFlightButNotTheCoins) {
  Build({}, [](UIManager& u) { u.imgCoinInGameRandom.resize(1); });
  Call("UIManager.GameStart");
  bus->JustGainCoin(5, Vec3(100, 100, 0));
  bus->JustGainCoin(5, Vec3(300, 300, 0));
  EXPECT_EQ(Saved("coin"), 10);
  EXPECT_FLOAT_EQ(ui->imgCoinWaitTime, 0.1f);  // the second gain launched nothing
  EXPECT_EQ(O(ui->imgCoinInGameRandom[0]).transform().position(), Vec3(100, 100, 0));
  Seconds(0.5f);
  EXPECT_EQ(TextOf(ui->textCoin), "10");
}

TEST_F(UiCoins, CountUpEndsOnItsEndValue) {
  Build();
  const struct {
    int first, end;
    const char* shown;
  } cases[] = {
      {0, 50, "50"},  // several steps per frame
      {7, 8, "8"},
      {7, 7, "7"},    // nothing to count: no stray extra step
      {10, 3, "3"},   // a drop shows at once instead of looping without end
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    ui->CoinTextFullAnimation(c.first, c.end);
    Seconds(0.5f);
    EXPECT_EQ(TextOf(ui->textCoin), c.shown);
    EXPECT_FLOAT_EQ(O(ui->textCoin).transform().localScale().x, 1.0f);
    EXPECT_FALSE(Tweens::Get().IsTweening(Obj(ui->textCoin)));
  }
}

TEST_F(UiCoins, BurstOverNoImagesShowsTheGroupAndEndsWithoutPulsing) {
  Build({}, [](UIManager& u) { u.imgCoinRandom.clear(); });
  StartSequence(ui, ui->CoinImageAnimation(0));
  EXPECT_TRUE(Shown(ui->objCoinRandom));
  EXPECT_EQ(Sequences::Get().RunningCount(ui), 1u);
  Seconds(0.6f);
  EXPECT_EQ(Sequences::Get().RunningCount(ui), 0u);
  EXPECT_FALSE(Tweens::Get().IsTweening(Obj(ui->btnCollect)));
}

TEST_F(UiCoins, SecondBurstRescattersCoinsInFlightAndUsesTheCurrentFlightTime) {
  Build();
  StartSequence(ui, ui->CoinImageAnimation(0));
  Seconds(0.7f);  // all coins in flight now
  const float t = ui->_coinImageAnimationTime;
  ASSERT_NEAR(t, 0.5f + 0.3f * 10.0f, 1e-4f);
  StartSequence(ui, ui->CoinImageAnimation(0));
  for (const Ref<Image>& c : ui->imgCoinRandom) {
    GameObject& o = O(c);
    EXPECT_EQ(o.transform().localScale(), Vec3(0.0f));
    const Vec3 p = o.transform().localPosition();
    EXPECT_TRUE(p.x >= -200 && p.x < 200 && p.y >= -200 && p.y < 200);
  }
  // 0.5 s later the coins leave again; the first one now takes t seconds.
  Seconds(0.5f + t - 0.1f);
  EXPECT_FALSE(Landed(Obj(ui->imgCoinRandom[0])));
  Seconds(0.2f);
  EXPECT_TRUE(Landed(Obj(ui->imgCoinRandom[0])));
}

}  // namespace
}  // namespace rs
