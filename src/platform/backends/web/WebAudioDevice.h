// The browser backend's sound: the window backend's device (SdlAudioDevice) opened at the first tap instead
// of at start-up. Browsers keep audio suspended until a gesture anyway, so a sound before
// the first tap was never heard, and opening the device (SDL makes its AudioContext and
// the mixer starts) took a tenth of a second on the way to the first frame.
//
// Open only keeps the request and answers true; Start (the backend calls it on the first
// pointer press, inside the browser's gesture) opens the real device. Until then plays
// return -1 (nothing played) and pause, resume and halt have nothing to act on; a pause
// asked for before Start (a page hidden before any tap) is applied when the device opens.
#pragma once

#include <string>

#include "platform/backends/window/SdlAudioDevice.h"
#include "platform/feedback/AudioDevice.h"

namespace rs {

class WebAudioDevice final : public AudioDevice {
 public:
  bool Open(bool inHeadless, int inChannels, int inSampleRate) override;
  void Close() override;
  // "web (deferred)" until Start, then the real driver's name.
  std::string driver() const override;
  bool Playing(int inChannel) override;
  int Play(int inChannel, const AudioClip& inClip, float inVolume, bool inPaused) override;
  int PlayLoop(int inChannel, const AudioClip& inClip, float inVolume, bool inPaused) override;
  void Pause(int inChannel) override;
  void Resume(int inChannel) override;
  void Halt(int inChannel) override;

  // Opens the requested device once (later calls do nothing); false while none was
  // requested or when it could not be opened (the game then plays silent).
  bool Start();
  bool started() const { return started_; }

 private:
  SdlAudioDevice device_;
  bool requested_ = false;  // Open was called and no Close since
  bool started_ = false;    // the real device is open
  bool tried_ = false;      // Start already ran for this request
  bool headless_ = false;
  int channels_ = 0;
  int sampleRate_ = 0;
  bool pausedAll_ = false;  // a Pause(-1) not yet undone, for a device opened later
};

}  // namespace rs
