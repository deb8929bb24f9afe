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
#pragma once

#include <string>

#include "platform/feedback/AudioDevice.h"

namespace rs {

class SdlAudioDevice final : public AudioDevice {
 public:
  SdlAudioDevice() = default;
  ~SdlAudioDevice() override;
  SdlAudioDevice(const SdlAudioDevice&) = delete;
  SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

  bool Open(bool inHeadless, int inChannels, int inSampleRate) override;
  void Close() override;
  std::string driver() const override { return driver_; }
  bool Playing(int inChannel) override;
  int Play(int inChannel, const AudioClip& inClip, float inVolume, bool inPaused) override;
  void Pause(int inChannel) override;
  void Resume(int inChannel) override;
  void Halt(int inChannel) override;

 private:
  bool TryOpen(int inChannels, int inSampleRate);
  bool PrepareClip(const AudioClip& inClip);

  bool open_ = false;
  bool subsystemUp_ = false;
  bool hintSet_ = false;  // we set the driver hint: undo it on Close
  int epoch_ = 0;         // counts device openings; clips convert once per opening
  std::string driver_;
};

}  // namespace rs
