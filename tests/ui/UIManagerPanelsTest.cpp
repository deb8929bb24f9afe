// The panels through one level: what the first load shows, the start panel's slide-out,
// the reset of every panel on each load, and the next/restart path.
#include <gtest/gtest.h>

#include "platform/ui/Canvas.h"
#include "platform/ui/FeedbackPlayer.h"
#include "ui/UiSceneFixture.h"
#include "ui/DeveloperPanel.h"

namespace rs {
namespace {

// Counts the raises of the two events a press can cause.
struct BusCounter : Component {
  int taps = 0;
  int loads = 0;
  // Creating this component needs a live bus, because the instance is used here without a check.
  // The delegates hold a raw pointer to this object, so OnDisable has to remove the same two.
  void OnEnable() override {
    EventManager::Instance()->SubscribeOnTapToPlay(EventManager::OnTapToPlayDelegate::Of<&BusCounter::Tap>(this));
    EventManager::Instance()->SubscribeOnLoadLevel(EventManager::OnLoadLevelDelegate::Of<&BusCounter::Load>(this));
  }
  void OnDisable() override {
    // The bus can already be gone when the scene is torn down, so the unsubscribe runs only while
    // an instance exists.
    if (EventManager* b = EventManager::Instance()) {
      b->UnsubscribeOnTapToPlay(EventManager::OnTapToPlayDelegate::Of<&BusCounter::Tap>(this));
      b->UnsubscribeOnLoadLevel(EventManager::OnLoadLevelDelegate::Of<&BusCounter::Load>(this));
    }
  }
  void Tap() { ++taps; }
  void Load() { ++loads; }
};

class UiPanels : public test::UiScene {
 protected:
  BusCounter* counter = nullptr;
  // Call this after Build(), which creates the engine and runs the first load. Both counts
  // therefore start at zero after that load and cover only what the test itself causes.
  void AddCounter() { counter = engine->scene().CreateObject("counter")->AddComponent<BusCounter>(); }
};

TEST_F(UiPanels, FirstRunShowsLevelOneNoCoinsAndTheTutorial) {
  Build();
  EXPECT_EQ(TextOf(ui->textLevel), "Level 1");
  EXPECT_EQ(TextOf(ui->textCoin), "0");
  // The field counts levels from zero while the label counts from one, so 0 here and "Level 1"
  // above are the same level.
  EXPECT_EQ(ui->level, 0);
  EXPECT_EQ(ui->coin, 0);
  EXPECT_TRUE(Shown(ui->panelTutorial));
  EXPECT_TRUE(Shown(ui->panelStart));
  EXPECT_TRUE(Shown(ui->panelGame));
  EXPECT_TRUE(Shown(ui->btnStart));
  EXPECT_TRUE(Shown(ui->textStart));
  EXPECT_FALSE(Shown(ui->panelWin));
  EXPECT_FALSE(Shown(ui->panelLose));
  EXPECT_FALSE(Shown(ui->panelRewards));
  EXPECT_FALSE(Shown(ui->panelMarket));
  EXPECT_FALSE(Shown(ui->panelDeveloper));  // off by default, and no load shows it
  // Both switches on, showing their on pictures, and the switch buttons tucked away.
  EXPECT_TRUE(ui->soundState);
  EXPECT_TRUE(ui->vibrateState);
  EXPECT_TRUE(Shown(ui->imgSoundON));
  EXPECT_FALSE(Shown(ui->imgSoundOFF));
  EXPECT_FALSE(Shown(ui->btnSound));
  EXPECT_FALSE(Shown(ui->btnVibrate));
  // The level label pulses once: 1.25 at its peak, back to 1 after a second.
  Seconds(0.5f);
  // The sample falls close to the middle of the one-second pulse. The tolerance leaves room for
  // 1/60 s frames that do not land exactly on the peak.
  EXPECT_NEAR(O(ui->textLevel).transform().localScale().x, 1.25f, 0.02f);
  Seconds(0.6f);
  EXPECT_FLOAT_EQ(O(ui->textLevel).transform().localScale().x, 1.0f);
}

TEST_F(UiPanels, ANegativeSavedLevelOrBalanceShowsAsTheFirstLevelAndNoCoins) {
  // Without a lower limit the label would add one to the stored level and read "Level -2". The
  // balance is held at zero in the same way.
  Build({{"level", -3}, {"coin", -40}});
  EXPECT_EQ(TextOf(ui->textLevel), "Level 1");
  EXPECT_EQ(TextOf(ui->textCoin), "0");
}

TEST_F(UiPanels, ReturningPlayerSeesSavedProgressWithoutTheTutorial) {
  Build({{"level", 4}, {"coin", 120}});
  EXPECT_EQ(TextOf(ui->textLevel), "Level 5");
  EXPECT_EQ(TextOf(ui->textCoin), "120");
  EXPECT_FALSE(Shown(ui->panelTutorial));
}

TEST_F(UiPanels, LoadPutsEveryPanelBackWhateverTheLastLevelLeft) {
  Build();
  WinToReward();
  Call("UIManager.CollectMargin");
  Seconds(1.0f);
  // Mid-screen leftovers: win panel in place, halves closed, coins away from home.
  ASSERT_FLOAT_EQ(LocalPos(ui->panelWin).y, 0.0f);
  // A coin is moved and the market panel is opened by hand, so that the load has something to put
  // back that this level's own course did not disturb.
  O(ui->imgCoinInGameRandom[0]).transform().SetLocalPosition(Vec3(50, 60, 0));
  At(ui->panelMarket).gameObject()->SetActive(true);
  ASSERT_TRUE(Call("UIManager.NextOrRestartLevel"));
  Seconds(0.8f);
  // The fade takes between 0.7 and 0.8 s, so the load has just run and the game waits at the start
  // panel again.
  ASSERT_EQ(state(), 0);

  const float h = static_cast<float>(Canvas::screenHeight());
  const float w = ui->imgRewardBG[0]->PreferredSize().x;
  // A zero width would make the open and closed positions of the halves the same, and the position
  // checks in the loop below would then prove nothing.
  EXPECT_GT(w, 0.0f);
  // The end panels are parked one full screen height above the centre, from where they move to y =
  // 0 when their screen is shown.
  EXPECT_EQ(LocalPos(ui->panelWin), Vec3(0, h, 0));
  EXPECT_EQ(LocalPos(ui->panelLose), Vec3(0, h, 0));
  EXPECT_EQ(LocalPos(ui->panelGame), Vec3(0.0f));
  EXPECT_EQ(LocalPos(ui->panelStart), Vec3(0.0f));
  for (size_t i = 0; i < ui->imgRewardBG.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(Shown(ui->imgRewardBG[i]));
    // The halves come in pairs, 0 and 1 for a win, 2 and 3 for a loss. Even ones open to the left
    // and odd ones to the right, each by its own width.
    EXPECT_EQ(LocalPos(ui->imgRewardBG[i]), Vec3(i % 2 == 0 ? -w : w, 0, 0));
  }
  for (const Ref<Image>& c : ui->imgCoinInGameRandom) EXPECT_EQ(LocalPos(c), Vec3(0.0f));
  EXPECT_FALSE(Shown(ui->panelWin));
  EXPECT_FALSE(Shown(ui->panelRewards));
  EXPECT_FALSE(Shown(ui->panelRewardsBackground));
  EXPECT_FALSE(Shown(ui->panelMarket));
  EXPECT_FALSE(Shown(ui->objCoinRandom));
  EXPECT_FALSE(Shown(ui->imgMarginSlider));
  EXPECT_FALSE(Shown(ui->objFilledAnimation));
  EXPECT_TRUE(Shown(ui->imgLevel));
  EXPECT_TRUE(At(ui->btnCollect).enabled());
  EXPECT_TRUE(At(ui->btnLoadLevel).enabled());
  // A burst adds 0.3 s to this time for each coin it launches. Unless the load put it back to 0.5,
  // the first coin of the next burst would start with the long flight time left by the last one.
  EXPECT_FLOAT_EQ(ui->_coinImageAnimationTime, 0.5f);
  EXPECT_FLOAT_EQ(ui->imgCoinWaitTime, 0.0f);
  // The win stored level 1, counted from zero, and the load reads it back as the second level.
  EXPECT_EQ(TextOf(ui->textLevel), "Level 2");
  EXPECT_FALSE(ui->_calculator);
}

TEST_F(UiPanels, StartPanelSlidesAwayAndIsWholeAgainWhileHidden) {
  Build();
  ASSERT_TRUE(Call("UIManager.GameStart"));
  EXPECT_EQ(state(), 1);
  EXPECT_FALSE(At(ui->panelStart).enabled());  // the background vanishes at once
  EXPECT_TRUE(Shown(ui->panelStart));       // the panel itself slides
  EXPECT_FALSE(Shown(ui->btnStart));
  EXPECT_FALSE(Shown(ui->textStart));
  Seconds(0.15f);
  // This samples the slide partway. The next wait brings the total to 0.27 s, just past its end.
  EXPECT_LT(LocalPos(ui->panelStart).x, -100.0f);
  Seconds(0.12f);  // gone within a quarter second
  EXPECT_FALSE(Shown(ui->panelStart));
  // The position, background, button and caption are restored while the panel is hidden, so
  // showing it again is enough to present it whole.
  EXPECT_EQ(LocalPos(ui->panelStart), Vec3(0.0f));
  EXPECT_TRUE(At(ui->panelStart).enabled());
  EXPECT_TRUE(Shown(ui->btnStart));
  EXPECT_TRUE(Shown(ui->textStart));
}

TEST_F(UiPanels, StartButtonUnderTheFingerStartsTheLevel) {
  Build();
  AddCounter();
  // The start button sits 380 pixels below the centre: screen point (360, 260).
  const Vec3 at = O(ui->btnStart).transform().position();
  // Press and release are fed within one frame, through the pointer path. This checks that the
  // button can really be hit at its place on screen, which a direct Call would bypass.
  engine->onInput = [at](int) {
    Input::FeedPointerDown(Vec2(at.x, at.y));
    Input::FeedPointerUp(Vec2(at.x, at.y));
  };
  Frames(1);
  // The hook would otherwise press again on every further frame.
  engine->onInput = {};
  EXPECT_EQ(counter->taps, 1);
  EXPECT_EQ(state(), 1);
}

// The state reads 0 while the start panel waits, 1 during play and 2 after the win. Only the first
// start, made in state 0, may raise the event.
TEST_F(UiPanels, TheTapIsRaisedOnlyWhileTheStartPanelWaits) {
  Build();
  AddCounter();
  Call("UIManager.GameStart");
  Call("UIManager.GameStart");
  EXPECT_EQ(counter->taps, 1);
  bus->GameWin(50);
  ASSERT_EQ(state(), 2);
  Call("UIManager.GameStart");  // a stray start on the end screens must not resume play
  EXPECT_EQ(counter->taps, 1);
  EXPECT_EQ(state(), 2);
}

// Both repeated requests come before the fade has ended, so they test the guard during the wait
// and not the one on the new level.
TEST_F(UiPanels, NextOrRestartLeavesOnceThenTheLoadSwitchesTheButtonOnAgain) {
  Build();
  AddCounter();
  WinToReward();
  FeedbackPlayer* fade = ui->fadeFeedback.get();
  ASSERT_NE(fade, nullptr);
  ASSERT_TRUE(At(ui->btnLoadLevel).Press());
  EXPECT_FALSE(At(ui->btnLoadLevel).enabled());
  EXPECT_TRUE(fade->isPlaying());
  EXPECT_FALSE(At(ui->btnLoadLevel).Press());  // the switched-off button ignores presses
  Call("UIManager.NextOrRestartLevel");     // and so does the bound operation
  Seconds(0.7f);
  // The load must come from the end of the fade, not from the press. It is still outstanding at
  // 0.7 s and done at 0.8 s.
  EXPECT_EQ(counter->loads, 0);
  EXPECT_EQ(state(), 2);
  Seconds(0.1f);
  EXPECT_EQ(counter->loads, 1);
  EXPECT_EQ(state(), 0);
  EXPECT_TRUE(At(ui->btnLoadLevel).enabled());
  // Two more seconds would bring out a second load, had one of the refused presses started its own
  // wait.
  Seconds(2.0f);
  EXPECT_EQ(counter->loads, 1);
}

// The request is made once in state 0 and once in state 1. The second that follows is longer than
// the fade, so a wrongly accepted request would have loaded by then.
TEST_F(UiPanels, NextOrRestartBeforeTheLevelEndsDoesNothing) {
  Build();
  AddCounter();
  Call("UIManager.NextOrRestartLevel");
  Call("UIManager.GameStart");
  Call("UIManager.NextOrRestartLevel");
  Seconds(1.0f);
  EXPECT_EQ(counter->loads, 0);
  EXPECT_EQ(state(), 1);
  // A refused request must not switch the button off, or the player could not leave the end screen
  // later.
  EXPECT_TRUE(At(ui->btnLoadLevel).enabled());
}

// The request arrives while the win's one-second wait is still running. That pending sequence must
// end with the level, or it would open the reward panel over the new start panel.
TEST_F(UiPanels, NextDuringTheRealTimeWaitLeavesNoRewardScreenOnTheNewLevel) {
  Build();
  Call("UIManager.GameStart");
  bus->GameWin(50);
  Call("UIManager.NextOrRestartLevel");
  Seconds(0.8f);
  ASSERT_EQ(state(), 0);
  Seconds(3.0f);  // the old reward screen's wait would have ended here
  EXPECT_FALSE(Shown(ui->panelRewards));
  EXPECT_FALSE(Shown(ui->panelRewardsBackground));
  EXPECT_FALSE(ui->collectOffered());
  EXPECT_TRUE(ui->startOffered());
}

TEST_F(UiPanels, ButtonsAreBoundToTheirOperations) {
  Build();
  const struct {
    Ref<Button> button;
    const char* target;
  } cases[] = {
      {ui->btnStart, "UIManager.GameStart"},         {ui->btnSetting, "UIManager.SettingsOnOff"},
      {ui->btnSound, "UIManager.SoundOnOff"},        {ui->btnVibrate, "UIManager.VibrateOnOff"},
      {ui->btnCollect, "UIManager.CollectMargin"},   {ui->btnLoadLevel, "UIManager.NextOrRestartLevel"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    EXPECT_EQ(At(c.button).onClickTarget, c.target);
    // Matching text alone does not show that a press does anything: the target is a name, and it
    // must also be registered as an entry point.
    EXPECT_TRUE(EntryPoints::Get().Has(c.target));
  }
  // The market button is bound too, though no field holds it.
  const Ref<Button> market = engine->scene().Find("BtnMarket")->GetComponent<Button>();
  EXPECT_EQ(At(market).onClickTarget, "UIManager.MarketOnOff");
  // Collect lives inside the reward panel, so it cannot be pressed before the pop.
  EXPECT_EQ(O(ui->btnCollect).transform().parent()->gameObject(), Obj(ui->panelRewards));
}

TEST_F(UiPanels, DeveloperPanelShowsWhenEnabledAndReadsTheFrame) {
  // The switch is set before frame 0, because the first load decides whether the panel is shown.
  Build({}, [](UIManager& u) { u.isPanelDeveloperActive = true; });
  ASSERT_TRUE(Shown(ui->panelDeveloper));
  Frames(1);
  auto* readout = O(ui->panelDeveloper).GetComponent<DeveloperPanel>();
  ASSERT_NE(readout, nullptr);
  EXPECT_EQ(TextOf(readout->label), "16.7 ms  Level 1  State 0");
}

// Times are rounded to one decimal, so 1/30 s gives 33.3 ms. The level is printed as passed in,
// with no one added, and a negative state prints as a dash.
TEST(DeveloperPanel, FormatsFrameTimeLevelAndState) {
  const struct {
    float seconds;
    int level, state;
    const char* text;
  } cases[] = {
      {1.0f / 60.0f, 1, 0, "16.7 ms  Level 1  State 0"},
      {0.0f, 12, 4, "0.0 ms  Level 12  State 4"},
      {0.25f, 3, -1, "250.0 ms  Level 3  State -"},
      {1.0f / 30.0f, 100, 2, "33.3 ms  Level 100  State 2"},
  };
  std::string buffer;
  // The space must be reserved before the address is taken. The longest row has 27 characters, so
  // 64 leaves the formatter no reason to reallocate.
  buffer.reserve(64);
  const char* data = buffer.data();
  for (const auto& c : cases) {
    DeveloperPanel::Format(buffer, c.seconds, c.level, c.state);
    EXPECT_EQ(buffer, c.text);
  }
  EXPECT_EQ(buffer.data(), data);  // the buffer is reused, never reallocated
}

}  // namespace
}  // namespace rs
