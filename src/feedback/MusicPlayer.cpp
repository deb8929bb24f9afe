/*
 * Starts the music loop and then polls the audio facility, starting the loop again whenever it is
 * found not playing.
 */
#include "feedback/MusicPlayer.h"

#include "platform/base/FieldWriter.h"
#include "platform/feedback/Audio.h"
#include "platform/feedback/AudioClip.h"

namespace rs {

namespace {
constexpr int kCheckFrames = 30;  // frames between looks whether the loop sounds
}  // namespace

void MusicPlayer::Start() {
  if (music != nullptr) Audio::Get().PlayMusic(*music, volume);
}

void MusicPlayer::Update() {
  // The count starts at 0, so the first Update checks at once; later checks come 30 calls apart.
  if (music == nullptr || --framesToCheck_ > 0) return;
  framesToCheck_ = kCheckFrames;
  Audio& audio = Audio::Get();
  if (!audio.musicPlaying()) audio.PlayMusic(*music, volume);
}

void MusicPlayer::OnDisable() {
  if (music != nullptr) Audio::Get().StopMusic();
}

void MusicPlayer::Describe(FieldWriter& ioOut) const {
  ioOut.Field("music", music != nullptr ? music->name() : std::string());
  ioOut.Field("volume", volume);
}

}  // namespace rs
