#include "platform/backends/window/SdlAudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/base/Log.h"
#include "platform/feedback/AudioClip.h"

namespace rs {

SdlAudioDevice::~SdlAudioDevice() { Close(); }

bool SdlAudioDevice::TryOpen(int inChannels, int inSampleRate) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  subsystemUp_ = true;
  // 1024 frames: about 23 ms of latency, small enough for a pickup to feel immediate.
  if (Mix_OpenAudio(inSampleRate, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    const std::string why = SDL_GetError();  // QuitSubSystem may overwrite it
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystemUp_ = false;
    SDL_SetError("%s", why.c_str());
    return false;
  }
  Mix_AllocateChannels(inChannels);
  return true;
}

bool SdlAudioDevice::Open(bool inHeadless, int inChannels, int inSampleRate) {
  Close();
  if (inHeadless) {
    // Normal priority: an SDL_AUDIODRIVER set in the environment still wins.
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    hintSet_ = true;
  }
  bool ok = TryOpen(inChannels, inSampleRate);
  if (!ok) {
    Log::Warning(std::string("Audio: cannot open the sound device (") + SDL_GetError() +
                 "); falling back to the silent dummy driver");
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    hintSet_ = true;
    ok = TryOpen(inChannels, inSampleRate);
    if (!ok) {
      Log::Warning(std::string("Audio: no audio device at all (") + SDL_GetError() +
                   "); running without sound, plays are still recorded");
    }
  }
  if (!ok) return false;
  open_ = true;
  ++epoch_;
  const char* name = SDL_GetCurrentAudioDriver();
  driver_ = name != nullptr ? name : "";
  return true;
}

void SdlAudioDevice::Close() {
  if (open_) {
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    open_ = false;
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
}

bool SdlAudioDevice::Playing(int inChannel) { return open_ && Mix_Playing(inChannel) != 0; }

bool SdlAudioDevice::PrepareClip(const AudioClip& inClip) {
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

int SdlAudioDevice::Play(int inChannel, const AudioClip& inClip, float inVolume, bool inPaused) {
  if (!open_ || !PrepareClip(inClip)) return -1;
  const int volume = static_cast<int>(std::lround(inVolume * MIX_MAX_VOLUME));
  Mix_Volume(inChannel, inPaused ? 0 : volume);
  const int channel = Mix_PlayChannel(inChannel, static_cast<Mix_Chunk*>(inClip.deviceChunk_.get()), 0);
  if (channel >= 0 && inPaused) Mix_Pause(channel);
  return channel;
}

void SdlAudioDevice::Pause(int inChannel) {
  if (open_) Mix_Pause(inChannel);
}

void SdlAudioDevice::Resume(int inChannel) {
  if (open_) Mix_Resume(inChannel);
}

void SdlAudioDevice::Halt(int inChannel) {
  if (open_) Mix_HaltChannel(inChannel);
}

}  // namespace rs
