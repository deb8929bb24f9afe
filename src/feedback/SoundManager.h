// The game's one-shot sound effects: one fixed clip per game event, and a click for every
// button of the scene.
//
// Each category is a triple set in the scene: an "is active" flag, a selected index and a
// list of candidate clips. A handler whose flag is false returns at once; otherwise it plays
// the selected clip once, at volume scale 1, on its source (source 0 for interface, level,
// start, win and lose sounds; source 1 for pickups and hits), on top of whatever that source
// is playing. Every lookup checks its bounds: an index outside its list plays nothing.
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

#include <cstdint>
#include <vector>

#include "platform/base/Manager.h"
#include "core/BusListener.h"

namespace rs {

class AudioClip;
class AudioSource;
class Button;

class SoundManager : public BusListener, public Manager<SoundManager> {
 public:
  std::vector<Ref<AudioSource>> audioSources;  // 0: interface and level; 1: pickups and hits
  std::vector<AudioClip*> otherAudioClips;      // played only through PlaySoundEffect

  bool isClickButtonSoundActive = false;  // read once, at start
  int cbsSelectedIndex = 0;
  std::vector<AudioClip*> clickButtonSounds;

  bool isCollectibleSoundActive = false;
  int collectibleSelectedIndex = 0;
  std::vector<AudioClip*> collectibleSounds;

  bool isObstacleSoundActive = false;
  int obstacleSelectedIndex = 0;
  std::vector<AudioClip*> obstacleSounds;

  bool isLoadLevelSoundActive = false;
  int loadLevelSelectedIndex = 0;
  std::vector<AudioClip*> loadLevelSounds;

  bool isTapToPlaySoundActive = false;
  int tapToPlaySelectedIndex = 0;
  std::vector<AudioClip*> tapToPlaySounds;

  bool isGameWinSoundActive = false;
  int gameWinSelectedIndex = 0;
  std::vector<AudioClip*> gameWinSounds;

  bool isGameLoseSoundActive = false;
  int gameLoseSelectedIndex = 0;
  std::vector<AudioClip*> gameLoseSounds;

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
  void Collectible(int32_t addedReward);
  void Obstacle();
  void GameWin(int32_t addedCoin);
  void GameLose(int32_t addedCoin);
  void LoadLevel();
  void TapToPlay();
  void ButtonSound(Button& item);

  // inClips[inIndex] once on source inSource; nothing when an index is out of range.
  void Play(int inSource, const std::vector<AudioClip*>& inClips, int inIndex);
};

}  // namespace rs
