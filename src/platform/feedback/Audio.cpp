// Audio on SDL_mixer: one mixer of kChannels channels at 44.1 kHz stereo. A clip is
// converted to the device's format on its first play (by wrapping it as an in-memory WAV
// for Mix_LoadWAV_RW, which does the resampling) and the converted chunk is cached on the
// clip. The game picks the channel itself rather than letting the mixer do it, so that a
// one-shot started while paused can be silenced before it starts and cannot leak a few
// milliseconds of sound between "play" and "pause" on the audio thread.
#include "platform/feedback/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "platform/base/Context.h"
#include "platform/feedback/AudioClip.h"
#include "platform/base/Log.h"
#include "platform/time/Time.h"
#include "platform/base/Trace.h"

namespace rs {

Audio& Audio::Get() { return Context::Current().Get<Audio>(); }

Audio::~Audio() { Close(); }

bool Audio::TryOpenDevice() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  subsystemUp_ = true;
  // 1024 frames: about 23 ms of latency, small enough for a pickup to feel immediate.
  if (Mix_OpenAudio(kSampleRate, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    const std::string why = SDL_GetError();  // QuitSubSystem may overwrite it
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystemUp_ = false;
    SDL_SetError("%s", why.c_str());
    return false;
  }
  Mix_AllocateChannels(kChannels);
  return true;
}

bool Audio::Open(bool inHeadless) {
  Close();
  if (inHeadless) {
    // Normal priority: an SDL_AUDIODRIVER set in the environment still wins.
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    hintSet_ = true;
  }
  bool ok = TryOpenDevice();
  if (!ok) {
    Log::Warning(std::string("Audio: cannot open the sound device (") + SDL_GetError() +
                 "); falling back to the silent dummy driver");
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    hintSet_ = true;
    ok = TryOpenDevice();
    if (!ok) {
      Log::Warning(std::string("Audio: no audio device at all (") + SDL_GetError() +
                   "); running without sound, plays are still recorded");
    }
  }
  if (!ok) return false;
  deviceOpen_ = true;
  ++epoch_;
  const char* name = SDL_GetCurrentAudioDriver();
  driver_ = name != nullptr ? name : "";
  channels_.assign(kChannels, ChannelState{});
  return true;
}

void Audio::Close() {
  if (deviceOpen_) {
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    deviceOpen_ = false;
  }
  if (subsystemUp_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystemUp_ = false;
  }
  if (hintSet_) {
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);  // a later window run picks its driver afresh
    hintSet_ = false;
  }
  driver_.clear();
  channels_.assign(kChannels, ChannelState{});
}

void Audio::SetPaused(bool inPaused) {
  paused_ = inPaused;
  if (!deviceOpen_) return;
  if (inPaused) {
    Mix_Pause(-1);
    return;
  }
  // Sounds started during the pause were never heard; playing them now would be late.
  for (int ch = 0; ch < kChannels; ++ch) {
    if (channels_[static_cast<size_t>(ch)].startedPaused) {
      Mix_HaltChannel(ch);
      channels_[static_cast<size_t>(ch)].startedPaused = false;
    }
  }
  Mix_Resume(-1);
}

void Audio::StopAll() {
  if (deviceOpen_) Mix_HaltChannel(-1);
  for (ChannelState& c : channels_) c.startedPaused = false;
}

bool Audio::PrepareClip(const AudioClip& inClip) {
  if (inClip.deviceChunk_ && inClip.deviceEpoch_ == epoch_) return true;
  inClip.deviceChunk_.reset();  // frees a chunk made for an earlier opening of the device
  const std::vector<uint8_t> wav = inClip.ToWav();
  SDL_RWops* rw = SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size()));
  Mix_Chunk* chunk = rw != nullptr ? Mix_LoadWAV_RW(rw, 1) : nullptr;
  if (chunk == nullptr) {
    Log::Warning("Audio: cannot prepare clip \"" + inClip.name() + "\" for the device (" + SDL_GetError() + ")");
    return false;
  }
  // Mix_FreeChunk first stops every channel still playing the chunk.
  inClip.deviceChunk_ = std::shared_ptr<void>(chunk, [](void* p) { Mix_FreeChunk(static_cast<Mix_Chunk*>(p)); });
  inClip.deviceEpoch_ = epoch_;
  return true;
}

int Audio::PlayOneShot(const AudioClip& inClip, float inVolume, int inSourceIndex) {
  PlayRecord record;
  record.frame = Time::frameCount();
  record.source = inSourceIndex;
  record.clip = inClip.name();
  record.paused = paused_;
  record.volume = std::isnan(inVolume) ? 0.0f : std::clamp(inVolume, 0.0f, 1.0f);

  if (deviceOpen_ && inClip.frameCount() > 0 && PrepareClip(inClip)) {
    // A free channel, or else the one whose sound started first. (The mixer's own
    // Mix_GroupOldest only knows milliseconds, so sounds of one frame would tie.)
    int channel = -1;
    int oldest = 0;
    for (int ch = 0; ch < kChannels; ++ch) {
      if (Mix_Playing(ch) == 0) {  // paused channels count as playing
        channel = ch;
        break;
      }
      if (channels_[static_cast<size_t>(ch)].started < channels_[static_cast<size_t>(oldest)].started) oldest = ch;
    }
    if (channel < 0) channel = oldest;
    const int volume = static_cast<int>(std::lround(record.volume * MIX_MAX_VOLUME));
    Mix_Volume(channel, paused_ ? 0 : volume);
    channel = Mix_PlayChannel(channel, static_cast<Mix_Chunk*>(inClip.deviceChunk_.get()), 0);
    if (channel >= 0) {
      if (paused_) Mix_Pause(channel);
      channels_[static_cast<size_t>(channel)] = ChannelState{++startCounter_, paused_};
    }
    record.channel = channel;
  }
  Trace::Sound(inSourceIndex, inClip.name(), record.paused);
  const int played = record.channel;
  Record(std::move(record));
  return played;
}

void Audio::Record(PlayRecord inRecord) {
  if (plays_.size() >= kMaxRecords) plays_.erase(plays_.begin(), plays_.begin() + kMaxRecords / 2);
  plays_.push_back(std::move(inRecord));
}

}  // namespace rs
