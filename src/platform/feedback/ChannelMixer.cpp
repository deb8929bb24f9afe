/*
 * Mixes a fixed set of channels into 16-bit stereo. Play fills a channel with a pointer to the
 * caller's samples, Mix advances it and adds it to the output, and a null sample pointer marks a
 * channel as free. Halting, forgetting and reaching the end of an unlooped sound all free a
 * channel by resetting it to its default state.
 */
#include "platform/feedback/ChannelMixer.h"

#include <algorithm>
#include <cmath>

namespace rs {

void ChannelMixer::Reset(int inChannels) { channels_.assign(static_cast<size_t>(std::max(inChannels, 0)), Channel{}); }

template <typename Fn>
void ChannelMixer::ForChannels(int inChannel, Fn&& inFn) {
  if (inChannel < 0) {
    for (Channel& c : channels_) inFn(c);
  } else if (inChannel < channels()) {
    inFn(channels_[static_cast<size_t>(inChannel)]);
  }
}

int ChannelMixer::Play(int inChannel, const Sound& inSound, float inVolume, bool inPaused, bool inLoop) {
  if (inSound.channels != 1 && inSound.channels != 2) return -1;
  // At least one whole frame is required: a looping sound of zero length would never advance in
  // Mix and would spin there forever.
  if (inSound.samples == nullptr || inSound.count < static_cast<size_t>(inSound.channels) || inChannel >= channels()) {
    return -1;
  }
  if (inChannel < 0) {
    const auto free = std::find_if(channels_.begin(), channels_.end(), [](const Channel& c) { return c.free(); });
    if (free == channels_.end()) return -1;
    inChannel = static_cast<int>(free - channels_.begin());
  }
  Channel& c = channels_[static_cast<size_t>(inChannel)];
  c.sound = inSound;
  // A stereo count of 7 becomes 6. An odd count would end a pass on a left sample and swap the
  // sides from then on.
  c.sound.count -= inSound.count % static_cast<size_t>(inSound.channels);  // whole frames only
  c.position = 0;
  // NaN fails both comparisons of the clamp: it plays silent.
  c.volume = inVolume > 0.0f ? std::min(inVolume, 1.0f) : 0.0f;
  c.paused = inPaused;
  c.loop = inLoop;
  return inChannel;
}

bool ChannelMixer::Playing(int inChannel) const {
  if (inChannel < 0) return std::any_of(channels_.begin(), channels_.end(), [](const Channel& c) { return !c.free(); });
  return inChannel < channels() && !channels_[static_cast<size_t>(inChannel)].free();
}

// A free channel is never reported as paused, even though Pause with -1 sets the flag on free
// channels too; Play overwrites that flag.
bool ChannelMixer::Paused(int inChannel) const {
  return inChannel >= 0 && inChannel < channels() && !channels_[static_cast<size_t>(inChannel)].free() &&
         channels_[static_cast<size_t>(inChannel)].paused;
}

float ChannelMixer::Volume(int inChannel) const {
  return inChannel >= 0 && inChannel < channels() ? channels_[static_cast<size_t>(inChannel)].volume : 0.0f;
}

void ChannelMixer::Pause(int inChannel) {
  ForChannels(inChannel, [](Channel& c) { c.paused = true; });
}

void ChannelMixer::Resume(int inChannel) {
  ForChannels(inChannel, [](Channel& c) { c.paused = false; });
}

void ChannelMixer::Halt(int inChannel) {
  ForChannels(inChannel, [](Channel& c) { c = Channel{}; });
}

// Matches the start pointer given to Play, so every channel sharing those samples is freed, but a
// pointer into their middle matches nothing.
void ChannelMixer::Forget(const int16_t* inSamples) {
  for (Channel& c : channels_) {
    if (!c.free() && c.sound.samples == inSamples) c = Channel{};
  }
}

void ChannelMixer::Mix(int16_t* outStereo, int inFrameCount) {
  // In blocks on the stack: the sum of a block is kept in float and clipped once.
  constexpr int kBlock = 256;
  float sum[kBlock * 2];
  // A request for 600 frames runs as blocks of 256, 256 and 88. With no channel sounding, the
  // zeroed sum still writes silence over the whole buffer.
  for (int done = 0; done < inFrameCount; done += kBlock) {
    const size_t samples = static_cast<size_t>(std::min(kBlock, inFrameCount - done)) * 2;
    std::fill(sum, sum + samples, 0.0f);
    for (Channel& c : channels_) {
      if (c.free() || c.paused) continue;
      // A looping sound wraps to its start within the block, as often as it ends in it.
      for (size_t at = 0; at < samples && !c.free();) {
        const int16_t* from = c.sound.samples + c.position;
        if (c.sound.channels == 2) {
          const size_t n = std::min(samples - at, c.sound.count - c.position);
          for (size_t i = 0; i < n; ++i) sum[at + i] += static_cast<float>(from[i]) * c.volume;
          c.position += n;
          at += n;
        } else {
          // Each mono sample fills two output slots, hence the halving. A looping mono sound of
          // 100 frames fills a 256-frame block in passes of 100, 100 and 56, and the next block
          // resumes at position 56.
          const size_t n = std::min((samples - at) / 2, c.sound.count - c.position);
          for (size_t i = 0; i < n; ++i) {
            const float v = static_cast<float>(from[i]) * c.volume;
            sum[at + 2 * i] += v;
            sum[at + 2 * i + 1] += v;
          }
          c.position += n;
          at += 2 * n;
        }
        if (c.position >= c.sound.count) {
          if (c.loop) {
            c.position = 0;
          } else {
            c = Channel{};  // played to its end: free again
          }
        }
      }
    }
    int16_t* out = outStereo + static_cast<size_t>(done) * 2;
    // Clipping waits until all channels are added, so 30000 + 10000 - 10000 comes out as 30000,
    // while 30000 + 10000 alone is held at 32767.
    for (size_t i = 0; i < samples; ++i) out[i] = static_cast<int16_t>(std::lround(std::clamp(sum[i], -32768.0f, 32767.0f)));
  }
}

}  // namespace rs
