// The game's one-shot sound effects: one fixed clip per game event, and a click for every
// button of the scene.
//
// Each category is a triple set in the scene: an "is active" flag, a selected index and a
// list of candidate clips, kept in one table (`categories`, named by SoundCategoryId; the
// scene dump names them isCollectibleSoundActive, collectibleSelectedIndex,
// collectibleSounds and so on). A handler whose flag is false returns at once; otherwise it
// plays the selected clip once, at volume scale 1, on its source (source 0 for interface,
// level, start, win and lose sounds; source 1 for pickups and hits), on top of whatever that
// source is playing. Every lookup checks its bounds: an index outside its list plays nothing.
//
// The player's sound switch does not pass through here: the settings pause all audio
// globally (Audio::SetPaused), and one-shots started while paused are never heard.
//
// Button clicks are wired once, before the first frame, when `isClickButtonSoundActive`
// is set: every button the scene holds then, active or not, gets a click listener that
// runs after the button's own action. Buttons created later get none, and changing the
// flag later changes nothing.
//
// Clips are owned by the asset set that loaded them and outlive the scene (plain
// pointers); the sources are scene components (weak handles).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/base/Manager.h"
#include "core/BusListener.h"

namespace rs {

class AudioClip;
class AudioSource;
class Button;

// The seven categories of the table, in the order of `categories`.
enum class SoundCategoryId { ClickButton, Collectible, Obstacle, LoadLevel, TapToPlay, GameWin, GameLose, Count };

// One category: the "is active" flag, the selected index and the candidate clips.
struct SoundCategory {
  bool isActive = false;
  int selectedIndex = 0;
  std::vector<AudioClip*> clips;
  // The selected clip, or null when the index is outside the list.
  AudioClip* selected() const;
};

class SoundManager : public BusListener, public Manager<SoundManager> {
 public:
  std::vector<Ref<AudioSource>> audioSources;  // 0: interface and level; 1: pickups and hits
  std::vector<AudioClip*> otherAudioClips;      // played only through PlaySoundEffect

  // Every category of one-shots; the click's flag is read once, at start.
  std::array<SoundCategory, static_cast<size_t>(SoundCategoryId::Count)> categories;
  SoundCategory& category(SoundCategoryId inId) { return categories[static_cast<size_t>(inId)]; }
  const SoundCategory& category(SoundCategoryId inId) const { return categories[static_cast<size_t>(inId)]; }

  // Plays otherAudioClips[otherAudioClipIndex] once on audioSources[audioSourceIndex] at
  // volume scale 1; nothing when either index is outside its list. The hook for scene
  // bindings ("SoundManager.PlaySoundEffect 0 1").
  void PlaySoundEffect(int audioSourceIndex, int otherAudioClipIndex);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void Describe(FieldWriter& ioOut) const override;
  const char* TypeName() const override { return "SoundManager"; }

 private:
  void Connect(EventManager& ioBus, bool inOn) override;
  // The category's selected clip once on its source, when the category is active.
  template <SoundCategoryId kId, class... Payload>
  void Sound(Payload...) {
    PlayCategory(kId);
  }
  void PlayCategory(SoundCategoryId inId);
  void ButtonSound(Button& item);

  // inClip once on source inSource; nothing when the source index is out of range.
  void Play(int inSource, const AudioClip* inClip);
};

}  // namespace rs
