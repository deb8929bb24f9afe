/*
 * Makes no sound but keeps the timing of playback, so channels turn busy and free as clips would
 * run. A channel holds the time its clip ends and, while paused, the seconds left; whether it
 * plays is worked out from these on demand, with no update step. Channels exist only between Open
 * and Close, and each accepted start is also recorded.
 */
#include "platform/backends/null/NullAudioDevice.h"

#include <limits>

#include "platform/feedback/AudioClip.h"
#include "platform/time/Time.h"

namespace rs {

bool NullAudioDevice::Open(bool, int inChannels, int) {
  open_ = true;
  channels_.assign(static_cast<size_t>(inChannels > 0 ? inChannels : 0), Channel{});
  return true;
}

void NullAudioDevice::Close() {
  open_ = false;
  channels_.clear();
}

template <class Fn>
void NullAudioDevice::ForChannels(int inChannel, Fn&& inFn) {
  if (inChannel < 0) {
    for (Channel& c : channels_) inFn(c);
  } else if (static_cast<size_t>(inChannel) < channels_.size()) {
    inFn(channels_[static_cast<size_t>(inChannel)]);
  }
}

bool NullAudioDevice::Playing(int inChannel) {
  if (inChannel < 0 || static_cast<size_t>(inChannel) >= channels_.size()) return false;
  const Channel& c = channels_[static_cast<size_t>(inChannel)];
  return c.pausedLeft >= 0 || c.endsAt > Time::realtime();
}

int NullAudioDevice::Play(int inChannel, const AudioClip& inClip, float inVolume, bool inPaused) {
  if (!open_ || inChannel < 0 || static_cast<size_t>(inChannel) >= channels_.size()) return -1;
  Channel& c = channels_[static_cast<size_t>(inChannel)];
  const double length = inClip.length();
  c.endsAt = Time::realtime() + length;
  c.pausedLeft = inPaused ? length : -1;
  plays_.Add(PlayRecord{inClip.name(), inChannel, inVolume, inPaused});
  return inChannel;
}

int NullAudioDevice::PlayLoop(int inChannel, const AudioClip& inClip, float inVolume, bool inPaused) {
  const int channel = Play(inChannel, inClip, inVolume, inPaused);
  if (channel < 0) return channel;
  // A loop sounds until halted.
  Channel& c = channels_[static_cast<size_t>(channel)];
  // Infinity survives a pause, since infinity minus now is still infinity.
  c.endsAt = std::numeric_limits<double>::infinity();
  // Play stored the clip's finite length here, which Resume would turn into a finite end.
  if (inPaused) c.pausedLeft = std::numeric_limits<double>::infinity();
  return channel;
}

void NullAudioDevice::Pause(int inChannel) {
  const double now = Time::realtime();
  ForChannels(inChannel, [now](Channel& c) {
    // Skips channels already paused, whose remainder must stay, and finished ones. A 3 s clip
    // paused after 1 s keeps 2; resumed at 10 s, it ends at 12.
    if (c.pausedLeft < 0 && c.endsAt > now) c.pausedLeft = c.endsAt - now;
  });
}

void NullAudioDevice::Resume(int inChannel) {
  const double now = Time::realtime();
  ForChannels(inChannel, [now](Channel& c) {
    if (c.pausedLeft >= 0) c.endsAt = now + c.pausedLeft;
    c.pausedLeft = -1;
  });
}

void NullAudioDevice::Halt(int inChannel) {
  ForChannels(inChannel, [](Channel& c) { c = Channel{}; });
}

}  // namespace rs
