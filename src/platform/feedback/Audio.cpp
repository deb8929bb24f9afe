// Audio on the backend's mixer: kChannels channels at 44.1 kHz stereo. The game picks the
// channel itself rather than letting the mixer do it, so that a one-shot started while
// paused can be silenced before it starts and cannot leak a few milliseconds of sound
// between "play" and "pause" on the audio thread.
#include "platform/feedback/Audio.h"

#include <algorithm>
#include <cmath>

#include "platform/base/Context.h"
#include "platform/feedback/AudioClip.h"
#include "platform/feedback/AudioDevice.h"
#include "platform/base/Log.h"
#include "platform/time/Time.h"
#include "platform/base/Trace.h"

namespace rs {

Audio& Audio::Get() { return Context::Current().Get<Audio>(); }

Audio::~Audio() { Close(); }

void Audio::SetDevice(AudioDevice* inDevice) {
  Close();
  device_ = inDevice;
}

bool Audio::Open(bool inHeadless) {
  Close();
  if (device_ == nullptr || !device_->Open(inHeadless, kChannels, kSampleRate)) return false;
  deviceOpen_ = true;
  channels_.assign(kChannels, ChannelState{});
  return true;
}

std::string Audio::driver() const { return deviceOpen_ && device_ != nullptr ? device_->driver() : std::string(); }

void Audio::Close() {
  if (deviceOpen_) {
    device_->Halt(-1);
    device_->Close();
    deviceOpen_ = false;
  }
  channels_.assign(kChannels, ChannelState{});
}

void Audio::SetPaused(bool inPaused) {
  paused_ = inPaused;
  if (!deviceOpen_) return;
  if (inPaused) {
    device_->Pause(-1);
    return;
  }
  // Sounds started during the pause were never heard; playing them now would be late.
  for (int ch = 0; ch < kChannels; ++ch) {
    if (channels_[static_cast<size_t>(ch)].startedPaused) {
      device_->Halt(ch);
      channels_[static_cast<size_t>(ch)].startedPaused = false;
    }
  }
  device_->Resume(-1);
}

void Audio::StopAll() {
  if (deviceOpen_) device_->Halt(-1);
  for (ChannelState& c : channels_) c.startedPaused = false;
}

Audio::PlayRecord Audio::RecordOf(const AudioClip& inClip, float inVolume, int inSourceIndex) const {
  PlayRecord record;
  record.frame = Time::frameCount();
  record.source = inSourceIndex;
  record.clip = inClip.name();
  record.paused = paused_;
  record.volume = std::isnan(inVolume) ? 0.0f : std::clamp(inVolume, 0.0f, 1.0f);
  return record;
}

int Audio::PlayOneShot(const AudioClip& inClip, float inVolume, int inSourceIndex) {
  PlayRecord record = RecordOf(inClip, inVolume, inSourceIndex);

  if (deviceOpen_ && inClip.frameCount() > 0) {
    // A free channel, or else the one whose sound started first, counted in plays: a
    // clock would tie the sounds of one frame.
    int channel = -1;
    int oldest = 0;
    for (int ch = 0; ch < kMusicChannel; ++ch) {
      if (!device_->Playing(ch)) {  // paused channels count as playing
        channel = ch;
        break;
      }
      if (channels_[static_cast<size_t>(ch)].started < channels_[static_cast<size_t>(oldest)].started) oldest = ch;
    }
    if (channel < 0) channel = oldest;
    channel = device_->Play(channel, inClip, record.volume, paused_);
    if (channel >= 0) {
      channels_[static_cast<size_t>(channel)] = ChannelState{++startCounter_, paused_};
    }
    record.channel = channel;
  }
  Trace::Sound(inSourceIndex, inClip.name(), record.paused);
  const int played = record.channel;
  Record(std::move(record));
  return played;
}

void Audio::PlayMusic(const AudioClip& inClip, float inVolume) {
  const bool first = music_ != &inClip;
  if (!first && musicPlaying()) return;
  music_ = &inClip;
  PlayRecord record = RecordOf(inClip, inVolume, kMusicSource);
  if (deviceOpen_ && inClip.frameCount() > 0) {
    record.channel = device_->PlayLoop(kMusicChannel, inClip, record.volume, paused_);
    channels_[static_cast<size_t>(kMusicChannel)] = ChannelState{++startCounter_, false};
  }
  if (!first) return;
  Trace::Sound(kMusicSource, inClip.name(), record.paused);
  Record(std::move(record));
}

void Audio::StopMusic() {
  music_ = nullptr;
  if (deviceOpen_) device_->Halt(kMusicChannel);
}

bool Audio::musicPlaying() const {
  return music_ != nullptr && deviceOpen_ && device_ != nullptr && device_->Playing(kMusicChannel);
}

void Audio::Record(PlayRecord inRecord) {
  plays_.Add(std::move(inRecord));
}

}  // namespace rs
