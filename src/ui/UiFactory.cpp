#include "ui/UiFactory.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "feedback/SoundManager.h"
#include "platform/feedback/AudioClip.h"
#include "platform/feedback/AudioSource.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FeedbackPlayer.h"
#include "platform/ui/Image.h"
#include "platform/base/Log.h"
#include "platform/scene/Scene.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiElement.h"
#include "ui/DeveloperPanel.h"
#include "ui/UIManager.h"

#if __has_include("feedback/HapticManager.h")
#include "feedback/HapticManager.h"
#define RS_HAS_HAPTIC_MANAGER 1
#endif

namespace rs {

namespace {

// ---- look ------------------------------------------------------------------------------

constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kClear{0, 0, 0, 0};
constexpr Color kGold{1.0f, 0.84f, 0.3f, 1};
constexpr Color kCoral{1.0f, 0.45f, 0.4f, 1};
constexpr Color kInk{0.16f, 0.14f, 0.22f, 1};
constexpr Color kDimmer{0, 0, 0, 0.45f};
constexpr Color kIconBack{0.1f, 0.1f, 0.18f, 0.45f};
constexpr Color kGreen{0.35f, 0.82f, 0.42f, 1};
constexpr Color kSky{0.45f, 0.7f, 1.0f, 1};

// Pixels from the screen centre on the 720 x 1280 design screen.
constexpr float kTopRow = 565.0f;  // HUD and gear row
constexpr float kSide = 300.0f;    // gear (left) and coin icon (right) from the centre line
constexpr int kInGameCoins = 8;
constexpr int kRewardCoins = 10;

// ---- small builders --------------------------------------------------------------------

GameObject* Node(Scene& ioScene, const char* inName, GameObject* inParent, Vec2 inPosition = Vec2(0.0f)) {
  GameObject* o = ioScene.CreateObject(inName, inParent);
  o->transform().SetLocalPosition(Vec3(inPosition, 0.0f));
  return o;
}

Image* AddImage(GameObject* ioObject, const char* inSprite, Vec2 inSize, Color inColor = kWhite,
                Vec2 inPivot = Vec2(0.5f, 0.5f)) {
  auto* element = ioObject->AddComponent<UiElement>();
  element->size = inSize;
  element->pivot = inPivot;
  auto* image = ioObject->AddComponent<Image>();
  if (inSprite != nullptr && !image->SetSprite(inSprite)) Log::Warning(std::string("ui: no sprite named ") + inSprite);
  image->color = inColor;
  return image;
}

// A full-screen image (follows the screen size).
Image* AddScreenImage(GameObject* ioObject, Color inColor, bool inCatchesPresses) {
  auto* element = ioObject->AddComponent<UiElement>();
  element->stretch = true;
  auto* image = ioObject->AddComponent<Image>();
  image->SetSprite("white");
  image->color = inColor;
  image->raycastTarget = inCatchesPresses;
  return image;
}

Text* AddText(GameObject* ioObject, const char* inText, float inSize, Color inColor = kWhite,
              TextAlign inAlign = TextAlign::Center) {
  auto* text = ioObject->AddComponent<Text>();
  text->SetText(inText);
  text->fontSize = inSize;
  text->color = inColor;
  text->alignment = inAlign;
  text->outline = true;
  return text;
}

Button* AddButton(GameObject* ioObject, const char* inTarget) {
  auto* button = ioObject->AddComponent<Button>();
  button->onClickTarget = inTarget;
  return button;
}

// A round icon button: a dim disc with the icon on top.
Button* IconButton(Scene& ioScene, const char* inName, GameObject* inParent, Vec2 inPosition, const char* inTarget) {
  GameObject* o = Node(ioScene, inName, inParent, inPosition);
  AddImage(o, "circle", Vec2(104.0f), kIconBack);
  return AddButton(o, inTarget);
}

Image* Icon(Scene& ioScene, const char* inName, GameObject* inParent, const char* inSprite, float inSize = 76.0f) {
  return AddImage(Node(ioScene, inName, inParent), inSprite, Vec2(inSize));
}

// ---- sounds ----------------------------------------------------------------------------

// Clips live for the whole run (scene components keep plain pointers to them), loaded once
// per process. The cache is never destroyed: clips must not die after the audio device.
AudioClip* LoadSound(const std::string& inName) {
  static auto* cache = new std::map<std::string, std::shared_ptr<AudioClip>>();
  if (auto it = cache->find(inName); it != cache->end()) return it->second.get();
  const std::string path = std::string(RUNSTACK_DEFAULT_ASSETS) + "/sounds/" + inName + ".wav";
  std::string error;
  std::shared_ptr<AudioClip> clip = AudioClip::Load(path, error);
  if (!clip) Log::Warning("sound " + error + "; that sound stays silent");
  (*cache)[inName] = clip;
  return clip.get();
}

// One category: its clip list, and the flag turned off when the clip is missing.
void SetCategory(bool& outActive, std::vector<AudioClip*>& outClips, bool inActive, const char* inClip) {
  AudioClip* clip = LoadSound(inClip);
  outClips.clear();
  if (clip != nullptr) outClips.push_back(clip);
  outActive = inActive && clip != nullptr;
}

void BuildSound(Scene& ioScene) {
  GameObject* root = ioScene.CreateObject("SoundManager");
  auto* sound = root->AddComponent<SoundManager>();
  for (int i = 0; i < 2; ++i) {
    GameObject* o = ioScene.CreateObject(i == 0 ? "AudioSource0" : "AudioSource1", root);
    auto* source = o->AddComponent<AudioSource>();
    source->sourceIndex = i;
    sound->audioSources.emplace_back(source);
  }
  sound->cbsSelectedIndex = 0;
  SetCategory(sound->isClickButtonSoundActive, sound->clickButtonSounds, true, "click");
  SetCategory(sound->isCollectibleSoundActive, sound->collectibleSounds, true, "coin");
  SetCategory(sound->isObstacleSoundActive, sound->obstacleSounds, true, "thud");
  SetCategory(sound->isLoadLevelSoundActive, sound->loadLevelSounds, false, "load");
  SetCategory(sound->isTapToPlaySoundActive, sound->tapToPlaySounds, true, "start");
  SetCategory(sound->isGameWinSoundActive, sound->gameWinSounds, true, "win");
  SetCategory(sound->isGameLoseSoundActive, sound->gameLoseSounds, true, "lose");
  // Extra clips for scene bindings (SoundManager.PlaySoundEffect): an item pop, a gate swish.
  for (const char* name : {"pop", "swish"}) {
    if (AudioClip* clip = LoadSound(name)) sound->otherAudioClips.push_back(clip);
  }
}

}  // namespace

GameObject* BuildUi(Scene& ioScene) {
  GameObject* canvasObject = ioScene.CreateObject("Canvas");
  canvasObject->AddComponent<Canvas>();
  auto* ui = canvasObject->AddComponent<UIManager>();

  // ---- start panel: gear with the switches, market button, start button, prompt ----------
  GameObject* start = Node(ioScene, "PanelStart", canvasObject);
  ui->panelStart = AddScreenImage(start, Color(0.04f, 0.05f, 0.12f, 0.35f), false);

  // The switches rest hidden at the gear's height until the gear sends them out.
  Button* sound = IconButton(ioScene, "BtnSound", start, Vec2(-kSide, kTopRow), "UIManager.SoundOnOff");
  ui->btnSound = sound;
  ui->imgSoundON = Icon(ioScene, "ImgSoundOn", sound->gameObject(), "sound_on");
  ui->imgSoundOFF = Icon(ioScene, "ImgSoundOff", sound->gameObject(), "sound_off");
  sound->gameObject()->SetActive(false);
  Button* vibrate = IconButton(ioScene, "BtnVibrate", start, Vec2(-kSide, kTopRow), "UIManager.VibrateOnOff");
  ui->btnVibrate = vibrate;
  ui->imgVibrateON = Icon(ioScene, "ImgVibrateOn", vibrate->gameObject(), "vibrate_on");
  ui->imgVibrateOFF = Icon(ioScene, "ImgVibrateOff", vibrate->gameObject(), "vibrate_off");
  vibrate->gameObject()->SetActive(false);
  Button* gear = IconButton(ioScene, "BtnSetting", start, Vec2(-kSide, kTopRow), "UIManager.SettingsOnOff");
  ui->btnSetting = gear;
  ui->imgSettingIcon = Icon(ioScene, "ImgSettingIcon", gear->gameObject(), "gear", 80.0f);

  Button* market = IconButton(ioScene, "BtnMarket", start, Vec2(kSide, kTopRow - 110.0f), "UIManager.MarketOnOff");
  Icon(ioScene, "ImgMarketIcon", market->gameObject(), "market");

  GameObject* startButton = Node(ioScene, "BtnStart", start, Vec2(0.0f, -300.0f));
  AddImage(startButton, "button_round", Vec2(240.0f));
  ui->btnStart = AddButton(startButton, "UIManager.GameStart");
  AddText(Node(ioScene, "TextPlay", startButton), "PLAY", 60.0f);
  ui->textStart = AddText(Node(ioScene, "TextStart", start, Vec2(0.0f, -490.0f)), "Tap to play\nSwipe to steer", 44.0f);

  // ---- tutorial panel: the first level's hints live under it ----------------------------
  GameObject* tutorial = Node(ioScene, "PanelTutorial", canvasObject);
  ui->panelTutorial = AddScreenImage(tutorial, kClear, false);
  tutorial->SetActive(false);

  // ---- end-of-level backdrop and the four background halves ----------------------------
  GameObject* backdrop = Node(ioScene, "PanelRewardsBackground", canvasObject);
  ui->panelRewardsBackground = AddScreenImage(backdrop, kDimmer, true);
  const Color halves[4] = {Color(1.0f, 0.86f, 0.5f), Color(1.0f, 0.78f, 0.45f), Color(0.58f, 0.66f, 0.86f),
                           Color(0.5f, 0.6f, 0.82f)};
  for (int i = 0; i < 4; ++i) {
    const bool left = i % 2 == 0;
    const std::string name = "ImgRewardBG" + std::to_string(i);
    GameObject* half = Node(ioScene, name.c_str(), backdrop);
    // The left half hangs from its right edge and the right half from its left edge, so at
    // x = 0 they meet in the middle and at -+W they lie just outside the screen.
    Image* image = AddImage(half, left ? "reward_bg_left" : "reward_bg_right", Vec2(0.0f), halves[i],
                            left ? Vec2(1.0f, 0.5f) : Vec2(0.0f, 0.5f));
    image->SetNativeSize();
    image->raycastTarget = true;
    ui->imgRewardBG.emplace_back(image);
  }
  backdrop->SetActive(false);

  // ---- HUD: level label top centre, coin counter top right -------------------------------
  GameObject* hud = Node(ioScene, "PanelGame", canvasObject);
  ui->panelGame = AddScreenImage(hud, kClear, false);
  GameObject* levelHolder = Node(ioScene, "ImgLevel", hud, Vec2(0.0f, kTopRow));
  AddImage(levelHolder, "button_wide", Vec2(260.0f, 84.0f), kIconBack);
  ui->imgLevel = levelHolder;
  ui->textLevel = AddText(Node(ioScene, "TextLevel", levelHolder), "Level 1", 52.0f);

  AddImage(Node(ioScene, "CoinBar", hud, Vec2(kSide - 50.0f, kTopRow)), "button_wide", Vec2(200.0f, 84.0f), kIconBack);
  // The flying coins wait under the icon: a landed coin lies exactly beneath it.
  GameObject* pool = Node(ioScene, "CoinPool", hud, Vec2(kSide, kTopRow));
  for (int i = 0; i < kInGameCoins; ++i) {
    const std::string name = "ImgCoinInGame" + std::to_string(i);
    ui->imgCoinInGameRandom.emplace_back(AddImage(Node(ioScene, name.c_str(), pool), "coin", Vec2(64.0f)));
  }
  GameObject* coinIcon = Node(ioScene, "ImgCoin", hud, Vec2(kSide, kTopRow));
  AddImage(coinIcon, "coin", Vec2(64.0f));
  ui->imgCoin = coinIcon;
  ui->imgCoinBase = coinIcon;
  ui->textCoin = AddText(Node(ioScene, "TextCoin", hud, Vec2(kSide - 44.0f, kTopRow)), "0", 48.0f, kWhite,
                         TextAlign::Right);

  // ---- win panel with the progress bar -----------------------------------------------------
  GameObject* win = Node(ioScene, "PanelWin", canvasObject);
  ui->panelWin = AddScreenImage(win, kClear, false);
  ui->imgWin = AddImage(Node(ioScene, "ImgWin", win, Vec2(0.0f, 430.0f)), "star", Vec2(170.0f),
                        Color(1.0f, 0.9f, 0.4f, 0.55f));
  AddText(Node(ioScene, "TextWinTitle", win, Vec2(0.0f, 430.0f)), "Level Complete!", 64.0f, kGold);
  ui->textWin = AddText(Node(ioScene, "TextWin", win, Vec2(0.0f, 350.0f)), "Awesome!", 48.0f);
  ui->textWinArray = {"Awesome!", "Great run!", "Fantastic!", "Mask master!", "You rock!"};
  GameObject* filled = Node(ioScene, "FilledAnimation", win, Vec2(0.0f, 190.0f));
  ui->objFilledAnimation = filled;
  ui->imgFilledEmpty = AddImage(Node(ioScene, "ImgFilledEmpty", filled), "progress_empty_0", Vec2(256.0f, 160.0f));
  Image* full = AddImage(Node(ioScene, "ImgFilledFull", filled), "progress_full_0", Vec2(256.0f, 160.0f));
  full->fillMethod = FillMethod::Vertical;  // the mask fills up from below
  full->fillAmount = 0.0f;
  ui->imgFilledFull = full;
  ui->textFilledImagePercent = AddText(Node(ioScene, "TextFilledPercent", filled, Vec2(0.0f, -112.0f)), "0%", 44.0f);
  for (int i = 0; i < 3; ++i) {
    ui->listFilledSpriteEmpty.push_back(SpriteLibrary::Find("progress_empty_" + std::to_string(i)));
    ui->listFilledSpriteFull.push_back(SpriteLibrary::Find("progress_full_" + std::to_string(i)));
  }
  filled->SetActive(false);
  ui->isActiveFilledAnimationUI = true;
  win->SetActive(false);

  // ---- lose panel --------------------------------------------------------------------------
  GameObject* lose = Node(ioScene, "PanelLose", canvasObject);
  ui->panelLose = AddScreenImage(lose, kClear, false);
  AddText(Node(ioScene, "TextLoseTitle", lose, Vec2(0.0f, 430.0f)), "Level Failed", 64.0f, kCoral);
  AddText(Node(ioScene, "TextLose", lose, Vec2(0.0f, 350.0f)), "So close! Try again.", 44.0f);
  lose->SetActive(false);

  // ---- reward panel: multiplier, coin burst, collect, next/restart ------------------------
  // Collect lives inside this panel, so it cannot be pressed before the panel has popped up.
  GameObject* rewards = Node(ioScene, "PanelRewards", canvasObject, Vec2(0.0f, -250.0f));
  ui->panelRewards = AddImage(rewards, "panel", Vec2(620.0f, 640.0f), Color(0.1f, 0.1f, 0.2f, 0.55f));
  // Scale and arrow share their pivot, the middle of their bottom edges: the arrow, swinging
  // +-25 degrees, sweeps the coloured bands of the scale (x2 | x3 | x5 | x3 | x2).
  ui->imgMarginSlider = AddImage(Node(ioScene, "ImgMarginSlider", rewards, Vec2(0.0f, -10.0f)), "slider",
                                 Vec2(256.0f), kWhite, Vec2(0.5f, 0.0f));
  GameObject* arrow = Node(ioScene, "MarginArrow", rewards, Vec2(0.0f, -10.0f));
  AddImage(arrow, "arrow", Vec2(48.0f, 240.0f), kWhite, Vec2(0.5f, 0.0f));
  ui->objMarginArrow = arrow;
  ui->isActiveMarginArrowUI = true;
  GameObject* burst = Node(ioScene, "CoinRandom", rewards);
  ui->objCoinRandom = burst;
  for (int i = 0; i < kRewardCoins; ++i) {
    const std::string name = "ImgCoinRandom" + std::to_string(i);
    ui->imgCoinRandom.emplace_back(AddImage(Node(ioScene, name.c_str(), burst), "coin", Vec2(128.0f)));
  }
  burst->SetActive(false);
  GameObject* collect = Node(ioScene, "BtnCollect", rewards, Vec2(0.0f, -130.0f));
  AddImage(collect, "button_wide", Vec2(384.0f, 128.0f), kGreen);
  ui->btnCollect = AddButton(collect, "UIManager.CollectMargin");
  ui->textCollect = AddText(Node(ioScene, "TextCollect", collect), "3x", 56.0f);
  GameObject* next = Node(ioScene, "BtnLoadLevel", rewards, Vec2(0.0f, -255.0f));
  AddImage(next, "button_wide", Vec2(340.0f, 100.0f), kSky);
  ui->btnLoadLevel = AddButton(next, "UIManager.NextOrRestartLevel");
  ui->textLoadLevel = AddText(Node(ioScene, "TextLoadLevel", next), "No, thanks...", 40.0f);
  rewards->SetActive(false);
  ui->panelRewardWaitTime = 1.0f;

  // ---- market panel ------------------------------------------------------------------------
  GameObject* marketPanel = Node(ioScene, "PanelMarket", canvasObject);
  ui->panelMarket = AddScreenImage(marketPanel, Color(0, 0, 0, 0.6f), true);
  GameObject* window = Node(ioScene, "MarketWindow", marketPanel);
  AddImage(window, "panel", Vec2(560.0f, 640.0f), Color(0.98f, 0.95f, 0.9f));
  AddImage(Node(ioScene, "ImgMarket", window, Vec2(0.0f, 170.0f)), "market", Vec2(128.0f), kInk);
  AddText(Node(ioScene, "TextMarketTitle", window, Vec2(0.0f, 250.0f)), "Market", 60.0f, kGold);
  AddText(Node(ioScene, "TextMarket", window, Vec2(0.0f, 20.0f)), "New masks\ncoming soon!", 44.0f);
  GameObject* close = Node(ioScene, "BtnMarketClose", window, Vec2(0.0f, -220.0f));
  AddImage(close, "button_wide", Vec2(300.0f, 100.0f), kSky);
  AddButton(close, "UIManager.MarketOnOff");
  AddText(Node(ioScene, "TextMarketClose", close), "Close", 44.0f);
  marketPanel->SetActive(false);

  // ---- developer panel (off unless isPanelDeveloperActive) --------------------------------
  GameObject* developer = Node(ioScene, "PanelDeveloper", canvasObject, Vec2(-100.0f, -605.0f));
  ui->panelDeveloper = AddImage(developer, "white", Vec2(500.0f, 56.0f), Color(0, 0, 0, 0.5f));
  auto* readout = developer->AddComponent<DeveloperPanel>();
  readout->label = AddText(Node(ioScene, "TextDeveloper", developer), "", 36.0f);
  ui->isPanelDeveloperActive = false;
  developer->SetActive(false);

  // ---- the screen fade, on a canvas above everything -------------------------------------
  GameObject* fadeCanvas = ioScene.CreateObject("FadeCanvas");
  fadeCanvas->AddComponent<Canvas>()->sortingOrder = 100;
  GameObject* fade = Node(ioScene, "ScreenFade", fadeCanvas);
  Image* fadeImage = AddScreenImage(fade, Color(0, 0, 0, 0), true);
  fadeImage->SetEnabled(false);
  auto* player = fade->AddComponent<FeedbackPlayer>();
  player->duration = 0.75f;
  player->fadeImage = fadeImage;
  ui->fadeFeedback = player;

  // ---- feedback managers: their Start wires every button built above ---------------------
  BuildSound(ioScene);
#if RS_HAS_HAPTIC_MANAGER
  ioScene.CreateObject("HapticManager")->AddComponent<HapticManager>();
#endif
  return canvasObject;
}

}  // namespace rs
