/*
 * Bus events, button clicks and a named scene hook all end in Play, which checks the indexes and
 * starts a one-shot on the chosen source. Awake registers the hook and OnDestroy removes it, while
 * Start attaches the click listeners. The event handlers differ only in the flag they test and in
 * the clip list, selected index and source they pass on. Flags and indexes are read at each event,
 * so changing them takes effect on the next one, except for the click flag, which is consulted
 * only in Start.
 */
#include "feedback/SoundManager.h"

#include <string>

#include "core/EventManager.h"
#include "platform/feedback/AudioClip.h"
#include "platform/feedback/AudioSource.h"
#include "platform/ui/Button.h"
#include "platform/scene/EntryPoints.h"
#include "platform/base/FieldWriter.h"

namespace rs {

namespace {
constexpr const char* kPlaySoundEffect = "SoundManager.PlaySoundEffect";
}  // namespace

void SoundManager::Awake() {
  // The callback captures this, so the registration must not outlive the component; OnDestroy
  // takes it back under the same name. A fallback of -1 fails the range check in Play, and
  // arguments that report an error play nothing.
  EntryPoints::Get().Register(kPlaySoundEffect, [this](const EntryArgs& inArgs) {
    const int source = inArgs.Int(0, -1);
    const int clip = inArgs.Int(1, -1);
    if (!inArgs.error()) PlaySoundEffect(source, clip);
  });
}

void SoundManager::OnDestroy() { EntryPoints::Get().Unregister(kPlaySoundEffect); }


// The same table serves both directions: inOn false has to name the same handler for each event
// that inOn true connected, so a new event needs just one line here.
void SoundManager::Connect(EventManager& ioBus, bool inOn) {
  using Bus = EventManager;
  ioBus.ConnectOnCollectible(inOn, Bus::OnCollectibleDelegate::Of<&SoundManager::Collectible>(this));
  ioBus.ConnectOnObstacle(inOn, Bus::OnObstacleDelegate::Of<&SoundManager::Obstacle>(this));
  ioBus.ConnectOnGameWin(inOn, Bus::OnGameWinDelegate::Of<&SoundManager::GameWin>(this));
  ioBus.ConnectOnGameLose(inOn, Bus::OnGameLoseDelegate::Of<&SoundManager::GameLose>(this));
  ioBus.ConnectOnLoadLevel(inOn, Bus::OnLoadLevelDelegate::Of<&SoundManager::LoadLevel>(this));
  ioBus.ConnectOnTapToPlay(inOn, Bus::OnTapToPlayDelegate::Of<&SoundManager::TapToPlay>(this));
}

void SoundManager::Start() {
  if (!isClickButtonSoundActive) return;
  std::vector<Button*> buttons;
  Button::FindAll(scene(), buttons);
  // The listener holds a weak handle: a button that outlives this component stays silent
  // instead of calling into a destroyed one.
  const Ref<SoundManager> self(this);
  for (Button* button : buttons) {
    button->AddListener([self](Button& inButton) {
      if (SoundManager* manager = self.get()) manager->ButtonSound(inButton);
    });
  }
}

// The shared end of every sound. A negative index is rejected before the cast to an unsigned type,
// and an index equal to the list size is already outside: with two sources, 0 and 1 pass and 2
// plays nothing. Empty lists therefore need no special case, and a null source or clip is skipped
// as well.
void SoundManager::Play(int inSource, const std::vector<AudioClip*>& inClips, int inIndex) {
  if (inSource < 0 || static_cast<size_t>(inSource) >= audioSources.size()) return;
  if (inIndex < 0 || static_cast<size_t>(inIndex) >= inClips.size()) return;
  AudioSource* source = audioSources[static_cast<size_t>(inSource)].get();
  const AudioClip* clip = inClips[static_cast<size_t>(inIndex)];
  if (source == nullptr || clip == nullptr) return;
  source->PlayOneShot(clip, 1.0f);
}

// No activity flag is tested here, so sounds sent through the hook play even when the category of
// a similar event is switched off. The index is a position in otherAudioClips, and callers such as
// GameplayFeedback keep it from scene building, so reordering that list changes what they play.
void SoundManager::PlaySoundEffect(int audioSourceIndex, int otherAudioClipIndex) {
  Play(audioSourceIndex, otherAudioClips, otherAudioClipIndex);
}

// The reward amount is ignored; the signature only has to match the event. Source 1 is also the
// one GameplayFeedback names for its pickup, gate and knock sounds.
void SoundManager::Collectible(int32_t) {
  if (!isCollectibleSoundActive) return;
  Play(1, collectibleSounds, collectibleSelectedIndex);
}

void SoundManager::Obstacle() {
  if (!isObstacleSoundActive) return;
  Play(1, obstacleSounds, obstacleSelectedIndex);
}

void SoundManager::GameWin(int32_t) {
  if (!isGameWinSoundActive) return;
  Play(0, gameWinSounds, gameWinSelectedIndex);
}

void SoundManager::GameLose(int32_t) {
  if (!isGameLoseSoundActive) return;
  Play(0, gameLoseSounds, gameLoseSelectedIndex);
}

void SoundManager::LoadLevel() {
  if (!isLoadLevelSoundActive) return;
  Play(0, loadLevelSounds, loadLevelSelectedIndex);
}

void SoundManager::TapToPlay() {
  if (!isTapToPlaySoundActive) return;
  Play(0, tapToPlaySounds, tapToPlaySelectedIndex);
}

// Tests no flag, because the listener that leads here exists only if the flag was set in Start.
void SoundManager::ButtonSound(Button&) { Play(0, clickButtonSounds, cbsSelectedIndex); }

namespace {
// A null clip becomes an empty name instead of being dropped, so positions in the result still
// match the selected indexes reported beside it.
std::vector<std::string> ClipNames(const std::vector<AudioClip*>& inClips) {
  std::vector<std::string> names;
  names.reserve(inClips.size());
  for (const AudioClip* c : inClips) names.push_back(c != nullptr ? c->name() : std::string());
  return names;
}
}  // namespace

// Sources are reported as a count and clips by name, so the output holds no pointers.
void SoundManager::Describe(FieldWriter& ioOut) const {
  ioOut.Field("audioSources", static_cast<int>(audioSources.size()));
  ioOut.Field("otherAudioClips", ClipNames(otherAudioClips));
  ioOut.Field("isClickButtonSoundActive", isClickButtonSoundActive);
  ioOut.Field("cbsSelectedIndex", cbsSelectedIndex);
  ioOut.Field("clickButtonSounds", ClipNames(clickButtonSounds));
  ioOut.Field("isCollectibleSoundActive", isCollectibleSoundActive);
  ioOut.Field("collectibleSelectedIndex", collectibleSelectedIndex);
  ioOut.Field("collectibleSounds", ClipNames(collectibleSounds));
  ioOut.Field("isObstacleSoundActive", isObstacleSoundActive);
  ioOut.Field("obstacleSelectedIndex", obstacleSelectedIndex);
  ioOut.Field("obstacleSounds", ClipNames(obstacleSounds));
  ioOut.Field("isLoadLevelSoundActive", isLoadLevelSoundActive);
  ioOut.Field("loadLevelSelectedIndex", loadLevelSelectedIndex);
  ioOut.Field("loadLevelSounds", ClipNames(loadLevelSounds));
  ioOut.Field("isTapToPlaySoundActive", isTapToPlaySoundActive);
  ioOut.Field("tapToPlaySelectedIndex", tapToPlaySelectedIndex);
  ioOut.Field("tapToPlaySounds", ClipNames(tapToPlaySounds));
  ioOut.Field("isGameWinSoundActive", isGameWinSoundActive);
  ioOut.Field("gameWinSelectedIndex", gameWinSelectedIndex);
  ioOut.Field("gameWinSounds", ClipNames(gameWinSounds));
  ioOut.Field("isGameLoseSoundActive", isGameLoseSoundActive);
  ioOut.Field("gameLoseSelectedIndex", gameLoseSelectedIndex);
  ioOut.Field("gameLoseSounds", ClipNames(gameLoseSounds));
}

}  // namespace rs
