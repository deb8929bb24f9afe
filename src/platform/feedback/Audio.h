// The audio device, the one-shot mixer and the global pause.
//
// Guarantees
// - Every one-shot starts on a free mixer channel, on top of whatever is already playing,
//   and interrupts nothing. Only when all channels are busy is the oldest one taken over
//   (32 channels: the game's sounds are well under a second, so this is rare).
// - `SetPaused(true)` pauses every channel at once, including sounds already playing.
//   One-shots started while paused start paused and are never heard: resuming continues
//   the sounds that were playing before the pause and drops the ones started during it,
//   so turning sound back on does not fire a burst of stale pickups at once.
// - Every play is recorded (trace kind `sound`, and an in-memory list for tests) whether
//   or not a device is open, so a headless run shows the same plays as a window run.
// - The sound itself comes from the backend's device (AudioDevice.h, installed with
//   SetDevice): the window backend's plays through its own mixer on SDL audio (the default driver, falling
//   back to SDL's silent `dummy` with a warning); the null backend's, used by headless
//   runs and tests, needs no sound card and makes no sound. Without a device, or when it
//   cannot open, the game runs silent and still records its plays.
//
// Threads: call everything from the main thread.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/base/RecentRecords.h"

namespace rs {

class AudioClip;
class AudioDevice;

class Audio {
 public:
  // One started one-shot, for tests and tools.
  struct PlayRecord {
    int frame = 0;       // Time::frameCount() when it started
    int source = 0;      // index of the playing source (AudioSource::sourceIndex)
    std::string clip;    // the clip's name ("pop")
    bool paused = false; // audio was paused: the sound is not heard
    float volume = 1.0f; // 0..1 after clamping
    int channel = -1;    // mixer channel, -1 when no device is open
  };

  static constexpr int kChannels = 32;
  static constexpr int kSampleRate = 44100;

  // One per engine context, which owns it; Get() is the installed context's.
  Audio() = default;
  ~Audio();
  static Audio& Get();

  // The backend's device (not owned; null: none). Closes the current one first.
  void SetDevice(AudioDevice* inDevice);
  AudioDevice* device() const { return device_; }
  // Opens the device. inHeadless: a driver that needs no sound card. Returns true when a
  // device is open; false means the game runs silent (plays are still recorded). Opening
  // an open device closes it first.
  bool Open(bool inHeadless);
  // Stops every sound and closes the device. Safe to repeat. Call it before the backend
  // goes (the app's shutdown does); the destructor only covers a run that forgot.
  void Close();
  bool deviceOpen() const { return deviceOpen_; }
  // The device's driver ("dummy", "pulseaudio", "null", ...), empty without a device.
  // Asked of the device when asked for: a device that opens in the background knows it
  // once the opening is done.
  std::string driver() const;

  // The global pause. Remembered across Open/Close, so a setting applied before the
  // device opens still holds.
  void SetPaused(bool inPaused);
  bool paused() const { return paused_; }

  // Starts inClip once on a free channel at inVolume (0..1, clamped), recorded as played
  // by source inSourceIndex. Returns the mixer channel, or -1 when nothing could sound
  // (no device, empty clip); the play is recorded either way.
  int PlayOneShot(const AudioClip& inClip, float inVolume, int inSourceIndex);
  // Stops every channel (the sounds, not the record).
  void StopAll();

  // Music: inClip looping on a channel of its own (one-shots never take it) at inVolume,
  // recorded and traced as a play of source kMusicSource the first time it is asked for.
  // It pauses and resumes with the global pause (a loop started during a pause plays from
  // the resume on), and asking again for the clip already looping changes nothing. A
  // device that opens later (or, in a browser, at the first tap) gets the music when it is
  // asked for again; `musicPlaying` tells whether it sounds.
  void PlayMusic(const AudioClip& inClip, float inVolume);
  void StopMusic();
  bool musicPlaying() const;
  static constexpr int kMusicChannel = kChannels - 1;
  static constexpr int kOneShotChannels = kMusicChannel;  // channels 0 .. kMusicChannel - 1
  static constexpr int kMusicSource = 2;

  // The plays since the last ClearRecord, oldest first. Kept to the most recent
  // kMaxRecords entries so a long session does not grow without bound.
  const std::vector<PlayRecord>& plays() const { return plays_.all(); }
  void ClearRecord() { plays_.Clear(); }
  static constexpr size_t kMaxRecords = RecentRecords<PlayRecord>::capacity();

  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

 private:
  void Record(PlayRecord inRecord);
  // A play of inClip at inVolume (clamped) by source inSourceIndex, as of now.
  PlayRecord RecordOf(const AudioClip& inClip, float inVolume, int inSourceIndex) const;

  AudioDevice* device_ = nullptr;
  bool deviceOpen_ = false;
  bool paused_ = false;
  struct ChannelState {
    unsigned long long started = 0;  // start order of its current sound (0: never used)
    bool startedPaused = false;      // started while paused: never heard
  };
  std::vector<ChannelState> channels_;  // kChannels entries while a device is open
  unsigned long long startCounter_ = 0;
  const AudioClip* music_ = nullptr;  // the loop asked for last, traced once
  RecentRecords<PlayRecord> plays_;
};

}  // namespace rs
