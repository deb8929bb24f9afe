// The user interface of the runner: every screen-space panel, the HUD, the settings
// switches, the coin counter and flying coins, the end-of-level screens with the multiplier
// arrow, and the level progress bar.
//
// One component on the "Canvas" object, reached through `UIManager::Instance()`. It answers
// five bus events (tap to play, level load, win, lose, coin gain) and the presses of its
// buttons, and it is the only writer of the saved "level" and "coin" values and of the two
// global feedback switches (audio pause, haptics on/off).
//
// Screen positions are local positions on the canvas in pixels (origin at the screen centre,
// y up); the canvas keeps world positions equal to screen points, so a coin sent from a touch
// point is a plain world move. Movements over time are tweens (Tweens.h); timed waits are
// pooled sequences (Sequences.h). Numeric labels are written with Text::SetNumber, which
// reuses the label's buffer, so the counters and the per-frame collect caption allocate
// nothing.
//
// The operations come in five sources by concern: UIManager.cpp (panels, load, start,
// next/restart), UIManagerSettings.cpp, UIManagerCoins.cpp, UIManagerReward.cpp and
// UIManagerProgress.cpp, plus UIManagerMarket.cpp (the market's payments).
//
// Presses are taken once, at the moment they make sense: the start raises the tap only while
// the start panel waits, collect pays only once the reward panel holds the base reward, and
// next/restart leaves only after the level has ended and only once per level. A button
// press and a scripted call of the same entry point behave the same way.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "market/MarketTill.h"
#include "platform/base/Manager.h"
#include "platform/base/Math.h"
#include "platform/render/SpriteRef.h"
#include "platform/scene/Scene.h"
#include "platform/time/Sequences.h"

namespace rs {

class Button;
class FeedbackPlayer;
class Image;
class Text;

class UIManager : public Component, public Manager<UIManager>, public MarketTill {
 public:
  using Manager<UIManager>::Instance;  // UIManager::Instance() is the UIManager, not the MarketTill
  UIManager();

  // ---- In-game HUD --------------------------------------------------------------------
  bool PanelGameHide = false;               // scene setting, no behaviour
  Ref<Image> panelGame;                     // HUD panel (coin counter, level label)
  ObjRef imgCoin;                           // the HUD coin icon
  std::vector<Ref<Image>> imgCoinInGameRandom;  // pool of coins flying to the counter; front flies next
  ObjRef imgCoinOBJ;                        // the pooled coin launched last
  float imgCoinWaitTime = 0.0f;             // seconds of delay before the next flying coin
  ObjRef imgCoinBase;                       // where flying coins land
  ObjRef imgLevel;                          // holder of the level label
  Ref<Text> textCoin;                       // the coin counter
  Ref<Text> textMarketCoins;                // the market's copy of it; may be empty
  Ref<Text> textLevel;                      // "Level N"
  int level = 0;                            // saved "level": levels won so far (label shows +1)
  int coin = 0;                             // saved "coin"; the base reward on the reward screen

  // ---- Start panel and settings buttons -----------------------------------------------
  bool PanelStartHide = false;
  Ref<Image> panelStart;                    // its own image is the panel's background
  Ref<Button> btnStart;
  Ref<Text> textStart;                      // the start prompt
  Ref<Button> btnSound;
  Ref<Image> imgSoundON;
  Ref<Image> imgSoundOFF;
  bool soundState = true;                   // sound is on
  Ref<Button> btnVibrate;
  Ref<Image> imgVibrateON;
  Ref<Image> imgVibrateOFF;
  bool vibrateState = true;                 // vibration is on
  Ref<Button> btnSetting;                   // the gear; its local y anchors the two switches
  Ref<Image> imgSettingIcon;                // the gear icon that spins on each press
  bool settingState = false;                // the switch buttons are out

  // ---- Win panel ----------------------------------------------------------------------
  bool PanelWinHide = false;
  Ref<Image> panelWin;                      // waits one screen height above its place
  Ref<Image> imgWin;
  Ref<Text> textWin;
  std::vector<std::string> textWinArray;    // one message is picked at random per win

  // ---- Lose panel ---------------------------------------------------------------------
  bool PanelLoseHide = false;
  Ref<Image> panelLose;                     // waits one screen height above its place

  // ---- Market panel -------------------------------------------------------------------
  bool PanelMarketHide = false;
  Ref<Image> panelMarket;

  // ---- Reward panel -------------------------------------------------------------------
  bool PanelRewardsHide = false;
  Ref<Image> panelRewards;                  // pops in by scale
  Ref<Button> btnLoadLevel;                 // next/restart
  Ref<Text> textLoadLevel;                  // "No, thanks..." before collecting, "Let's go!" after
  Ref<Button> btnCollect;
  Ref<Text> textCollect;                    // "3x", the coins gained, or the live bonus
  ObjRef objCoinRandom;                     // group of the reward coin burst
  std::vector<Ref<Image>> imgCoinRandom;    // the reward coin images
  Ref<Image> panelRewardsBackground;        // backdrop behind the end-of-level screens
  float panelRewardWaitTime = 0.0f;         // real seconds between the level end and its screens
  std::vector<Ref<Image>> imgRewardBG;      // background halves: 0,1 win; 2,3 loss; even from the left

  // ---- Tutorial panel -----------------------------------------------------------------
  bool PanelTutorialsHide = false;
  Ref<Image> panelTutorial;                 // shown on the first level
  Ref<Image> tutorialSwerve;
  Ref<Image> tutorialIdle;
  bool UiMode = false;

  // ---- Level progress bar -------------------------------------------------------------
  bool isActiveFilledAnimationUI = false;
  ObjRef objFilledAnimation;
  Ref<Image> imgFilledEmpty;
  Ref<Image> imgFilledFull;                 // revealed by its fill amount
  Ref<Text> textFilledImagePercent;
  std::vector<SpriteRef> listFilledSpriteEmpty;  // one picture per block of five levels
  std::vector<SpriteRef> listFilledSpriteFull;   // same count
  int _calculatedImageFilledText = 0;       // percent shown so far
  int _calculatedImageIndex = 0;            // picture pair in use
  int _calculatedImageFilledIndex = 0;      // fifths of the bar to fill, 0..5

  // ---- Multiplier arrow ---------------------------------------------------------------
  bool isActiveMarginArrowUI = false;
  Ref<Image> imgMarginSlider;               // the multiplier scale behind the arrow
  ObjRef objMarginArrow;                    // swings about its local z axis, +-25 degrees
  float _eulerX = 0.0f;                     // degrees, the arrow angle last sampled
  bool _calculator = false;                 // the arrow swings and the caption follows it

  // ---- Developer panel ----------------------------------------------------------------
  bool isPanelDeveloperActive = false;
  Ref<Image> panelDeveloper;

  // ---- Timings and fade ---------------------------------------------------------------
  float _coinImageAnimationTime = 0.5f;     // seconds, flight of the next reward coin
  float coinTextTime = 0.009f;              // seconds per percent step of the progress label
  float coinTextAnimationTime = 0.004f;     // seconds per coin step of the counter
  Ref<FeedbackPlayer> fadeFeedback;         // the screen fade before the next level; may be empty

  // ---- Operations: panels (UIManager.cpp) ---------------------------------------------
  // Resets every panel for a fresh level.
  void GameUILoad();
  // The start button: raises OnTapToPlay while the start panel waits for it.
  void GameStart();
  // The next/restart button: fade, then game state 4 after 0.75 s (once per ended level).
  void NextOrRestartLevel();

  // ---- Operations: settings (UIManagerSettings.cpp) -----------------------------------
  void SettingsOnOff();
  void SoundOnOff();
  void VibrateOnOff();
  void MarketOnOff();

  // ---- Operations: coins (UIManagerCoins.cpp) -----------------------------------------
  // Counts the counter up from firstVariable to endVariable, one coin per pulse.
  void CoinTextFullAnimation(int firstVariable, int endVariable);
  // Sends one pooled coin image from a screen point (pixels) to the counter.
  void CoinAnimationInGame(Vec3 WorldPos);
  // The reward coin burst; started with index 0.
  Sequence CoinImageAnimation(int index);

  // ---- Operations: reward screen (UIManagerReward.cpp) --------------------------------
  Sequence RewardBackgroundAnimation(bool WinOrLose, int GainedCoin, float waitTime);
  void LoseScreenAnimation();
  // The collect button: pays the bonus once per level.
  void CollectMargin();
  void MarginArrowAnimation();
  // The multiplier of an arrow angle in degrees, [0, 360): 5 in the centre band
  // (bounds 5, 17, 343 and 355 included), 3 next, 2 at the outer ends.
  static int MarginCalculate(float _xEuler);
  // The arrow's local z angle in degrees, [0, 360), snapped to 1/1000 degree so that an
  // arrow standing on a band bound reads the bound rather than float noise next to it.
  float ArrowAngle() const;

  // ---- Operations: progress bar (UIManagerProgress.cpp) -------------------------------
  void FilledImageAnimation();

  // ---- Operations: market (UIManagerMarket.cpp) ---------------------------------------
  // Pays a price from the saved coins and counts the counter down. False, taking nothing,
  // when the coins do not reach it, for a negative price, and while the end screens are up.
  bool SpendCoins(int inPrice) override;
  // Shows a count on the counter and on the market's copy of it, in the same frame.
  void ShowCoins(int inCount);

  // ---- Component ----------------------------------------------------------------------
  void Awake() override;
  void OnEnable() override;
  void Update() override;  // the live collect caption while the arrow swings
  void OnDisable() override;
  void OnDestroy() override;
  void Describe(FieldWriter& ioOut) const override;
  const char* TypeName() const override { return "UIManager"; }

  // What the screens offer right now (read by tests and the developer panel).
  bool startOffered() const { return startOffered_; }
  bool collectOffered() const { return collectOffered_; }
  bool levelEnded() const override { return levelEnded_; }

 private:
  void Listen(bool inOn);
  // Bus handlers.
  void LoadLevel();
  void TapToPlay();
  void GameWin(int32_t GainedCoin);
  void GameLose(int32_t GainedCoin);
  void JustGainCoin(int32_t GainedCoin, Vec3 WorldPos);

  Sequence waitFinishFader();
  // level and coin take the saved values (0 when never saved).
  void RefreshPreferences();
  // Vibration first, then sound, from the saved values.
  void RestoreSwitches();
  // Steps of the end-of-level screens that run when their tweens complete.
  void BackgroundsClosed(bool inWin, int inGainedCoin);
  void WinRewardPopUp(int inGainedCoin);
  void LoseRewardPopUp(int inGainedCoin);
  void ResetInGameCoins();

  // a + b, held within the int range (saved values are outside input).
  static int SaturatingAdd(int a, int b);
  static int SaturatingMul(int a, int b);

  template <class T>
  static GameObject* ObjectOf(const Ref<T>& inRef) {
    if constexpr (std::is_same_v<T, GameObject>) {
      return inRef.get();
    } else {
      T* t = inRef.get();
      return t != nullptr ? t->gameObject() : nullptr;
    }
  }
  // Shows or hides the object of a reference (no-op when it is empty).
  template <class T>
  static void SetShown(const Ref<T>& inRef, bool inShown) {
    if (GameObject* o = ObjectOf(inRef)) o->SetActive(inShown);
  }

  bool startOffered_ = false;    // loaded, waiting for the tap
  bool levelEnded_ = false;      // a win or a loss arrived since the load
  bool leaving_ = false;         // next/restart pressed since the load
  bool collectOffered_ = false;  // the reward panel holds the base reward and collect is unused
};

}  // namespace rs
