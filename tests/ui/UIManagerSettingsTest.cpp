// The settings gear with its sound and vibration switches, and the market panel.
#include <gtest/gtest.h>

#include <cmath>

#include "ui/UiSceneFixture.h"

namespace rs {
namespace {

// Drives the real settings UI frame by frame and checks switch positions, icon rotation, saved
// values, audio and haptics state, and the market panel. Each test calls Build first, since that
// fills in ui and bus and runs the frame in which saved switch values take effect. Input goes in
// either as a button press or as a handler called by name, and simulated time must then pass
// before animated results are read. The helpers read the gear's height, which the switch positions
// are measured from, and the icon's turn.
class UiSettings : public test::UiScene {
 protected:
  float gearY() const { return O(ui->btnSetting).transform().localPosition().y; }
  float iconZ() const { return O(ui->imgSettingIcon).transform().localEulerAngles().z; }
};

TEST_F(UiSettings, GearSendsTheSwitchesOutAndBackWithOneTurnPerPress) {
  Build();
  const float y = gearY();
  const float x = LocalPos(ui->btnSound).x;
  ASSERT_TRUE(At(ui->btnSetting).Press());
  EXPECT_TRUE(ui->settingState);
  EXPECT_TRUE(Shown(ui->btnSound));
  EXPECT_TRUE(Shown(ui->btnVibrate));
  // Half a second is enough for the switches to arrive but only about half of the icon's spin, so
  // both can be checked here.
  Seconds(0.5f);
  EXPECT_FLOAT_EQ(LocalPos(ui->btnSound).y, y - 115.0f);  // nearer the gear
  EXPECT_FLOAT_EQ(LocalPos(ui->btnVibrate).y, y - 240.0f);
  EXPECT_FLOAT_EQ(LocalPos(ui->btnSound).x, x);
  // Halfway through the spin the icon is turned well round, not back where it started.
  const float mid = iconZ();
  EXPECT_GT(mid, 90.0f);
  EXPECT_LT(mid, 330.0f);
  Seconds(0.55f);
  // The turn may end at 0 or just under 360. Adding 0.5 before the modulo brings both together:
  // 359.995 gives 0.495 and 0 gives 0.5.
  EXPECT_NEAR(std::fmod(iconZ() + 0.5f, 360.0f), 0.5f, 0.01f);  // one whole turn
  // By now 1.05 s have passed since the first press, so the spin is over and this press counts.
  ASSERT_TRUE(At(ui->btnSetting).Press());
  EXPECT_FALSE(ui->settingState);
  Seconds(0.5f);
  EXPECT_FALSE(Shown(ui->btnSound));
  EXPECT_FALSE(Shown(ui->btnVibrate));
  EXPECT_FLOAT_EQ(LocalPos(ui->btnSound).y, y);
  EXPECT_FLOAT_EQ(LocalPos(ui->btnVibrate).y, y);
}

TEST_F(UiSettings, GearPressDuringTheSpinDoesNothing) {
  Build();
  // Calling the handler directly shows that it ignores the early call itself, without help from
  // the button.
  Call("UIManager.SettingsOnOff");
  Seconds(0.6f);
  Call("UIManager.SettingsOnOff");  // the buttons must not go back within one spin
  EXPECT_TRUE(ui->settingState);
  // This makes 1.1 s since the accepted call, past the end of the spin, so the next call closes
  // the settings.
  Seconds(0.5f);
  EXPECT_TRUE(Shown(ui->btnSound));
  EXPECT_FLOAT_EQ(LocalPos(ui->btnSound).y, gearY() - 115.0f);
  Call("UIManager.SettingsOnOff");
  EXPECT_FALSE(ui->settingState);
}

TEST_F(UiSettings, SavedSwitchValuesAreRestoredAtLoad) {
  const struct {
    int sound, vibrate;
  } cases[] = {{0, 0}, {1, 0}, {2, 0}, {-1, 0}, {0, 1}, {0, 2}, {1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "sound " << c.sound << " vibrate " << c.vibrate);
    // TearDown runs only after the whole loop, so each case drops the previous engine itself.
    engine.reset();
    Build({{"sound", c.sound}, {"vibrate", c.vibrate}});
    const bool soundOn = c.sound == 0;
    const bool vibrateOn = c.vibrate == 0;
    EXPECT_EQ(ui->soundState, soundOn);
    EXPECT_EQ(Audio::Get().paused(), !soundOn);
    EXPECT_EQ(Shown(ui->imgSoundON), soundOn);
    EXPECT_EQ(Shown(ui->imgSoundOFF), !soundOn);
    EXPECT_EQ(ui->vibrateState, vibrateOn);
    EXPECT_EQ(Haptics::Get().hapticsActive(), vibrateOn);
    EXPECT_EQ(Shown(ui->imgVibrateON), vibrateOn);
    EXPECT_EQ(Shown(ui->imgVibrateOFF), !vibrateOn);
  }
}

TEST_F(UiSettings, SwitchesSaveFlipAndHoldOverTheNextLoad) {
  // Starting at 2 tells a flip of the on/off state from arithmetic on the saved number: 1 - 2
  // would save -1.
  Build({{"sound", 2}, {"vibrate", 2}});
  Call("UIManager.SoundOnOff");  // from "off" (2) the press turns sound on and saves 0
  EXPECT_EQ(Saved("sound"), 0);
  EXPECT_TRUE(ui->soundState);
  EXPECT_FALSE(Audio::Get().paused());
  EXPECT_TRUE(Shown(ui->imgSoundON));
  Call("UIManager.VibrateOnOff");
  EXPECT_EQ(Saved("vibrate"), 0);
  EXPECT_TRUE(Haptics::Get().hapticsActive());
  EXPECT_TRUE(Shown(ui->imgVibrateON));
  EXPECT_FALSE(Shown(ui->imgVibrateOFF));

  Call("UIManager.SoundOnOff");
  Call("UIManager.VibrateOnOff");
  EXPECT_EQ(Saved("sound"), 1);
  EXPECT_EQ(Saved("vibrate"), 1);
  EXPECT_TRUE(Audio::Get().paused());
  EXPECT_FALSE(Haptics::Get().hapticsActive());
  // A level later the choice still holds.
  Call("UIManager.GameStart");
  bus->GameWin(50);
  Call("UIManager.NextOrRestartLevel");
  Seconds(0.8f);
  // The fixture's state() gives -2 when the game manager or its machine is absent, so 0 also
  // proves both exist.
  ASSERT_EQ(state(), 0);
  EXPECT_FALSE(ui->soundState);
  EXPECT_TRUE(Audio::Get().paused());
  EXPECT_FALSE(Haptics::Get().hapticsActive());
}

TEST_F(UiSettings, TheClickThatTurnsSoundOffIsNotHeardAndTheOneThatTurnsItOnIs) {
  Build();
  At(ui->btnSetting).Press();
  Seconds(0.5f);
  // Drops anything recorded while opening the settings, so the entries below come from the sound
  // button.
  Audio::Get().ClearRecord();
  ASSERT_TRUE(At(ui->btnSound).Press());
  ASSERT_FALSE(Audio::Get().plays().empty());
  EXPECT_EQ(Audio::Get().plays().back().clip, "click");
  // A muted click is still recorded, so silence shows in its paused flag and not as a missing
  // entry.
  EXPECT_TRUE(Audio::Get().plays().back().paused);
  ASSERT_TRUE(At(ui->btnSound).Press());
  EXPECT_EQ(Audio::Get().plays().back().clip, "click");
  EXPECT_FALSE(Audio::Get().plays().back().paused);
}

TEST_F(UiSettings, TheClickThatTurnsVibrationOffIsNotFelt) {
  Build();
  At(ui->btnSetting).Press();
  Seconds(0.5f);
  Haptics::Get().ClearRecord();
  ASSERT_TRUE(At(ui->btnVibrate).Press());
  // Unfelt requests are counted too, so the exact counts of 1 and 2 rely on the record being
  // cleared after the gear press.
  ASSERT_EQ(Haptics::Get().requests().size(), 1u);
  EXPECT_FALSE(Haptics::Get().requests().back().played);
  ASSERT_TRUE(At(ui->btnVibrate).Press());
  ASSERT_EQ(Haptics::Get().requests().size(), 2u);
  EXPECT_TRUE(Haptics::Get().requests().back().played);
  EXPECT_EQ(Haptics::Get().requests().back().type, HapticType::Selection);
}

TEST_F(UiSettings, MarketButtonTogglesThePanel) {
  Build();
  // Both market buttons are found by object name, so renaming one in the scene fails its null
  // check here.
  GameObject* marketButton = engine->scene().Find("BtnMarket");
  ASSERT_NE(marketButton, nullptr);
  ASSERT_TRUE(marketButton->GetComponent<Button>()->Press());
  EXPECT_TRUE(Shown(ui->panelMarket));
  GameObject* close = engine->scene().Find("BtnMarketClose");
  ASSERT_NE(close, nullptr);
  ASSERT_TRUE(close->GetComponent<Button>()->Press());
  EXPECT_FALSE(Shown(ui->panelMarket));
}

}  // namespace
}  // namespace rs
