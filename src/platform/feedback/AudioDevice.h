// The sound device under Audio: a mixer of a fixed number of channels. Audio picks the
// channel of each one-shot and keeps the pause rules (see Audio.h); the device only plays.
// Each backend brings one: ChannelMixer on SDL audio in the window backend, a recording one that makes no
// sound in the null backend. Channels are 0..channels-1; -1 means every channel.
#pragma once

#include <string>

namespace rs {

class AudioClip;

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;

  // Opens a mixer of inChannels channels at inSampleRate. inHeadless: a driver that needs
  // no sound card. False when no device could be opened (the game then runs silent).
  virtual bool Open(bool inHeadless, int inChannels, int inSampleRate) = 0;
  // Stops everything and closes the device. Safe to repeat.
  virtual void Close() = 0;
  // The driver in use ("dummy", "pulseaudio", "null", ...); empty while closed.
  virtual std::string driver() const = 0;

  // A sound is on the channel (a paused one counts).
  virtual bool Playing(int inChannel) = 0;
  // Starts inClip once on inChannel at inVolume (0..1), silent and paused when inPaused.
  // Returns the channel it plays on, or -1 when the clip could not be played.
  virtual int Play(int inChannel, const AudioClip& inClip, float inVolume, bool inPaused) = 0;
  // As Play, but the clip starts over each time it ends, until the channel is halted. A
  // device that cannot loop plays it once.
  virtual int PlayLoop(int inChannel, const AudioClip& inClip, float inVolume, bool inPaused) {
    return Play(inChannel, inClip, inVolume, inPaused);
  }
  virtual void Pause(int inChannel) = 0;
  virtual void Resume(int inChannel) = 0;
  virtual void Halt(int inChannel) = 0;
};

}  // namespace rs
