// UIManager: the end-of-level screens, the multiplier arrow and the collect button.
//
// Bookkeeping with B the coins the level gained (the base reward):
//   win event        saved coin + B, saved level + 1; `coin` keeps the old total
//   paying loss      saved coin + B;                  `coin` keeps the old total
//   reward pops up   `coin` = B, collect becomes available
//   collect          + m x B through OnJustGainCoin (m from the arrow, 2 without it)
//
// Timeline of a win: after the real-time wait the HUD rises (1 s) while the background
// halves close in (0.5 s); then the win panel and the HUD drop in (1 s / 1.25 s), and when
// the win panel lands the reward panel pops (0.9 s), the counter counts B in, the coin
// burst shows, the arrow starts and the progress bar fills.
#include <cmath>

#include "core/EventManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Image.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/Text.h"
#include "platform/time/Tweens.h"
#include "ui/UIManager.h"

namespace rs {

namespace {
constexpr float kArrowAngle = 25.0f;  // degrees either side of straight up
constexpr float kHudRiseSeconds = 1.0f;
constexpr float kHalvesSeconds = 0.5f;
constexpr float kPanelDropSeconds = 1.0f;
}  // namespace

int UIManager::MarginCalculate(float _xEuler) {
  const float z = _xEuler;
  if ((17.0f < z && z < 30.0f) || (325.0f < z && z < 343.0f)) return 2;
  if ((5.0f < z && z < 17.0f) || (343.0f < z && z < 355.0f)) return 3;
  return 5;
}

float UIManager::ArrowAngle() const {
  const GameObject* arrow = objMarginArrow.get();
  if (arrow == nullptr) return 0.0f;
  const float z = arrow->transform().localEulerAngles().z;
  return std::round(z * 1000.0f) / 1000.0f;
}

void UIManager::Update() {
  if (!isActiveMarginArrowUI || !_calculator) return;
  if (objMarginArrow.get() == nullptr) return;
  _eulerX = ArrowAngle();
  if (Text* t = textCollect.get()) t->SetNumber(SaturatingMul(MarginCalculate(_eulerX), coin));
}

void UIManager::GameWin(int32_t GainedCoin) {
  // One end per level: a second end event would pay and advance the level twice.
  if (levelEnded_) return;
  levelEnded_ = true;
  startOffered_ = false;
  collectOffered_ = false;
  PreferenceStore& prefs = PreferenceStore::Get();
  RefreshPreferences();
  level = SaturatingAdd(level, 1);
  prefs.SetInt("level", level);
  prefs.SetInt("coin", SaturatingAdd(coin, GainedCoin));
  SetShown(btnCollect, true);
  if (Text* t = textCollect.get()) t->SetText("3x");
  SetShown(btnLoadLevel, true);
  if (Text* t = textLoadLevel.get()) t->SetText("No, thanks...");
  StartSequence(this, RewardBackgroundAnimation(true, GainedCoin, panelRewardWaitTime));
}

void UIManager::GameLose(int32_t GainedCoin) {
  if (levelEnded_) return;
  levelEnded_ = true;
  startOffered_ = false;
  collectOffered_ = false;
  if (GainedCoin == 0) {
    LoseScreenAnimation();
    return;
  }
  SetShown(btnCollect, true);
  if (Text* t = textCollect.get()) t->SetNumber(GainedCoin);
  PreferenceStore& prefs = PreferenceStore::Get();
  coin = prefs.GetInt("coin", 0);
  prefs.SetInt("coin", SaturatingAdd(coin, GainedCoin));
  if (Text* t = textLoadLevel.get()) t->SetText("No, thanks...");
  StartSequence(this, RewardBackgroundAnimation(false, GainedCoin, panelRewardWaitTime));
}

Sequence UIManager::RewardBackgroundAnimation(bool WinOrLose, int GainedCoin, float waitTime) {
  co_await WaitRealtime(waitTime);
  Tweens& tweens = Tweens::Get();
  SetShown(btnCollect, true);
  SetShown(panelRewardsBackground, true);
  tweens.MoveLocalY(ObjectOf(panelGame), Canvas::SizeOf(*gameObject()).y, kHudRiseSeconds);
  if (GameObject* rewards = ObjectOf(panelRewards)) {
    rewards->transform().SetLocalScale(Vec3(0.0f));
    rewards->SetActive(true);
  }
  const size_t p = WinOrLose ? 0 : 2;
  if (imgRewardBG.size() < p + 2) co_return;
  SetShown(imgRewardBG[p], true);
  tweens.MoveLocalX(ObjectOf(imgRewardBG[p]), 0.0f, kHalvesSeconds);
  SetShown(imgRewardBG[p + 1], true);
  tweens.MoveLocalX(ObjectOf(imgRewardBG[p + 1]), 0.0f, kHalvesSeconds).OnComplete([this, WinOrLose, GainedCoin] {
    BackgroundsClosed(WinOrLose, GainedCoin);
  });
}

void UIManager::BackgroundsClosed(bool inWin, int inGainedCoin) {
  Tweens& tweens = Tweens::Get();
  if (inWin) {
    SetShown(imgLevel, false);
    SetShown(panelWin, true);
    if (Text* t = textWin.get(); t != nullptr && !textWinArray.empty()) {
      const int pick = Engine::random().Range(0, static_cast<int>(textWinArray.size()));
      t->SetText(textWinArray[static_cast<size_t>(pick)]);
    }
    tweens.MoveLocalY(ObjectOf(panelGame), 0.0f, 1.25f).SetEase(Ease::InOutBack);
    tweens.MoveLocalY(ObjectOf(panelWin), 0.0f, kPanelDropSeconds)
        .SetEase(Ease::InOutBack)
        .OnComplete([this, inGainedCoin] { WinRewardPopUp(inGainedCoin); });
  } else {
    SetShown(panelLose, true);
    tweens.MoveLocalY(ObjectOf(panelGame), 0.0f, 1.55f).SetEase(Ease::InOutBack);
    tweens.MoveLocalY(ObjectOf(panelLose), 0.0f, kPanelDropSeconds)
        .SetEase(Ease::InOutBack)
        .OnComplete([this, inGainedCoin] { LoseRewardPopUp(inGainedCoin); });
  }
}

void UIManager::WinRewardPopUp(int inGainedCoin) {
  ResetInGameCoins();
  _coinImageAnimationTime = 0.5f;
  if (isActiveMarginArrowUI) MarginArrowAnimation();
  if (isActiveFilledAnimationUI) FilledImageAnimation();
  Tweens::Get().ScaleTo(ObjectOf(panelRewards), Vec3(1.0f), 0.9f).SetEase(Ease::OutBack);
  CoinTextFullAnimation(coin, SaturatingAdd(coin, inGainedCoin));
  StartSequence(this, CoinImageAnimation(0));
  coin = inGainedCoin;
  collectOffered_ = levelEnded_ && !leaving_;
}

void UIManager::LoseRewardPopUp(int inGainedCoin) {
  Tweens::Get().ScaleTo(ObjectOf(panelRewards), Vec3(1.0f), 1.0f).SetEase(Ease::OutBack);
  ResetInGameCoins();
  CoinTextFullAnimation(coin, SaturatingAdd(coin, inGainedCoin));
  StartSequence(this, CoinImageAnimation(0));
  coin = inGainedCoin;
  if (isActiveMarginArrowUI) MarginArrowAnimation();
  _coinImageAnimationTime = 0.5f;
  SetShown(btnLoadLevel, true);
  collectOffered_ = levelEnded_ && !leaving_;
}

void UIManager::LoseScreenAnimation() {
  Tweens& tweens = Tweens::Get();
  SetShown(btnCollect, false);
  SetShown(panelRewardsBackground, true);
  tweens.MoveLocalY(ObjectOf(panelGame), Canvas::SizeOf(*gameObject()).y, kHudRiseSeconds);
  if (GameObject* rewards = ObjectOf(panelRewards)) {
    rewards->transform().SetLocalScale(Vec3(0.0f));
    rewards->SetActive(true);
  }
  // Nothing is offered to collect, so the button reads as a plain way on.
  if (Text* t = textLoadLevel.get()) t->SetText("Let's go!");
  if (imgRewardBG.size() < 4) return;
  // The lose pair closes in visibly, as on the paying path (every load hides it).
  SetShown(imgRewardBG[2], true);
  SetShown(imgRewardBG[3], true);
  tweens.MoveLocalX(ObjectOf(imgRewardBG[2]), 0.0f, kHalvesSeconds);
  tweens.MoveLocalX(ObjectOf(imgRewardBG[3]), 0.0f, kHalvesSeconds).OnComplete([this] {
    Tweens& tw = Tweens::Get();
    SetShown(panelLose, true);
    tw.ScaleTo(ObjectOf(panelRewards), Vec3(1.0f), 0.9f).SetEase(Ease::OutBack);
    tw.MoveLocalY(ObjectOf(panelGame), 0.0f, 1.25f).SetEase(Ease::InOutBack);
    tw.MoveLocalY(ObjectOf(panelLose), 0.0f, kPanelDropSeconds).SetEase(Ease::InOutBack).OnComplete([this] {
      ResetInGameCoins();
      _coinImageAnimationTime = 0.5f;
      SetShown(btnLoadLevel, true);
    });
  });
}

void UIManager::MarginArrowAnimation() {
  GameObject* arrow = objMarginArrow.get();
  if (arrow != nullptr) arrow->transform().SetLocalEulerAngles(Vec3(0.0f, 0.0f, kArrowAngle));
  _calculator = true;
  SetShown(imgMarginSlider, true);
  SetShown(objMarginArrow, true);
  // One swing to the other side per second, the shortest way, back and forth without end.
  Tweens::Get().RotateLocal(arrow, Vec3(0.0f, 0.0f, -kArrowAngle), 1.0f, RotateMode::Fast).SetLoops(-1, LoopType::Yoyo);
}

void UIManager::CollectMargin() {
  // Collect pays once, and only once the reward panel holds the base reward: earlier,
  // `coin` still holds the whole balance and the bonus would multiply that.
  if (!collectOffered_) return;
  collectOffered_ = false;
  if (Text* t = textLoadLevel.get()) t->SetText("Let's go!");
  if (Button* b = btnCollect.get()) b->SetEnabled(false);
  _coinImageAnimationTime = 0.5f;
  int bonus;
  if (isActiveMarginArrowUI) {
    _calculator = false;
    _eulerX = ArrowAngle();
    const int m = MarginCalculate(_eulerX);
    Tweens::Get().Kill(objMarginArrow.get());  // the arrow stops where it is
    bonus = SaturatingMul(m, coin);
  } else {
    bonus = SaturatingMul(2, coin);
  }
  if (EventManager* bus = EventManager::Instance()) bus->JustGainCoin(bonus, Vec3(0.0f));
  StartSequence(this, CoinImageAnimation(0));
}

}  // namespace rs
