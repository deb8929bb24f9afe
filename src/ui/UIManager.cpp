// UIManager: subscriptions, the panel reset of every level load, the start panel's
// slide-out and the next/restart path.
#include "ui/UIManager.h"

#include <climits>

#include "core/EventManager.h"
#include "core/GameManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/scene/EntryPoints.h"
#include "platform/ui/FeedbackPlayer.h"
#include "platform/base/FieldWriter.h"
#include "platform/ui/Image.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/scene/StateMachine.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiElement.h"
#include "platform/time/Tweens.h"

namespace rs {

namespace {

// The start panel's buttons leave at once with the tap: a slow slide would carry them
// across the running picture (and under the buttons of the free-roam mode).
constexpr float kStartPanelLeaveSeconds = 0.25f;

constexpr const char* kEntryPoints[] = {
    "UIManager.GameStart",    "UIManager.NextOrRestartLevel", "UIManager.SettingsOnOff", "UIManager.SoundOnOff",
    "UIManager.VibrateOnOff", "UIManager.MarketOnOff",        "UIManager.CollectMargin",
};

// A label's text for dumps; empty when the label is missing.
std::string_view LabelOf(const Ref<Text>& inLabel) {
  const Text* t = inLabel.get();
  return t != nullptr ? std::string_view(t->text) : std::string_view();
}

}  // namespace

UIManager::UIManager() {
  // The three timings have code defaults; the scene may override them.
  _coinImageAnimationTime = 0.5f;
  coinTextTime = 0.009f;
  coinTextAnimationTime = 0.004f;
}

void UIManager::Awake() {
  EntryPoints& ep = EntryPoints::Get();
  ep.Register("UIManager.GameStart", [this](const EntryArgs&) { GameStart(); });
  ep.Register("UIManager.NextOrRestartLevel", [this](const EntryArgs&) { NextOrRestartLevel(); });
  ep.Register("UIManager.SettingsOnOff", [this](const EntryArgs&) { SettingsOnOff(); });
  ep.Register("UIManager.SoundOnOff", [this](const EntryArgs&) { SoundOnOff(); });
  ep.Register("UIManager.VibrateOnOff", [this](const EntryArgs&) { VibrateOnOff(); });
  ep.Register("UIManager.MarketOnOff", [this](const EntryArgs&) { MarketOnOff(); });
  ep.Register("UIManager.CollectMargin", [this](const EntryArgs&) { CollectMargin(); });
}

void UIManager::OnDestroy() {
  for (const char* name : kEntryPoints) EntryPoints::Get().Unregister(name);
}

void UIManager::OnEnable() { Listen(true); }
void UIManager::OnDisable() { Listen(false); }

void UIManager::Listen(bool inOn) {
  using Bus = EventManager;
  Bus* bus = Bus::Instance();
  if (!bus) return;
  bus->ConnectOnTapToPlay(inOn, Bus::OnTapToPlayDelegate::Of<&UIManager::TapToPlay>(this));
  bus->ConnectOnLoadLevel(inOn, Bus::OnLoadLevelDelegate::Of<&UIManager::LoadLevel>(this));
  bus->ConnectOnGameLose(inOn, Bus::OnGameLoseDelegate::Of<&UIManager::GameLose>(this));
  bus->ConnectOnGameWin(inOn, Bus::OnGameWinDelegate::Of<&UIManager::GameWin>(this));
  bus->ConnectOnJustGainCoin(inOn, Bus::OnJustGainCoinDelegate::Of<&UIManager::JustGainCoin>(this));
}

void UIManager::LoadLevel() {
  GameUILoad();
  // The level is built in this frame and starts itself in the next: the screen stays
  // black until then (also at start-up), and clears on the new level's first full picture.
  if (FeedbackPlayer* fade = fadeFeedback.get()) fade->Reveal();
}

void UIManager::RefreshPreferences() {
  const PreferenceStore& prefs = PreferenceStore::Get();
  level = prefs.GetInt("level", 0);
  coin = prefs.GetInt("coin", 0);
}

int UIManager::SaturatingAdd(int a, int b) {
  const int64_t sum = int64_t{a} + int64_t{b};
  if (sum > INT_MAX) return INT_MAX;
  if (sum < INT_MIN) return INT_MIN;
  return static_cast<int>(sum);
}

int UIManager::SaturatingMul(int a, int b) {
  const int64_t product = int64_t{a} * int64_t{b};
  if (product > INT_MAX) return INT_MAX;
  if (product < INT_MIN) return INT_MIN;
  return static_cast<int>(product);
}

void UIManager::ResetInGameCoins() {
  for (const Ref<Image>& image : imgCoinInGameRandom) {
    if (GameObject* o = ObjectOf(image)) o->transform().SetLocalPosition(Vec3(0.0f));
  }
}

void UIManager::GameUILoad() {
  // Whatever the last level left running (a reward screen still waiting for its real-time
  // delay, a coin burst) belongs to that level: the load starts from a clean slate. State 0
  // has already cleared every tween.
  Sequences::Get().StopAll(this);
  startOffered_ = true;
  levelEnded_ = false;
  leaving_ = false;
  collectOffered_ = false;
  _calculator = false;  // the swing was cleared with the tweens

  // 1-2. Switches, then the saved progress.
  RestoreSwitches();
  RefreshPreferences();

  // 3. Labels.
  if (Text* t = textLevel.get()) t->SetNumber(SaturatingAdd(level, 1), "Level ");
  if (Text* t = textCoin.get()) t->SetNumber(coin);

  // 4. Panels.
  SetShown(panelLose, false);
  SetShown(panelWin, false);
  SetShown(panelMarket, false);
  SetShown(panelRewardsBackground, false);
  SetShown(panelStart, true);
  SetShown(panelGame, true);
  SetShown(imgLevel, true);

  // 5. Places.
  const float screenHeight = Canvas::SizeOf(*gameObject()).y;  // canvas units
  if (GameObject* o = ObjectOf(panelGame)) o->transform().SetLocalPosition(Vec3(0.0f));
  if (GameObject* o = ObjectOf(panelStart)) o->transform().SetLocalPosition(Vec3(0.0f));
  if (GameObject* o = ObjectOf(panelLose)) o->transform().SetLocalPosition(Vec3(0.0f, screenHeight, 0.0f));
  if (GameObject* o = ObjectOf(panelWin)) o->transform().SetLocalPosition(Vec3(0.0f, screenHeight, 0.0f));

  // 6. Background halves outside the screen, hidden.
  if (!imgRewardBG.empty()) {
    // The picture's width as drawn: its native width, or more where it widens to cover a
    // wide screen, so that it still starts just outside the screen.
    const Image* first = imgRewardBG[0].get();
    const UiElement* firstRect = first != nullptr ? first->GetComponent<UiElement>() : nullptr;
    const float w = firstRect != nullptr ? firstRect->ResolvedSize().x : first != nullptr ? first->PreferredSize().x : 0.0f;
    for (size_t i = 0; i < imgRewardBG.size() && i < 4; ++i) {
      if (GameObject* o = ObjectOf(imgRewardBG[i])) o->transform().SetLocalPosition(Vec3(i % 2 == 0 ? -w : w, 0.0f, 0.0f));
    }
    for (const Ref<Image>& bg : imgRewardBG) SetShown(bg, false);
  }

  // 7. Flying coins back home.
  ResetInGameCoins();

  // 8. Start panel content, reward panel content, progress bar.
  SetShown(imgLevel, true);
  SetShown(btnStart, true);
  SetShown(textStart, true);
  if (Button* b = btnCollect.get()) b->SetEnabled(true);
  SetShown(objCoinRandom, false);
  SetShown(imgMarginSlider, false);
  SetShown(objMarginArrow, false);  // the arrow shows only with its scale
  SetShown(panelRewards, false);
  _coinImageAnimationTime = 0.5f;
  SetShown(objFilledAnimation, false);
  if (Button* b = btnLoadLevel.get()) b->SetEnabled(true);

  // 9-10.
  if (GameObject* o = ObjectOf(textCoin)) o->transform().SetLocalScale(Vec3(1.0f));
  if (GameObject* o = ObjectOf(textFilledImagePercent)) o->transform().SetLocalScale(Vec3(1.0f));
  imgCoinWaitTime = 0.0f;

  // 11-12. Shown here, never hidden by a load.
  if (isPanelDeveloperActive) SetShown(panelDeveloper, true);
  if (level == 0) SetShown(panelTutorial, true);

  // 13. The level label pulses once (out and back, 1 s in all).
  Tweens::Get().ScaleTo(ObjectOf(textLevel), Vec3(1.25f), 0.5f).SetLoops(2, LoopType::Yoyo);
}

void UIManager::GameStart() {
  // Only the start panel's tap starts a level: a second press, or a scripted call during
  // play or on the end screens, would restart the run from the middle of a level.
  if (!startOffered_) return;
  startOffered_ = false;
  if (EventManager* bus = EventManager::Instance()) bus->TapToPlay();
}

void UIManager::TapToPlay() {
  startOffered_ = false;
  SetShown(panelMarket, false);
  SetShown(imgLevel, true);
  SetShown(textStart, false);
  if (Image* background = panelStart.get()) background->SetEnabled(false);
  SetShown(btnStart, false);
  Tweens::Get()
      .MoveLocalX(ObjectOf(panelStart), -Canvas::SizeOf(*gameObject()).x, kStartPanelLeaveSeconds)
      .SetEase(Ease::InQuad)
      .OnComplete([this] {
        // Whole again for the next load, while it stays hidden.
        SetShown(panelStart, false);
        if (GameObject* o = ObjectOf(panelStart)) o->transform().SetLocalPosition(Vec3(0.0f));
        if (Image* background = panelStart.get()) background->SetEnabled(true);
        SetShown(textStart, true);
        SetShown(btnStart, true);
      });
}

void UIManager::NextOrRestartLevel() {
  // Once per ended level: a second press (or a press before the level has ended) would
  // tear down a level twice or in the middle of play.
  if (!levelEnded_ || leaving_) return;
  leaving_ = true;
  collectOffered_ = false;
  if (Button* b = btnLoadLevel.get()) b->SetEnabled(false);
  if (FeedbackPlayer* fade = fadeFeedback.get()) fade->PlayFeedbacks();
  StartSequence(this, waitFinishFader());
}

Sequence UIManager::waitFinishFader() {
  co_await Wait(0.75f);
  GameManager* game = GameManager::Instance();
  if (game == nullptr) co_return;
  if (StateMachine* machine = game->StateMachineGame.get()) machine->ChangeState(4);
}

void UIManager::Describe(FieldWriter& ioOut) const {
  ioOut.Field("level", level);
  ioOut.Field("coin", coin);
  ioOut.Field("imgCoinWaitTime", imgCoinWaitTime);
  ioOut.Field("imgCoinOBJ", imgCoinOBJ.get());
  ioOut.Field("imgCoinBase", imgCoinBase.get());
  ioOut.Field("textCoin", LabelOf(textCoin));
  ioOut.Field("textLevel", LabelOf(textLevel));
  ioOut.Field("soundState", soundState);
  ioOut.Field("vibrateState", vibrateState);
  ioOut.Field("settingState", settingState);
  ioOut.Field("textWin", LabelOf(textWin));
  ioOut.Field("textWinArray", textWinArray);
  ioOut.Field("textLoadLevel", LabelOf(textLoadLevel));
  ioOut.Field("textCollect", LabelOf(textCollect));
  ioOut.Field("panelRewardWaitTime", panelRewardWaitTime);
  ioOut.Field("imgCoinInGameRandom", static_cast<int>(imgCoinInGameRandom.size()));
  ioOut.Field("imgCoinRandom", static_cast<int>(imgCoinRandom.size()));
  ioOut.Field("imgRewardBG", static_cast<int>(imgRewardBG.size()));
  ioOut.Field("isActiveFilledAnimationUI", isActiveFilledAnimationUI);
  ioOut.Field("listFilledSpriteEmpty", static_cast<int>(listFilledSpriteEmpty.size()));
  ioOut.Field("listFilledSpriteFull", static_cast<int>(listFilledSpriteFull.size()));
  ioOut.Field("_calculatedImageFilledText", _calculatedImageFilledText);
  ioOut.Field("_calculatedImageIndex", _calculatedImageIndex);
  ioOut.Field("_calculatedImageFilledIndex", _calculatedImageFilledIndex);
  ioOut.Field("isActiveMarginArrowUI", isActiveMarginArrowUI);
  ioOut.Field("_eulerX", _eulerX);
  ioOut.Field("_calculator", _calculator);
  ioOut.Field("isPanelDeveloperActive", isPanelDeveloperActive);
  ioOut.Field("_coinImageAnimationTime", _coinImageAnimationTime);
  ioOut.Field("coinTextTime", coinTextTime);
  ioOut.Field("coinTextAnimationTime", coinTextAnimationTime);
  ioOut.Field("fadeFeedback", ObjectOf(fadeFeedback));
  ioOut.Field("startOffered", startOffered_);
  ioOut.Field("collectOffered", collectOffered_);
  ioOut.Field("levelEnded", levelEnded_);
}

}  // namespace rs
