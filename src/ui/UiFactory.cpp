#include "ui/UiFactory.h"

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "art/Palette.h"
#include "feedback/MusicPlayer.h"
#include "feedback/SoundManager.h"
#include "platform/feedback/AudioClip.h"
#include "platform/feedback/AudioSource.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/FeedbackPlayer.h"
#include "platform/ui/ImageDef.h"
#include "platform/base/Log.h"
#include "platform/scene/ObjectDef.h"
#include "platform/scene/Scene.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/ui/TextDef.h"
#include "platform/ui/UiAnchor.h"
#include "platform/ui/UiElement.h"
#include "ui/DeveloperPanel.h"
#include "ui/EndScreenLayout.h"
#include "ui/MarketPanel.h"
#include "ui/SaveNotice.h"
#include "ui/UIManager.h"

#if __has_include("feedback/HapticManager.h")
#include "feedback/HapticManager.h"
#define RS_HAS_HAPTIC_MANAGER 1
#endif

namespace rs {

namespace {

// ---- look ------------------------------------------------------------------------------

using namespace palette;

// The layout is made for a 720 x 1280 portrait screen; the canvas scaler fits it to others.
// Positions are canvas units from the screen centre; what hugs an edge or a corner is
// anchored there with the same offset it has on the design screen.
constexpr Vec2 kDesign(720.0f, 1280.0f);
constexpr float kTopRow = 565.0f;  // HUD and gear row
constexpr float kSide = 300.0f;    // gear (left) and coin icon (right) from the centre line
constexpr float kTopInset = kDesign.y * 0.5f - kTopRow;  // 75 below the top edge
constexpr float kSideInset = kDesign.x * 0.5f - kSide;   // 60 in from a side edge
constexpr int kInGameCoins = 8;

// The reward meter's band labels: degrees from straight up (the bands of the scale: x5 within
// 5 degrees, x3 to 17, x2 to 25), canvas units from the scale's pivot.
struct MeterLabel {
  const char* name;
  const char* text;
  float degrees;
};
constexpr MeterLabel kMeterLabels[] = {{"TextMeterLeft2", "\u00d72", -21.0f}, {"TextMeterLeft3", "\u00d73", -11.0f},
                                       {"TextMeter5", "\u00d75", 0.0f},        {"TextMeterRight3", "\u00d73", 11.0f},
                                       {"TextMeterRight2", "\u00d72", 21.0f}};
constexpr float kMeterLabelRadius = 278.0f;
constexpr int kRewardCoins = 10;

// The end screens: the reward card on the design screen, and the middles of the heading
// blocks above it (the win's from its star's top to its mask's bottom, the lose's from its
// title's top to its message's bottom).
constexpr Vec2 kCardSize(620.0f, 640.0f);
constexpr float kCardY = -250.0f;
constexpr float kWinHeadingY = (515.0f + 110.0f) * 0.5f;
constexpr float kLoseHeadingY = (462.0f + 328.0f) * 0.5f;

// ---- pieces -----------------------------------------------------------------------------

constexpr Vec2 kIconSize(76.0f);

// A round icon button: a dim disc under the icon, which the caller adds as a child.
Button* IconButton(GameObject* inParent, const ObjectDef& inObject, const char* inTarget) {
  GameObject* o = CreateChild(inParent, inObject);
  AddImage(o, {.sprite = "circle", .size = Vec2(104.0f), .color = kIconBack});
  auto* button = o->AddComponent<Button>();
  button->onClickTarget = inTarget;
  return button;
}

// Keeps an object at its place relative to an edge or a corner of the screen's safe area;
// inOffset is its design position seen from that anchor point.
GameObject* Anchor(GameObject* ioObject, ScreenAnchor inAnchor, Vec2 inOffset) {
  auto* anchor = ioObject->AddComponent<UiAnchor>();
  anchor->anchor = inAnchor;
  anchor->offset = inOffset;
  return ioObject;
}

Button* AddButton(GameObject* ioObject, const char* inTarget) {
  auto* button = ioObject->AddComponent<Button>();
  button->onClickTarget = inTarget;
  return button;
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
void SetCategory(SoundCategory& outCategory, bool inActive, const char* inClip) {
  AudioClip* clip = LoadSound(inClip);
  outCategory.clips.clear();
  if (clip != nullptr) outCategory.clips.push_back(clip);
  outCategory.isActive = inActive && clip != nullptr;
  outCategory.selectedIndex = 0;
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
  using Id = SoundCategoryId;
  const struct {
    Id id;
    bool active;
    const char* clip;
  } categories[] = {{Id::ClickButton, true, "click"}, {Id::Collectible, true, "coin"},  {Id::Obstacle, true, "thud"},
                    {Id::LoadLevel, false, "load"},   {Id::TapToPlay, true, "start"},   {Id::GameWin, true, "win"},
                    {Id::GameLose, true, "lose"}};
  for (const auto& c : categories) SetCategory(sound->category(c.id), c.active, c.clip);
  // Extra clips for scene bindings (SoundManager.PlaySoundEffect): an item pop, a gate
  // swish, a mask handed out.
  for (const char* name : {"pop", "swish", "putmask"}) {
    if (AudioClip* clip = LoadSound(name)) sound->otherAudioClips.push_back(clip);
  }
  // The music loop, under everything for the whole run.
  ioScene.CreateObject("Music", root)->AddComponent<MusicPlayer>()->music = LoadSound("music");
}

}  // namespace

GameObject* BuildUi(Scene& ioScene) {
  GameObject* canvasObject = ioScene.CreateObject("Canvas");
  canvasObject->AddComponent<Canvas>();
  auto* scaler = canvasObject->AddComponent<CanvasScaler>();
  scaler->referenceResolution = kDesign;
  scaler->screenMatchMode = CanvasScaler::ScreenMatchMode::Expand;
  auto* ui = canvasObject->AddComponent<UIManager>();

  // ---- start panel: gear with the switches, market button, start button, prompt ----------
  GameObject* start = CreateChild(canvasObject, {.name = "PanelStart"});
  ui->panelStart = AddImage(start, {.sprite = "white", .stretch = true, .color = Color(0.04f, 0.05f, 0.12f, 0.35f)});

  // The gear and its switches share the top-left corner; the switches rest hidden at the
  // gear's height until the gear sends them out below it.
  GameObject* corner =
      Anchor(CreateChild(start, {.name = "SettingsCorner", .position = {-kSide, kTopRow, 0}}), ScreenAnchor::TopLeft,
             {kSideInset, -kTopInset});
  const Vec3 gearPlace(0.0f);
  Button* sound = IconButton(corner, {.name = "BtnSound", .position = gearPlace}, "UIManager.SoundOnOff");
  ui->btnSound = sound;
  ui->imgSoundON =
      AddImage(CreateChild(sound->gameObject(), {.name = "ImgSoundOn"}), {.sprite = "sound_on", .size = kIconSize});
  ui->imgSoundOFF =
      AddImage(CreateChild(sound->gameObject(), {.name = "ImgSoundOff"}), {.sprite = "sound_off", .size = kIconSize});
  sound->gameObject()->SetActive(false);
  Button* vibrate = IconButton(corner, {.name = "BtnVibrate", .position = gearPlace}, "UIManager.VibrateOnOff");
  ui->btnVibrate = vibrate;
  ui->imgVibrateON = AddImage(CreateChild(vibrate->gameObject(), {.name = "ImgVibrateOn"}),
                              {.sprite = "vibrate_on", .size = kIconSize});
  ui->imgVibrateOFF = AddImage(CreateChild(vibrate->gameObject(), {.name = "ImgVibrateOff"}),
                               {.sprite = "vibrate_off", .size = kIconSize});
  vibrate->gameObject()->SetActive(false);
  Button* gear = IconButton(corner, {.name = "BtnSetting", .position = gearPlace}, "UIManager.SettingsOnOff");
  ui->btnSetting = gear;
  ui->imgSettingIcon =
      AddImage(CreateChild(gear->gameObject(), {.name = "ImgSettingIcon"}), {.sprite = "gear", .size = Vec2(80.0f)});

  Button* market =
      IconButton(start, {.name = "BtnMarket", .position = {kSide, kTopRow - 110.0f, 0}}, "UIManager.MarketOnOff");
  Anchor(market->gameObject(), ScreenAnchor::TopRight, {-kSideInset, -kTopInset - 110.0f});
  AddImage(CreateChild(market->gameObject(), {.name = "ImgMarketIcon"}), {.sprite = "market", .size = kIconSize});

  // Start button and prompt keep their distance from the bottom edge, within thumb reach.
  // Below the runner's feet, so its whole body shows on the start screen.
  GameObject* startButton = Anchor(CreateChild(start, {.name = "BtnStart", .position = {0, -380.0f, 0}}),
                                   ScreenAnchor::Bottom, {0, kDesign.y * 0.5f - 380.0f});
  AddImage(startButton, {.sprite = "button_round", .size = Vec2(200.0f)});
  ui->btnStart = AddButton(startButton, "UIManager.GameStart");
  AddText(CreateChild(startButton, {.name = "TextPlay"}), {.text = "PLAY", .fontSize = 54.0f});
  ui->textStart = AddText(Anchor(CreateChild(start, {.name = "TextStart", .position = {0, -527.0f, 0}}),
                                 ScreenAnchor::Bottom, {0, kDesign.y * 0.5f - 527.0f}),
                          {.text = "Tap to play\nSwipe to steer", .fontSize = 44.0f});

  // ---- tutorial panel: the first level's hints live under it ----------------------------
  GameObject* tutorial = CreateChild(canvasObject, {.name = "PanelTutorial"});
  ui->panelTutorial = AddImage(tutorial, {.sprite = "white", .stretch = true, .color = kClear});
  tutorial->SetActive(false);

  // ---- end-of-level backdrop and the four background halves ----------------------------
  GameObject* backdrop = CreateChild(canvasObject, {.name = "PanelRewardsBackground"});
  ui->panelRewardsBackground =
      AddImage(backdrop, {.sprite = "white", .stretch = true, .color = kDimmer, .raycastTarget = true});
  // A pair's halves share their tint, so the sunburst shows no seam where they meet.
  const Color halves[4] = {Color(1.0f, 0.82f, 0.48f), Color(1.0f, 0.82f, 0.48f), Color(0.54f, 0.63f, 0.84f),
                           Color(0.54f, 0.63f, 0.84f)};
  for (int i = 0; i < 4; ++i) {
    const bool left = i % 2 == 0;
    const std::string name = "ImgRewardBG" + std::to_string(i);
    GameObject* half = CreateChild(backdrop, {.name = name});
    // The left half hangs from its right edge and the right half from its left edge, so at
    // x = 0 they meet in the middle and at -+W they lie just outside the screen.
    Image* image = AddImage(half, {.sprite = left ? "reward_bg_left" : "reward_bg_right",
                                   .size = Vec2(0.0f),
                                   .pivot = left ? Vec2(1.0f, 0.5f) : Vec2(0.0f, 0.5f),
                                   .color = halves[i],
                                   .raycastTarget = true});
    image->SetNativeSize();
    // Screens taller or wider than the design one get halves that still cover them.
    if (auto* rect = half->GetComponent<UiElement>()) rect->minShareOfParent = Vec2(0.5f, 1.0f);
    ui->imgRewardBG.emplace_back(image);
  }
  backdrop->SetActive(false);

  // ---- HUD: level label top centre, coin counter top right -------------------------------
  GameObject* hud = CreateChild(canvasObject, {.name = "PanelGame"});
  ui->panelGame = AddImage(hud, {.sprite = "white", .stretch = true, .color = kClear});
  GameObject* levelHolder = Anchor(CreateChild(hud, {.name = "ImgLevel", .position = {0, kTopRow, 0}}),
                                   ScreenAnchor::Top, {0, -kTopInset});
  AddImage(levelHolder, {.sprite = "button_wide", .size = {260.0f, 84.0f}, .color = kIconBack});
  ui->imgLevel = levelHolder;
  ui->textLevel = AddText(CreateChild(levelHolder, {.name = "TextLevel"}), {.text = "Level 1", .fontSize = 52.0f});

  // The coin pill reaches from just right of the level pill to past the icon; the number
  // shrinks to keep inside it (six digits fit).
  AddImage(Anchor(CreateChild(hud, {.name = "CoinBar", .position = {kSide - 55.0f, kTopRow, 0}}),
                  ScreenAnchor::TopRight, {-kSideInset - 55.0f, -kTopInset}),
           {.sprite = "button_wide", .size = {210.0f, 84.0f}, .color = kIconBack});
  // The flying coins wait under the icon: a landed coin lies exactly beneath it.
  GameObject* pool = Anchor(CreateChild(hud, {.name = "CoinPool", .position = {kSide, kTopRow, 0}}),
                            ScreenAnchor::TopRight, {-kSideInset, -kTopInset});
  for (int i = 0; i < kInGameCoins; ++i) {
    const std::string name = "ImgCoinInGame" + std::to_string(i);
    ui->imgCoinInGameRandom.emplace_back(
        AddImage(CreateChild(pool, {.name = name}), {.sprite = "coin", .size = Vec2(64.0f)}));
  }
  GameObject* coinIcon = Anchor(CreateChild(hud, {.name = "ImgCoin", .position = {kSide, kTopRow, 0}}),
                                ScreenAnchor::TopRight, {-kSideInset, -kTopInset});
  AddImage(coinIcon, {.sprite = "coin", .size = Vec2(64.0f)});
  ui->imgCoin = coinIcon;
  ui->imgCoinBase = coinIcon;
  ui->textCoin = AddText(Anchor(CreateChild(hud, {.name = "TextCoin", .position = {kSide - 38.0f, kTopRow, 0}}),
                                ScreenAnchor::TopRight, {-kSideInset - 38.0f, -kTopInset}),
                         {.text = "0", .fontSize = 48.0f, .alignment = TextAlign::Right});
  ui->textCoin->maxWidth = 104.0f;

  // ---- win panel with the progress bar -----------------------------------------------------
  GameObject* win = CreateChild(canvasObject, {.name = "PanelWin"});
  ui->panelWin = AddImage(win, {.sprite = "white", .stretch = true, .color = kClear});
  // The heading block: star, title, message and the progress mask, placed as one.
  GameObject* winHeading = CreateChild(win, {.name = "WinHeading"});
  ui->imgWin = AddImage(CreateChild(winHeading, {.name = "ImgWin", .position = {0, 430.0f, 0}}),
                        {.sprite = "star", .size = Vec2(170.0f), .color = Color(1.0f, 0.9f, 0.4f, 0.55f)});
  AddText(CreateChild(winHeading, {.name = "TextWinTitle", .position = {0, 430.0f, 0}}),
          {.text = "Level Complete!", .fontSize = 64.0f, .color = kGold});
  ui->textWin = AddText(CreateChild(winHeading, {.name = "TextWin", .position = {0, 350.0f, 0}}),
                        {.text = "Awesome!", .fontSize = 48.0f});
  ui->textWinArray = {"Awesome!", "Great run!", "Fantastic!", "Mask master!", "You rock!"};
  GameObject* filled = CreateChild(winHeading, {.name = "FilledAnimation", .position = {0, 190.0f, 0}});
  ui->objFilledAnimation = filled;
  ui->imgFilledEmpty = AddImage(CreateChild(filled, {.name = "ImgFilledEmpty"}),
                                {.sprite = "progress_empty_0", .size = {256.0f, 160.0f}});
  // The mask fills up from below.
  ui->imgFilledFull = AddImage(
      CreateChild(filled, {.name = "ImgFilledFull"}),
      {.sprite = "progress_full_0", .size = {256.0f, 160.0f}, .fillMethod = FillMethod::Vertical, .fillAmount = 0.0f});
  // Beside the mask, clear of the reward card below it, whose dark backdrop would grey it.
  ui->textFilledImagePercent = AddText(CreateChild(filled, {.name = "TextFilledPercent", .position = {196.0f, 0, 0}}),
                                       {.text = "0%", .fontSize = 44.0f});
  for (int i = 0; i < 3; ++i) {
    ui->listFilledSpriteEmpty.push_back(SpriteLibrary::Ref("progress_empty_" + std::to_string(i)));
    ui->listFilledSpriteFull.push_back(SpriteLibrary::Ref("progress_full_" + std::to_string(i)));
  }
  filled->SetActive(false);
  ui->isActiveFilledAnimationUI = true;
  win->SetActive(false);

  // ---- lose panel --------------------------------------------------------------------------
  GameObject* lose = CreateChild(canvasObject, {.name = "PanelLose"});
  ui->panelLose = AddImage(lose, {.sprite = "white", .stretch = true, .color = kClear});
  GameObject* loseHeading = CreateChild(lose, {.name = "LoseHeading"});
  AddText(CreateChild(loseHeading, {.name = "TextLoseTitle", .position = {0, 430.0f, 0}}),
          {.text = "Level Failed", .fontSize = 64.0f, .color = kCoral});
  AddText(CreateChild(loseHeading, {.name = "TextLose", .position = {0, 350.0f, 0}}),
          {.text = "So close! Try again.", .fontSize = 44.0f});
  lose->SetActive(false);

  // ---- reward panel: multiplier, coin burst, collect, next/restart ------------------------
  // Collect lives inside this panel, so it cannot be pressed before the panel has popped up.
  // The card pops by scale inside a holder that the end-screen layout places and sizes.
  GameObject* rewardsPlace = CreateChild(canvasObject, {.name = "RewardsPlace", .position = {0, kCardY, 0}});
  GameObject* rewards = CreateChild(rewardsPlace, {.name = "PanelRewards"});
  ui->panelRewards = AddImage(rewards, {.sprite = "panel", .size = kCardSize, .color = Color(0.1f, 0.1f, 0.2f, 0.55f)});
  // Scale and arrow share their pivot, the middle of their bottom edges: the arrow, swinging
  // +-25 degrees, sweeps the coloured bands of the scale (x2 | x3 | x5 | x3 | x2).
  ui->imgMarginSlider = AddImage(CreateChild(rewards, {.name = "ImgMarginSlider", .position = {0, -10.0f, 0}}),
                                 {.sprite = "slider", .size = Vec2(256.0f), .pivot = {0.5f, 0.0f}});
  // Each band's multiplier just outside the scale, over the band's middle.
  for (const MeterLabel& band : kMeterLabels) {
    const float a = glm::radians(band.degrees);
    AddText(CreateChild(ui->imgMarginSlider->gameObject(),
                        {.name = band.name, .position = {kMeterLabelRadius * std::sin(a), kMeterLabelRadius * std::cos(a), 0}}),
            {.text = band.text, .fontSize = 31.0f, .color = kGold});
  }
  GameObject* arrow = CreateChild(rewards, {.name = "MarginArrow", .position = {0, -10.0f, 0}});
  AddImage(arrow, {.sprite = "arrow", .size = {48.0f, 240.0f}, .pivot = {0.5f, 0.0f}});
  ui->objMarginArrow = arrow;
  ui->isActiveMarginArrowUI = true;
  GameObject* burst = CreateChild(rewards, {.name = "CoinRandom"});
  ui->objCoinRandom = burst;
  for (int i = 0; i < kRewardCoins; ++i) {
    const std::string name = "ImgCoinRandom" + std::to_string(i);
    ui->imgCoinRandom.emplace_back(
        AddImage(CreateChild(burst, {.name = name}), {.sprite = "coin", .size = Vec2(128.0f)}));
  }
  burst->SetActive(false);
  GameObject* collect = CreateChild(rewards, {.name = "BtnCollect", .position = {0, -130.0f, 0}});
  AddImage(collect, {.sprite = "button_wide", .size = {384.0f, 128.0f}, .color = kGreen});
  ui->btnCollect = AddButton(collect, "UIManager.CollectMargin");
  // What the button does over the amount it pays, with the coin beside the amount.
  AddText(CreateChild(collect, {.name = "TextCollectAction", .position = {0, 34.0f, 0}}),
          {.text = "COLLECT", .fontSize = 32.0f});
  ui->textCollect = AddText(CreateChild(collect, {.name = "TextCollect", .position = {0, -14.0f, 0}}),
                            {.text = "3x", .fontSize = 52.0f});
  ui->textCollect->maxWidth = 230.0f;
  AddImage(CreateChild(collect, {.name = "ImgCollectCoin", .position = {148.0f, -14.0f, 0}}),
           {.sprite = "coin", .size = Vec2(48.0f)});
  GameObject* next = CreateChild(rewards, {.name = "BtnLoadLevel", .position = {0, -255.0f, 0}});
  AddImage(next, {.sprite = "button_wide", .size = {340.0f, 100.0f}, .color = kSky});
  ui->btnLoadLevel = AddButton(next, "UIManager.NextOrRestartLevel");
  ui->textLoadLevel =
      AddText(CreateChild(next, {.name = "TextLoadLevel"}), {.text = "No, thanks...", .fontSize = 40.0f});
  rewards->SetActive(false);
  ui->panelRewardWaitTime = 1.0f;

  auto* layout = canvasObject->AddComponent<EndScreenLayout>();
  layout->winHeading = winHeading;
  layout->loseHeading = loseHeading;
  layout->rewardsPlace = rewardsPlace;
  layout->cardSize = kCardSize;
  layout->cardY = kCardY;
  layout->cardGap = kDesign.y * 0.5f + kCardY - kCardSize.y * 0.5f;
  layout->winHeadingY = kWinHeadingY;
  layout->loseHeadingY = kLoseHeadingY;
  layout->hudRoom = kTopInset + 65.0f;

  // ---- market panel ------------------------------------------------------------------------
  GameObject* marketPanel = CreateChild(canvasObject, {.name = "PanelMarket"});
  ui->panelMarket =
      AddImage(marketPanel, {.sprite = "white", .stretch = true, .color = Color(0, 0, 0, 0.6f), .raycastTarget = true});
  // The window leaves the HUD row free; the coins are repeated in it (the backdrop dims
  // the HUD) and count down with the HUD's counter.
  GameObject* window = CreateChild(marketPanel, {.name = "MarketWindow", .position = {0, -30.0f, 0}});
  AddImage(window, {.sprite = "panel", .size = {680.0f, 1080.0f}, .color = Color(0.98f, 0.95f, 0.9f)});
  auto* shop = window->AddComponent<MarketPanel>();
  AddText(CreateChild(window, {.name = "TextMarketTitle", .position = {0, 475.0f, 0}}),
          {.text = "Market", .fontSize = 60.0f, .color = kGold});
  AddImage(CreateChild(window, {.name = "ImgMarketCoin", .position = {-40.0f, 405.0f, 0}}),
           {.sprite = "coin", .size = Vec2(48.0f)});
  shop->textCoins = AddText(CreateChild(window, {.name = "TextMarketCoins", .position = {-8.0f, 405.0f, 0}}),
                            {.text = "0", .fontSize = 44.0f, .alignment = TextAlign::Left});
  ui->textMarketCoins = shop->textCoins;
  const struct {
    const char* name;
    const char* label;
    float x;
    MarketPanel::Tab tab;
  } tabs[] = {{"BtnTabOutfits", "OUTFITS", -160.0f, MarketPanel::Tab::Outfits},
              {"BtnTabMasks", "MASKS", 160.0f, MarketPanel::Tab::Masks}};
  for (const auto& t : tabs) {
    GameObject* tab = CreateChild(window, {.name = t.name, .position = {t.x, 320.0f, 0}});
    Image* back = AddImage(tab, {.sprite = "button_wide", .size = {300.0f, 76.0f}});
    (t.tab == MarketPanel::Tab::Outfits ? shop->tabOutfits : shop->tabMasks) = back;
    AddText(CreateChild(tab, {.name = "TextTab"}), {.text = t.label, .fontSize = 38.0f});
    AddButton(tab, "")->AddListener([shop, which = t.tab](Button&) { shop->ShowTab(which); });
  }
  shop->grid = CreateChild(window, {.name = "MarketGrid", .position = {0, 160.0f, 0}});
  // Below the grid's last row, inside the window's bottom edge.
  GameObject* close = CreateChild(window, {.name = "BtnMarketClose", .position = {0, -490.0f, 0}});
  AddImage(close, {.sprite = "button_wide", .size = {280.0f, 76.0f}, .color = kSky});
  AddButton(close, "UIManager.MarketOnOff");
  AddText(CreateChild(close, {.name = "TextMarketClose"}), {.text = "Close", .fontSize = 44.0f});
  marketPanel->SetActive(false);

  // ---- developer panel (off unless isPanelDeveloperActive) --------------------------------
  GameObject* developer =
      Anchor(CreateChild(canvasObject, {.name = "PanelDeveloper", .position = {-100.0f, -605.0f, 0}}),
             ScreenAnchor::Bottom, {-100.0f, kDesign.y * 0.5f - 605.0f});
  ui->panelDeveloper = AddImage(developer, {.sprite = "white", .size = {500.0f, 56.0f}, .color = Color(0, 0, 0, 0.5f)});
  auto* readout = developer->AddComponent<DeveloperPanel>();
  readout->label = AddText(CreateChild(developer, {.name = "TextDeveloper"}), {.text = "", .fontSize = 36.0f});
  ui->isPanelDeveloperActive = false;
  developer->SetActive(false);

  // ---- the save notice, in front of the panels, below the HUD row (hidden until a save fails)
  GameObject* noticeHolder = CreateChild(canvasObject, {.name = "SaveNotice"});
  auto* notice = noticeHolder->AddComponent<SaveNotice>();
  GameObject* strip = Anchor(CreateChild(noticeHolder, {.name = "PanelSaveNotice", .position = {0, kTopRow - 100.0f, 0}}),
                             ScreenAnchor::Top, {0, -kTopInset - 100.0f});
  AddImage(strip, {.sprite = "button_wide", .size = {680.0f, 72.0f}, .color = kCoral});
  notice->panel = strip;
  notice->label = AddText(CreateChild(strip, {.name = "TextSaveNotice"}), {.text = "", .fontSize = 34.0f});
  strip->SetActive(false);

  // ---- the screen fade, on a canvas above everything -------------------------------------
  GameObject* fadeCanvas = ioScene.CreateObject("FadeCanvas");
  fadeCanvas->AddComponent<Canvas>()->sortingOrder = 100;
  GameObject* fade = CreateChild(fadeCanvas, {.name = "ScreenFade"});
  Image* fadeImage =
      AddImage(fade, {.sprite = "white", .stretch = true, .color = Color(0, 0, 0, 0), .raycastTarget = true});
  fadeImage->SetEnabled(false);
  auto* player = fade->AddComponent<FeedbackPlayer>();
  player->duration = 0.75f;
  player->fadeImage = fadeImage;
  ui->fadeFeedback = player;

  // Everything anchored is in place before the first frame.
  scaler->Refresh();
  layout->Refresh();

  // ---- feedback managers: their Start wires every button built above ---------------------
  BuildSound(ioScene);
#if RS_HAS_HAPTIC_MANAGER
  ioScene.CreateObject("HapticManager")->AddComponent<HapticManager>();
#endif
  return canvasObject;
}

}  // namespace rs
