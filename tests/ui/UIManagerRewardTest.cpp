// The end-of-level screens: what a win and a loss save at once, the reward panel, the
// multiplier arrow and what collect pays.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "ui/UiSceneFixture.h"

namespace rs {
namespace {

class UiReward : public test::UiScene {
 protected:
  // The arrow is looked up on every call and not kept, since a test that builds several scenes
  // would otherwise hold a pointer into a destroyed one.
  GameObject* arrow() const { return ui->objMarginArrow.get(); }
};

// The bands mirror around zero: up to 5 degrees pays 5, between 5 and 17 pays 3, between 17 and 30
// pays 2. An angle exactly on a border pays 5, so 17 and its mirror 343 both give 5, as does
// everything from 30 to 325.
TEST(UiMultiplier, TableOverTheArrowAngle) {
  const struct {
    float angle;
    int multiplier;
  } cases[] = {
      {0.0f, 5},    {4.9f, 5},    {5.0f, 5},    {5.1f, 3},    {10.0f, 3},   {16.9f, 3},  {17.0f, 5},
      {17.1f, 2},   {20.0f, 2},   {25.0f, 2},   {29.9f, 2},   {30.0f, 5},   {180.0f, 5}, {325.0f, 5},
      {325.1f, 2},  {335.0f, 2},  {342.9f, 2},  {343.0f, 5},  {343.1f, 3},  {350.0f, 3}, {354.9f, 3},
      {355.0f, 5},  {359.9f, 5},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UIManager::MarginCalculate(c.angle), c.multiplier) << "at " << c.angle << " degrees";
  }
}

TEST_F(UiReward, WinSavesAtOnceAndThePanelPopsWithTheBaseReward) {
  Build({{"coin", 100}, {"level", 2}});
  Call("UIManager.GameStart");
  bus->GameWin(50);
  EXPECT_EQ(Saved("level"), 3);
  EXPECT_EQ(Saved("coin"), 150);
  EXPECT_EQ(ui->coin, 100);  // the field keeps the old total until the pop
  // This is a fixed caption for the wait. Once the arrow swings, the caption shows the amount
  // itself.
  EXPECT_EQ(TextOf(ui->textCollect), "3x");
  EXPECT_EQ(TextOf(ui->textLoadLevel), "No, thanks...");
  EXPECT_FALSE(ui->collectOffered());
  // The screens wait for a real-time second: nothing moves before that.
  Seconds(0.9f);
  EXPECT_FALSE(Shown(ui->panelRewardsBackground));

  ASSERT_TRUE(RunUntil([this] { return ui->collectOffered(); }));
  // From the pop on, the field holds the base reward instead of the balance. It is the amount that
  // collect multiplies.
  EXPECT_EQ(ui->coin, 50);
  EXPECT_TRUE(Shown(ui->panelWin));
  EXPECT_FLOAT_EQ(LocalPos(ui->panelWin).y, 0.0f);
  EXPECT_FALSE(Shown(ui->imgLevel));
  EXPECT_TRUE(Shown(ui->imgRewardBG[0]));
  EXPECT_TRUE(Shown(ui->imgRewardBG[1]));
  EXPECT_FALSE(Shown(ui->imgRewardBG[2]));
  EXPECT_FLOAT_EQ(LocalPos(ui->imgRewardBG[0]).x, 0.0f);
  EXPECT_FLOAT_EQ(LocalPos(ui->imgRewardBG[1]).x, 0.0f);
  const auto& messages = ui->textWinArray;
  // The message may be any entry of the array, so the test asks only that it is one of them.
  EXPECT_NE(std::find(messages.begin(), messages.end(), TextOf(ui->textWin)), messages.end());
  // Counter counts the base reward in; the burst shows; the panel grows to full size.
  Seconds(1.5f);
  EXPECT_EQ(TextOf(ui->textCoin), "150");
  EXPECT_TRUE(Shown(ui->objCoinRandom));
  EXPECT_NEAR(O(ui->panelRewards).transform().localScale().x, 1.0f, 1e-4f);
  EXPECT_FLOAT_EQ(LocalPos(ui->panelGame).y, 0.0f);
}

TEST_F(UiReward, CaptionFollowsTheSwingingArrowEveryFrame) {
  Build();
  WinToReward(40);
  ASSERT_TRUE(ui->_calculator);
  EXPECT_TRUE(Shown(ui->imgMarginSlider));
  EXPECT_TRUE(Shown(ui->objMarginArrow));
  bool sawFive = false, sawTwo = false;
  for (int i = 0; i < 120; ++i) {
    Frames(1);
    // The angle is read in the range 0 to 360, so a swing of 25 degrees to either side appears as
    // at most 25 or at least 335. The extra 0.001 absorbs rounding.
    const float z = ui->ArrowAngle();
    EXPECT_TRUE(z <= 25.001f || z >= 334.999f) << z;
    // The caption was written in this frame's update, before the tween moved the arrow on.
    const int m = UIManager::MarginCalculate(ui->_eulerX);
    EXPECT_EQ(TextOf(ui->textCollect), std::to_string(m * 40));
    sawFive |= m == 5;
    sawTwo |= m == 2;
  }
  // An arrow that stood still would pass every check in the loop. Seeing both 5 and 2 shows that
  // it crosses the middle and reaches the outer bands.
  EXPECT_TRUE(sawFive);
  EXPECT_TRUE(sawTwo);
}

TEST_F(UiReward, CollectPaysTheMultiplierOfWhereTheArrowStands) {
  const struct {
    float angle;
    int multiplier;
  } cases[] = {{0.0f, 5},  {10.0f, 3},  {20.0f, 2},  {350.0f, 3}, {17.0f, 5},
               {5.0f, 5},  {355.0f, 5}, {343.0f, 5}, {-17.0f, 5}, {-25.0f, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.angle);
    // Collect pays once per level, so each row gets a new engine with the balance back at 10.
    engine.reset();
    Build({{"coin", 10}});
    WinToReward(50);
    ASSERT_EQ(Saved("coin"), 60);
    // No frame may run between placing the arrow and the press, because the swing would move it
    // on. At 10 degrees the payment is 3 * 50, which takes 60 to 210.
    arrow()->transform().SetLocalEulerAngles(Vec3(0, 0, c.angle));
    ASSERT_TRUE(At(ui->btnCollect).Press());
    EXPECT_EQ(Saved("coin"), 60 + c.multiplier * 50);
    EXPECT_EQ(TextOf(ui->textLoadLevel), "Let's go!");
    EXPECT_FALSE(At(ui->btnCollect).enabled());
    EXPECT_FALSE(ui->_calculator);
    // The arrow stops where it stood.
    EXPECT_FALSE(Tweens::Get().IsTweening(arrow()));
    Frames(3);
    // Negative rows are compared after wrapping: -17 is read back as 343, the border that pays 5.
    EXPECT_NEAR(ui->ArrowAngle(), WrapDegrees360(c.angle), 1e-3f);
    // The bonus counts up on the counter to the saved total.
    Seconds(2.0f);
    EXPECT_EQ(TextOf(ui->textCoin), std::to_string(60 + c.multiplier * 50));
  }
}

TEST_F(UiReward, WithoutTheArrowCollectShowsThreeTimesAndPaysTwice) {
  Build({}, [](UIManager& u) { u.isActiveMarginArrowUI = false; });
  WinToReward(50);
  Seconds(0.5f);
  EXPECT_EQ(TextOf(ui->textCollect), "3x");
  EXPECT_FALSE(Shown(ui->imgMarginSlider));
  Call("UIManager.CollectMargin");
  // The caption counts the base reward that the win has already saved. Collect adds two more
  // shares, and 50 + 100 is three times 50.
  EXPECT_EQ(Saved("coin"), 50 + 2 * 50);
}

// Leaving needs no payment of its own, since the win has already saved 7 + 50.
TEST_F(UiReward, NoThanksKeepsExactlyTheBaseReward) {
  Build({{"coin", 7}});
  WinToReward(50);
  ASSERT_TRUE(At(ui->btnLoadLevel).Press());
  Seconds(0.8f);
  ASSERT_EQ(state(), 0);
  EXPECT_EQ(Saved("coin"), 57);
  EXPECT_EQ(Saved("level"), 1);
  EXPECT_EQ(TextOf(ui->textCoin), "57");
  EXPECT_EQ(TextOf(ui->textLevel), "Level 2");
}

TEST_F(UiReward, CollectPaysOnceOnly) {
  Build();
  WinToReward(50);
  arrow()->transform().SetLocalEulerAngles(Vec3(0, 0, 0));
  ASSERT_TRUE(At(ui->btnCollect).Press());
  ASSERT_EQ(Saved("coin"), 50 + 250);
  EXPECT_FALSE(At(ui->btnCollect).Press());
  Call("UIManager.CollectMargin");  // a scripted second press is refused too
  EXPECT_EQ(Saved("coin"), 300);
}

// Collect is tried once too early and once in time. The early call must also leave the later one
// usable, which then adds 3 * 50 for an arrow at 10 degrees.
TEST_F(UiReward, CollectBeforeThePanelHoldsTheBaseRewardPaysNothing) {
  Build({{"coin", 100}});
  Call("UIManager.GameStart");
  bus->GameWin(50);
  // During the wait `coin` still holds the whole balance: paying now would multiply it.
  Call("UIManager.CollectMargin");
  EXPECT_EQ(Saved("coin"), 150);
  ASSERT_TRUE(RunUntil([this] { return ui->collectOffered(); }));
  arrow()->transform().SetLocalEulerAngles(Vec3(0, 0, 10));
  Call("UIManager.CollectMargin");
  EXPECT_EQ(Saved("coin"), 150 + 3 * 50);
}

TEST_F(UiReward, PayingLossRunsTheFullScreenAndKeepsTheLevel) {
  Build({{"coin", 30}, {"level", 2}});
  Call("UIManager.GameStart");
  bus->GameLose(50);
  EXPECT_EQ(Saved("coin"), 80);
  EXPECT_EQ(Saved("level"), 2);
  // After a loss the first caption is the plain gain, where a win shows "3x".
  EXPECT_EQ(TextOf(ui->textCollect), "50");
  EXPECT_EQ(TextOf(ui->textLoadLevel), "No, thanks...");
  ASSERT_TRUE(RunUntil([this] { return ui->collectOffered(); }));
  EXPECT_TRUE(Shown(ui->panelLose));
  EXPECT_FALSE(Shown(ui->panelWin));
  EXPECT_FLOAT_EQ(LocalPos(ui->panelLose).y, 0.0f);
  EXPECT_TRUE(Shown(ui->imgRewardBG[2]));
  EXPECT_TRUE(Shown(ui->imgRewardBG[3]));
  EXPECT_FALSE(Shown(ui->imgRewardBG[0]));
  EXPECT_TRUE(Shown(ui->btnLoadLevel));
  EXPECT_FALSE(Shown(ui->objFilledAnimation));  // the progress bar belongs to wins
  EXPECT_EQ(ui->coin, 50);
  arrow()->transform().SetLocalEulerAngles(Vec3(0, 0, 20));
  Call("UIManager.CollectMargin");
  // The arrow at 20 degrees pays 2, so collect takes the balance from 80 to 180. The multiplier
  // works as after a win, but the level stays where it was.
  EXPECT_EQ(Saved("coin"), 80 + 2 * 50);
  EXPECT_EQ(Saved("level"), 2);
}

TEST_F(UiReward, LossWithNothingGainedShowsTheLosePairAndOffersOnlyTheWayOn) {
  Build({{"coin", 30}});
  Call("UIManager.GameStart");
  // The event is raised by name with its argument as text, the way a script does it. A gain of
  // zero selects the short screen without a collect offer.
  ASSERT_TRUE(Call("EventManager.GameLose", {"0"}));
  EXPECT_EQ(Saved("coin"), 30);
  EXPECT_FALSE(Shown(ui->btnCollect));
  EXPECT_TRUE(Shown(ui->panelRewardsBackground));
  // The lose pair is visible while it closes in, with no real-time wait.
  EXPECT_TRUE(Shown(ui->imgRewardBG[2]));
  EXPECT_TRUE(Shown(ui->imgRewardBG[3]));
  EXPECT_EQ(TextOf(ui->textLoadLevel), "Let's go!");
  Seconds(0.6f);
  EXPECT_FLOAT_EQ(LocalPos(ui->imgRewardBG[2]).x, 0.0f);
  EXPECT_TRUE(Shown(ui->panelLose));
  // This makes 1.7 s since the loss. The halves close first, and the panel has to be in place by
  // now.
  Seconds(1.1f);
  EXPECT_FLOAT_EQ(LocalPos(ui->panelLose).y, 0.0f);
  EXPECT_TRUE(Shown(ui->btnLoadLevel));
  // No multiplier to pick: neither the scale nor a lone arrow on the card.
  EXPECT_FALSE(Shown(ui->imgMarginSlider));
  EXPECT_FALSE(Shown(ui->objMarginArrow));
  EXPECT_FALSE(ui->collectOffered());
  // Hiding the button is not enough, because the operation can still be called by name. It has to
  // refuse by itself.
  Call("UIManager.CollectMargin");
  EXPECT_EQ(Saved("coin"), 30);
  ASSERT_TRUE(At(ui->btnLoadLevel).Press());
  Seconds(0.8f);
  EXPECT_EQ(state(), 0);
}

// All three events arrive without a frame between them, so the first must close the level at once.
// A guard that took effect only on the next update would count the win twice.
TEST_F(UiReward, ASecondEndEventInTheSameLevelIsIgnored) {
  Build();
  Call("UIManager.GameStart");
  bus->GameWin(50);
  bus->GameWin(50);
  bus->GameLose(50);
  EXPECT_EQ(Saved("level"), 1);
  EXPECT_EQ(Saved("coin"), 50);
}

// The win would pass the limit by 40 and overflow a signed int. Collect then adds to a balance
// already at the limit, so both additions have to saturate.
TEST_F(UiReward, SavedTotalsNearTheIntLimitSaturate) {
  Build({{"coin", INT_MAX - 10}});
  WinToReward(50);
  EXPECT_EQ(Saved("coin"), INT_MAX);
  Call("UIManager.CollectMargin");
  EXPECT_EQ(Saved("coin"), INT_MAX);
}

TEST_F(UiReward, BurstCoinsFlyToTheCounterAndCollectPulses) {
  Build();
  WinToReward(50);
  GameObject* base = ui->imgCoinBase.get();
  Seconds(0.3f);
  for (const Ref<Image>& c : ui->imgCoinRandom) {
    const Vec3 p = LocalPos(c);
    // The scatter range includes -200 but not 200, on both axes.
    EXPECT_TRUE(p.x >= -200 && p.x < 200 && p.y >= -200 && p.y < 200);
  }
  // The pulse belongs to the arrival of the flights and not to the burst, so it must not run while
  // the coins still lie scattered.
  EXPECT_FALSE(Tweens::Get().IsTweening(Obj(ui->btnCollect)));
  // The flights leave 0.5 s after the burst; coin k takes 0.5 + 0.3 k s.
  Seconds(0.3f);
  EXPECT_TRUE(Tweens::Get().IsTweening(Obj(ui->btnCollect)));
  // The time has grown once for each coin launched. With ten coins it ends at 3.5 s, although the
  // last coin itself flies for only 3.2 s.
  EXPECT_NEAR(ui->_coinImageAnimationTime, 0.5f + 0.3f * static_cast<float>(ui->imgCoinRandom.size()), 1e-4f);
  // The last of ten coins lands about 3.7 s after the burst, and by now some 4.6 s have passed.
  Seconds(4.0f);
  for (const Ref<Image>& c : ui->imgCoinRandom) {
    const Vec3 d = O(c).transform().position() - base->transform().position();
    EXPECT_LT(glm::length(d), 0.01f);
  }
}

}  // namespace
}  // namespace rs
