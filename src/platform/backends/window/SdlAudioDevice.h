// The window backend's sound: a mixer of our own (ChannelMixer) on an SDL audio device,
// 16-bit stereo at the rate asked for. A clip at that rate plays from its own samples; one
// at another rate is converted on its first play (SDL's audio stream resamples it) and the
// converted copy is cached on the clip, once per opening of the device.
//
// Open(headless) asks for SDL's `dummy` driver, which needs no sound card and consumes
// audio in real time, so channels, pause and finishing behave as on a real device; the
// environment variable SDL_AUDIODRIVER still wins (`disk` writes the raw signal to a file,
// for a test that wants to listen). Otherwise the default driver is tried, falling back to
// `dummy` with a warning.
//
// The mixer runs on SDL's audio thread and only reads the clips' converted copies; every
// other call reaches it with the device's audio locked.
//
// In the background (SetBackground, the desktop window asks for it) a window run's Open
// starts the device on a thread of its own and returns at once: finding a driver can take
// a good part of a second on a machine without sound, and nothing needs the device before
// the first sound. Nothing waits for it either: a sound asked for while it is opening is
// kept (its channel, volume and pause, and a copy of its samples) and starts once the
// opening has finished, at the next call or the next `Poll` (once a frame), so the first
// frame does not stall on the sound card; the opening's warnings are logged then. Close
// frees the converted copies at once and hands the rest to a thread of its own, because
// SDL lets its audio thread drain two buffers (about 50 ms) before it closes: the next
// Open waits for that, the destructor (the end of a run) does not. Headless openings stay
// in line.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/feedback/AudioDevice.h"
#include "platform/feedback/ChannelMixer.h"

namespace rs {

class SdlAudioDevice final : public AudioDevice {
 public:
  SdlAudioDevice() = default;
  ~SdlAudioDevice() override;
  SdlAudioDevice(const SdlAudioDevice&) = delete;
  SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

  // Opening and closing in the background (see above); off by default, and where threads
  // are unavailable (a browser).
  void SetBackground(bool inOn) { background_ = inOn; }
  // For tests: a background opening first waits this long, so a test can act while it is
  // still under way.
  void SetOpeningDelay(std::chrono::milliseconds inDelay) { openingDelay_ = inDelay; }
  // Takes a finished background opening and starts the sounds kept while it was under
  // way; the window backend calls it once a frame. Never waits.
  void Poll() { Ready(); }
  // True while a background opening is under way.
  bool opening() const { return opening_.joinable() && !openingDone_.load(); }

  bool Open(bool inHeadless, int inChannels, int inSampleRate) override;
  void Close() override;
  // Waits for a background opening (the answer is part of what the opening found).
  std::string driver() const override {
    return const_cast<SdlAudioDevice*>(this)->Ready(true) ? driver_ : std::string();
  }
  bool Playing(int inChannel) override;
  // For tests: a channel's state in the mixer (false / 0 while closed or opening).
  bool Paused(int inChannel);
  float Volume(int inChannel);
  int Play(int inChannel, const AudioClip& inClip, float inVolume, bool inPaused) override;
  int PlayLoop(int inChannel, const AudioClip& inClip, float inVolume, bool inPaused) override;
  void Pause(int inChannel) override;
  void Resume(int inChannel) override;
  void Halt(int inChannel) override;

 private:
  // One opening of the device: SDL's device, the mixer its audio thread runs, and the
  // clips' converted copies, freed together by Close, so that a clip let go of later frees
  // nothing twice and nothing races the closing device.
  struct Output {
    uint32_t device = 0;  // SDL_AudioDeviceID
    int rate = 0;         // frames per second of the stream
    ChannelMixer mixer;
    std::vector<std::unique_ptr<std::vector<int16_t>>> live;
    bool open = true;
    // Runs inFn on the mixer with the audio thread held off.
    template <typename Fn>
    auto Locked(Fn&& inFn);
  };

  bool TryOpen(int inChannels, int inSampleRate);
  // Opens for a window run (the default driver, else dummy); warnings go to outWarnings.
  bool OpenWindowRun(int inChannels, int inSampleRate, std::vector<std::string>& outWarnings);
  void Opened(bool inOk);
  // Takes a finished background opening's result (inWait: waits for one under way);
  // true when the device is open, false while it is still opening.
  bool Ready(bool inWait = false);
  // A sound asked for while the device was opening.
  struct Pending {
    int channel = 0;
    std::vector<int16_t> samples;  // a copy: the clip may be gone by then
    int channels = 1;
    int sampleRate = 0;
    float volume = 1.0f;
    bool muted = false;   // asked for during a pause: silent, as Play makes it
    bool paused = false;  // paused now
    bool loop = false;
  };
  void StartPending();
  // Samples as the mixer plays them: the same samples when they are at the stream's rate
  // and inCopy is false, else a copy (converted to stereo at the stream's rate when the rate
  // differs), one of this opening's copies that Close frees. No samples when they cannot be
  // converted.
  ChannelMixer::Sound SoundOf(const std::vector<int16_t>& inSamples, int inChannels, int inSampleRate, bool inCopy);
  // Plays a sound on a channel at a volume (inMuted: at 0), paused or not; the channel
  // played on, or -1.
  int StartSound(int inChannel, const ChannelMixer::Sound& inSound, float inVolume, bool inMuted, bool inPaused,
                 bool inLoop = false);
  int Start(int inChannel, const AudioClip& inClip, float inVolume, bool inPaused, bool inLoop);
  void WaitForClosing();
  bool PrepareClip(const AudioClip& inClip);

  bool background_ = false;
  std::thread opening_;
  std::atomic<bool> openingDone_{false};
  std::chrono::milliseconds openingDelay_{0};
  std::vector<Pending> pending_;
  bool openingOk_ = false;
  std::vector<std::string> openingWarnings_;
  std::shared_ptr<Output> opened_;  // made by the opening, taken by Opened
  std::shared_ptr<Output> output_;  // the open device; null while closed or opening
  bool subsystemUp_ = false;
  bool hintSet_ = false;  // we set the driver hint: undo it on Close
  int epoch_ = 0;         // counts device openings; clips convert once per opening
  std::string driver_;
};

}  // namespace rs
