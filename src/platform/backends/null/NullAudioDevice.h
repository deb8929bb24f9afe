// The null backend's sound device: opens without a sound card and makes no sound. Each
// play is recorded; a sound occupies its channel for the clip's length on the engine
// clock's real time, so channel choice and pause behave as on a device, deterministically.
#pragma once

#include <string>
#include <vector>

#include "platform/base/RecentRecords.h"
#include "platform/feedback/AudioDevice.h"

namespace rs {

class NullAudioDevice final : public AudioDevice {
 public:
  struct PlayRecord {
    std::string clip;
    int channel = -1;
    float volume = 0;
    bool paused = false;
  };

  bool Open(bool inHeadless, int inChannels, int inSampleRate) override;
  void Close() override;
  std::string driver() const override { return open_ ? "null" : ""; }
  bool Playing(int inChannel) override;
  int Play(int inChannel, const AudioClip& inClip, float inVolume, bool inPaused) override;
  int PlayLoop(int inChannel, const AudioClip& inClip, float inVolume, bool inPaused) override;
  void Pause(int inChannel) override;
  void Resume(int inChannel) override;
  void Halt(int inChannel) override;

  // The most recent plays, oldest first.
  const std::vector<PlayRecord>& plays() const { return plays_.all(); }

 private:
  struct Channel {
    double endsAt = 0;  // real time when the sound is over
    double pausedLeft = -1;  // seconds left while paused, -1 when not paused
  };
  template <class Fn>
  void ForChannels(int inChannel, Fn&& inFn);

  bool open_ = false;
  std::vector<Channel> channels_;
  RecentRecords<PlayRecord> plays_;
};

}  // namespace rs
