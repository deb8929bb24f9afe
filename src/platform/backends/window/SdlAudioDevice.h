// The window backend's sound: SDL_mixer on SDL's audio subsystem. A clip is converted to
// the device's format on its first play (by wrapping it as an in-memory WAV for
// Mix_LoadWAV_RW, which does the resampling) and the converted chunk is cached on the
// clip, once per opening of the device.
//
// Open(headless) asks for SDL's `dummy` driver, which needs no sound card and consumes
// audio in real time, so channels, pause and finishing behave as on a real device; the
// environment variable SDL_AUDIODRIVER still wins (`disk` writes the raw signal to a file,
// for a test that wants to listen). Otherwise the default driver is tried, falling back to
// `dummy` with a warning.
//
// The mixer runs on SDL's audio thread and only reads the clips' converted copies.
//
// In the background (SetBackground, the desktop window asks for it) a window run's Open
// starts the device on a thread of its own and returns at once: finding a driver can take
// a good part of a second on a machine without sound, and nothing needs the device before
// the first sound. Nothing waits for it either: a sound asked for while it is opening is
// kept (its channel, volume and pause, and a copy of its samples) and starts once the
// opening has finished, at the next call or the next `Poll` (once a frame), so the first
// frame does not stall on the sound card; the opening's warnings are logged then. Close frees the converted copies at once and hands the rest to a
// thread of its own, because SDL lets its audio thread drain two buffers (about 50 ms)
// before it closes: the next Open waits for that, the destructor (the end of a run) does
// not. Headless openings stay in line.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/feedback/AudioDevice.h"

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
  int Play(int inChannel, const AudioClip& inClip, float inVolume, bool inPaused) override;
  void Pause(int inChannel) override;
  void Resume(int inChannel) override;
  void Halt(int inChannel) override;

 private:
  // The converted copies of one opening of the device: freed together by Close, so that a
  // clip let go of later frees nothing twice and nothing races the closing mixer.
  struct Chunks {
    std::vector<void*> live;  // Mix_Chunk*
    bool open = true;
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
    std::vector<uint8_t> wav;  // the clip as a WAV image: the clip may be gone by then
    float volume = 1.0f;
    bool muted = false;   // asked for during a pause: silent, as Play makes it
    bool paused = false;  // paused now
  };
  void StartPending();
  // A WAV image converted for the device (a Mix_Chunk), one of this opening's copies that
  // Close frees; null when it cannot be read.
  void* LoadChunk(const std::vector<uint8_t>& inWav);
  // Plays a chunk on a channel at a volume (inMuted: at 0), paused or not; the channel
  // played on, or -1.
  int StartChunk(int inChannel, void* inChunk, float inVolume, bool inMuted, bool inPaused);
  void WaitForClosing();
  bool PrepareClip(const AudioClip& inClip);

  bool background_ = false;
  std::thread opening_;
  std::atomic<bool> openingDone_{false};
  std::chrono::milliseconds openingDelay_{0};
  std::vector<Pending> pending_;
  bool openingOk_ = false;
  std::vector<std::string> openingWarnings_;
  std::shared_ptr<Chunks> chunks_;
  bool open_ = false;
  bool subsystemUp_ = false;
  bool hintSet_ = false;  // we set the driver hint: undo it on Close
  int epoch_ = 0;         // counts device openings; clips convert once per opening
  std::string driver_;
};

}  // namespace rs
