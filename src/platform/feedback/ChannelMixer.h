// The sound device's mixer: a fixed number of channels, each playing one sound once, added
// together into the device's 16-bit stereo stream. A sound is a run of samples already at
// the stream's rate, mono (heard on both sides) or interleaved stereo; the mixer only
// points at them, so whoever owns them stops them (`Forget`) before freeing them.
//
// A channel that is paused keeps its place and still counts as playing; one that reaches the
// end of its sound is free again. Volumes are 0..1 per channel; the sum is clipped to the
// 16-bit range.
//
// Not locked: the device calls `Mix` on its audio thread and everything else on the main
// thread between locking and unlocking its audio (SDL_LockAudioDevice). `Mix` allocates
// nothing, so the audio thread never waits on the heap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace rs {

class ChannelMixer {
 public:
  // Samples at the stream's rate: inChannels 1 (mono) or 2 (left, right, left, ...).
  struct Sound {
    const int16_t* samples = nullptr;
    size_t count = 0;  // samples, not frames
    int channels = 1;
  };
  static Sound Of(const std::vector<int16_t>& inSamples, int inChannels) {
    return {inSamples.data(), inSamples.size(), inChannels};
  }

  // inChannels idle channels (negative counts as none); whatever played is dropped.
  void Reset(int inChannels);
  int channels() const { return static_cast<int>(channels_.size()); }

  // Starts inSound from its beginning on inChannel, in place of what it played, or with -1
  // on the first free channel; at inVolume (clamped to 0..1), paused when inPaused. The
  // channel it plays on, or -1 (no such channel, none free, nothing to play, or a channel
  // count other than 1 or 2).
  // With inLoop the sound starts over from its beginning each time it ends, until halted.
  int Play(int inChannel, const Sound& inSound, float inVolume, bool inPaused, bool inLoop = false);
  // A sound is on the channel, paused or not; with -1, on any channel.
  bool Playing(int inChannel) const;
  bool Paused(int inChannel) const;
  // The channel's volume, 0..1 (0 for no such channel).
  float Volume(int inChannel) const;
  // Pause, resume and halt one channel, or every channel with -1.
  void Pause(int inChannel);
  void Resume(int inChannel);
  void Halt(int inChannel);
  // Halts every channel playing the samples at inSamples: their owner is about to free them.
  void Forget(const int16_t* inSamples);

  // Writes inFrameCount stereo frames of the mix to outStereo (2 * inFrameCount samples)
  // and moves the playing channels on.
  void Mix(int16_t* outStereo, int inFrameCount);

 private:
  struct Channel {
    Sound sound;          // samples null: free
    size_t position = 0;  // next sample (not frame) to play
    float volume = 1.0f;
    bool paused = false;
    bool loop = false;
    bool free() const { return sound.samples == nullptr; }
  };
  template <typename Fn>
  void ForChannels(int inChannel, Fn&& inFn);

  std::vector<Channel> channels_;
};

}  // namespace rs
