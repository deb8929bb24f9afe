// The browser backend's sound: the browser's own mixer (Web Audio), no mixer thread of
// ours. Each clip becomes an AudioBuffer on its first play (kept on the clip, freed with
// it); each channel plays one buffer once through a gain node of its volume. Pause keeps
// a channel's place (its offset in the clip) and resume starts it again from there; a
// channel whose sound has played out is free again.
//
// Browsers keep audio suspended until a gesture, so the AudioContext is made at the first
// tap instead of at start-up: Open only keeps the request and answers true; Start (the
// backend calls it on the first pointer press, inside the browser's gesture) makes the
// context. Until then plays return -1 (nothing played) and pause, resume and halt have
// nothing to act on; a pause asked for before Start (a page hidden before any tap) is
// applied when the context is made. The page reaches the context as
// Module.runstackAudio.context (to keep it silent: web/playable.js).
#pragma once

#include <string>

#include "platform/feedback/AudioDevice.h"

namespace rs {

class WebAudioDevice final : public AudioDevice {
 public:
  ~WebAudioDevice() override;
  bool Open(bool inHeadless, int inChannels, int inSampleRate) override;
  void Close() override;
  // "web (deferred)" until Start, then "webaudio".
  std::string driver() const override;
  bool Playing(int inChannel) override;
  int Play(int inChannel, const AudioClip& inClip, float inVolume, bool inPaused) override;
  int PlayLoop(int inChannel, const AudioClip& inClip, float inVolume, bool inPaused) override;
  void Pause(int inChannel) override;
  void Resume(int inChannel) override;
  void Halt(int inChannel) override;

  // Makes the audio context once (later calls do nothing); false while none was requested
  // or when the browser has no Web Audio (the game then plays silent).
  bool Start();
  bool started() const { return started_; }

 private:
  bool requested_ = false;  // Open was called and no Close since
  bool started_ = false;    // the context is made
  bool tried_ = false;      // Start already ran for this request
  int channels_ = 0;
  int epoch_ = 0;           // which making of the context a clip's buffer belongs to
  bool pausedAll_ = false;  // a Pause(-1) not yet undone, for a context made later
};

}  // namespace rs
