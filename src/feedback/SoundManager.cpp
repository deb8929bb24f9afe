/*
 * Turns bus events, button clicks and a named entry point into one-shots, which all end in the
 * bounds-checked Play. Bus events pass through PlayCategory, which tests the category's flag and
 * takes the source from kRows; clicks skip that test because Start has already read the flag. The
 * entry point picks from otherAudioClips instead. Its callback holds a plain pointer to this
 * object, so the registration in Awake must be matched by the removal in OnDestroy.
 */
#include "feedback/SoundManager.h"

#include <array>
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
  EntryPoints::Get().Register(kPlaySoundEffect, [this](const EntryArgs& inArgs) {
    const int source = inArgs.Int(0, -1);
    const int clip = inArgs.Int(1, -1);
    // A call whose arguments fail to read is dropped whole. The fallback of -1 is outside both
    // lists, so it plays nothing either.
    if (!inArgs.error()) PlaySoundEffect(source, clip);
  });
}

void SoundManager::OnDestroy() { EntryPoints::Get().Unregister(kPlaySoundEffect); }


namespace {

using Id = SoundCategoryId;

// Per category: its source and the names the scene dump gives its flag, index and list.
struct CategoryRow {
  int source;
  const char* flag;
  const char* index;
  const char* clips;
};
// Rows are found by the enum's value, so their order must follow SoundCategoryId: Obstacle is 2,
// reads row 2 and plays on source 1. A category added to the enum without a row still compiles,
// but gets source 0 and null names.
constexpr std::array<CategoryRow, static_cast<size_t>(Id::Count)> kRows = {{
    {0, "isClickButtonSoundActive", "cbsSelectedIndex", "clickButtonSounds"},
    {1, "isCollectibleSoundActive", "collectibleSelectedIndex", "collectibleSounds"},
    {1, "isObstacleSoundActive", "obstacleSelectedIndex", "obstacleSounds"},
    {0, "isLoadLevelSoundActive", "loadLevelSelectedIndex", "loadLevelSounds"},
    {0, "isTapToPlaySoundActive", "tapToPlaySelectedIndex", "tapToPlaySounds"},
    {0, "isGameWinSoundActive", "gameWinSelectedIndex", "gameWinSounds"},
    {0, "isGameLoseSoundActive", "gameLoseSelectedIndex", "gameLoseSounds"},
}};

std::vector<std::string> ClipNames(const std::vector<AudioClip*>& inClips) {
  std::vector<std::string> names;
  names.reserve(inClips.size());
  // A null clip keeps its place as an empty name, so positions in the dump still match the
  // selected index.
  for (const AudioClip* c : inClips) names.push_back(c != nullptr ? c->name() : std::string());
  return names;
}

}  // namespace

AudioClip* SoundCategory::selected() const {
  // An empty list fails the second test for the default index 0 too, so a category without clips
  // selects null and Play then does nothing.
  if (selectedIndex < 0 || static_cast<size_t>(selectedIndex) >= clips.size()) return nullptr;
  return clips[static_cast<size_t>(selectedIndex)];
}

void SoundManager::Connect(EventManager& ioBus, bool inOn) {
  using Bus = EventManager;
  // The int32_t stands for the number the event carries; Sound accepts and ignores it, so the
  // category alone decides what is heard.
  ioBus.ConnectOnCollectible(inOn, Bus::OnCollectibleDelegate::Of<&SoundManager::Sound<Id::Collectible, int32_t>>(this));
  ioBus.ConnectOnObstacle(inOn, Bus::OnObstacleDelegate::Of<&SoundManager::Sound<Id::Obstacle>>(this));
  ioBus.ConnectOnGameWin(inOn, Bus::OnGameWinDelegate::Of<&SoundManager::Sound<Id::GameWin, int32_t>>(this));
  ioBus.ConnectOnGameLose(inOn, Bus::OnGameLoseDelegate::Of<&SoundManager::Sound<Id::GameLose, int32_t>>(this));
  ioBus.ConnectOnLoadLevel(inOn, Bus::OnLoadLevelDelegate::Of<&SoundManager::Sound<Id::LoadLevel>>(this));
  ioBus.ConnectOnTapToPlay(inOn, Bus::OnTapToPlayDelegate::Of<&SoundManager::Sound<Id::TapToPlay>>(this));
}

void SoundManager::Start() {
  if (!category(Id::ClickButton).isActive) return;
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

void SoundManager::Play(int inSource, const AudioClip* inClip) {
  if (inSource < 0 || static_cast<size_t>(inSource) >= audioSources.size()) return;
  // The range check alone is not enough: the slot can remain after its source is gone, and the
  // weak handle then gives null.
  AudioSource* source = audioSources[static_cast<size_t>(inSource)].get();
  if (source == nullptr || inClip == nullptr) return;
  source->PlayOneShot(inClip, 1.0f);
}

void SoundManager::PlaySoundEffect(int audioSourceIndex, int otherAudioClipIndex) {
  // Only the clip index is checked here; Play checks the source index.
  if (otherAudioClipIndex < 0 || static_cast<size_t>(otherAudioClipIndex) >= otherAudioClips.size()) return;
  Play(audioSourceIndex, otherAudioClips[static_cast<size_t>(otherAudioClipIndex)]);
}

void SoundManager::PlayCategory(SoundCategoryId inId) {
  const SoundCategory& c = category(inId);
  if (!c.isActive) return;
  Play(kRows[static_cast<size_t>(inId)].source, c.selected());
}

void SoundManager::ButtonSound(Button&) {
  const SoundCategory& c = category(Id::ClickButton);
  Play(kRows[static_cast<size_t>(Id::ClickButton)].source, c.selected());
}

void SoundManager::Describe(FieldWriter& ioOut) const {
  ioOut.Field("audioSources", static_cast<int>(audioSources.size()));
  ioOut.Field("otherAudioClips", ClipNames(otherAudioClips));
  for (size_t i = 0; i < kRows.size(); ++i) {
    ioOut.Field(kRows[i].flag, categories[i].isActive);
    ioOut.Field(kRows[i].index, categories[i].selectedIndex);
    ioOut.Field(kRows[i].clips, ClipNames(categories[i].clips));
  }
}

}  // namespace rs
