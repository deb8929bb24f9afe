// UIManager: the settings gear with its sound and vibration switches, and the market panel.
//
// The two switches drive the platform's global audio pause and haptics flag and are saved as
// "sound" and "vibrate" (0 on, 1 off; any other value counts as off). Every load restores
// both from the store, so the saved choice holds across runs.
#include "platform/feedback/Audio.h"
#include "platform/ui/Button.h"
#include "platform/feedback/Haptics.h"
#include "platform/ui/Image.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/time/Tweens.h"
#include "ui/UIManager.h"

namespace rs {

namespace {
// Pixels below the gear at which the switches rest while out.
constexpr float kSoundDrop = 115.0f;
constexpr float kVibrateDrop = 240.0f;
constexpr float kSlideSeconds = 0.5f;
constexpr float kSpinSeconds = 1.0f;
}  // namespace

void UIManager::RestoreSwitches() {
  const PreferenceStore& prefs = PreferenceStore::Get();
  const bool vibrateOff = prefs.GetInt("vibrate", 0) != 0;
  vibrateState = !vibrateOff;
  Haptics::Get().SetHapticsActive(vibrateState);
  SetShown(imgVibrateOFF, vibrateOff);
  SetShown(imgVibrateON, !vibrateOff);

  const bool soundOff = prefs.GetInt("sound", 0) != 0;
  soundState = !soundOff;
  SetShown(imgSoundON, !soundOff);
  SetShown(imgSoundOFF, soundOff);
  Audio::Get().SetPaused(soundOff);
}

void UIManager::SoundOnOff() {
  PreferenceStore& prefs = PreferenceStore::Get();
  if (soundState) {
    soundState = false;
    prefs.SetInt("sound", 1);
    SetShown(imgSoundON, false);
    SetShown(imgSoundOFF, true);
    Audio::Get().SetPaused(true);
  } else {
    soundState = true;
    prefs.SetInt("sound", 0);
    SetShown(imgSoundON, true);
    SetShown(imgSoundOFF, false);
    Audio::Get().SetPaused(false);
  }
}

void UIManager::VibrateOnOff() {
  PreferenceStore& prefs = PreferenceStore::Get();
  if (vibrateState) {
    vibrateState = false;
    Haptics::Get().SetHapticsActive(false);
    prefs.SetInt("vibrate", 1);
    SetShown(imgVibrateON, false);
    SetShown(imgVibrateOFF, true);
  } else {
    vibrateState = true;
    Haptics::Get().SetHapticsActive(true);
    prefs.SetInt("vibrate", 0);
    SetShown(imgVibrateOFF, false);
    SetShown(imgVibrateON, true);
  }
}

void UIManager::SettingsOnOff() {
  Tweens& tweens = Tweens::Get();
  GameObject* icon = ObjectOf(imgSettingIcon);
  // The spin of an earlier press lasts a second: the switches cannot go out and back in one.
  if (icon != nullptr && tweens.IsTweening(icon)) return;

  GameObject* gear = ObjectOf(btnSetting);
  const float gearY = gear != nullptr ? gear->transform().localPosition().y : 0.0f;
  GameObject* vibrate = ObjectOf(btnVibrate);
  GameObject* sound = ObjectOf(btnSound);
  if (settingState) {
    settingState = false;
    tweens.MoveLocalY(vibrate, gearY, kSlideSeconds).OnComplete([this] { SetShown(btnVibrate, false); });
    tweens.MoveLocalY(sound, gearY, kSlideSeconds).OnComplete([this] { SetShown(btnSound, false); });
  } else {
    settingState = true;
    SetShown(btnVibrate, true);
    tweens.MoveLocalY(vibrate, gearY - kVibrateDrop, kSlideSeconds);
    SetShown(btnSound, true);
    tweens.MoveLocalY(sound, gearY - kSoundDrop, kSlideSeconds);
  }
  // One whole turn about z, not the shortest way (which would be no turn at all).
  tweens.RotateLocal(icon, Vec3(0.0f, 0.0f, 360.0f), kSpinSeconds, RotateMode::FastBeyond360);
}

void UIManager::MarketOnOff() {
  GameObject* market = ObjectOf(panelMarket);
  if (market == nullptr) return;
  // Looks are bought on the start screen only: a level under way keeps the player's hands
  // on the road (and a purchase would hide the run behind the panel).
  const bool open = market->activeInHierarchy();
  if (!open && !startOffered_) return;
  if (!open) {
    // The controls add their hints to the canvas after the panels were built; the market
    // goes in front of them (the last child draws on top and takes the presses first).
    if (Transform* canvas = market->transform().parent()) {
      market->transform().SetParent(nullptr, false);
      market->transform().SetParent(canvas, false);
    }
  }
  market->SetActive(!open);
}

}  // namespace rs
