#include "platform/backends/window/SdlAudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/base/Log.h"
#include "platform/feedback/AudioClip.h"

namespace rs {

namespace {
// Background closings still running, in the whole process: the next opening waits for
// them (SDL has one audio device for the mixer), the end of the process does not.
std::atomic<int> gClosings{0};
}  // namespace

SdlAudioDevice::~SdlAudioDevice() {
  Close();
  // A closing still draining is left to finish on its own (at the end of a run the process
  // ends first); the audio subsystem then stays up, which the next opening shares.
  if (gClosings.load() == 0) WaitForClosing();
}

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

bool SdlAudioDevice::OpenWindowRun(int inChannels, int inSampleRate, std::vector<std::string>& outWarnings) {
  if (TryOpen(inChannels, inSampleRate)) return true;
  outWarnings.push_back(std::string("Audio: cannot open the sound device (") + SDL_GetError() +
                        "); falling back to the silent dummy driver");
  SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
  hintSet_ = true;
  if (TryOpen(inChannels, inSampleRate)) return true;
  outWarnings.push_back(std::string("Audio: no audio device at all (") + SDL_GetError() +
                        "); running without sound, plays are still recorded");
  return false;
}

bool SdlAudioDevice::Open(bool inHeadless, int inChannels, int inSampleRate) {
  Close();
  WaitForClosing();
  if (inHeadless) {
    // Normal priority: an SDL_AUDIODRIVER set in the environment still wins.
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    hintSet_ = true;
    bool ok = TryOpen(inChannels, inSampleRate);
    if (!ok) {
      Log::Warning(std::string("Audio: cannot open the sound device (") + SDL_GetError() +
                   "); falling back to the silent dummy driver");
      SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
      ok = TryOpen(inChannels, inSampleRate);
      if (!ok) {
        Log::Warning(std::string("Audio: no audio device at all (") + SDL_GetError() +
                     "); running without sound, plays are still recorded");
      }
    }
    Opened(ok);
    return ok;
  }
  openingWarnings_.clear();
  if (background_) {
    // Reports success at once; a failure shows at the first use (plays take no channel).
    openingDone_ = false;
    pending_.clear();
    opening_ = std::thread([this, inChannels, inSampleRate] {
      if (openingDelay_.count() > 0) std::this_thread::sleep_for(openingDelay_);
      openingOk_ = OpenWindowRun(inChannels, inSampleRate, openingWarnings_);
      openingDone_ = true;
    });
    return true;
  }
  openingOk_ = OpenWindowRun(inChannels, inSampleRate, openingWarnings_);
  return Ready();
}

void SdlAudioDevice::Opened(bool inOk) {
  if (!inOk) return;
  open_ = true;
  ++epoch_;
  chunks_ = std::make_shared<Chunks>();
  const char* name = SDL_GetCurrentAudioDriver();
  driver_ = name != nullptr ? name : "";
}

bool SdlAudioDevice::Ready(bool inWait) {
  if (opening_.joinable()) {
    if (!inWait && !openingDone_.load()) return false;  // still opening: nothing waits for it
    opening_.join();
  } else if (openingWarnings_.empty() && !openingOk_) {
    return open_;
  }
  for (const std::string& w : openingWarnings_) Log::Warning(w);
  openingWarnings_.clear();
  const bool ok = openingOk_;
  openingOk_ = false;
  Opened(ok);
  StartPending();
  return open_;
}

void SdlAudioDevice::StartPending() {
  std::vector<Pending> pending;
  pending.swap(pending_);
  if (!open_) return;
  for (const Pending& p : pending) {
    // Freed with the opening's other copies, by Close.
    if (void* chunk = LoadChunk(p.wav)) StartChunk(p.channel, chunk, p.volume, p.muted, p.paused);
  }
}

void* SdlAudioDevice::LoadChunk(const std::vector<uint8_t>& inWav) {
  SDL_RWops* rw = SDL_RWFromConstMem(inWav.data(), static_cast<int>(inWav.size()));
  Mix_Chunk* chunk = rw != nullptr ? Mix_LoadWAV_RW(rw, 1) : nullptr;
  if (chunk != nullptr) chunks_->live.push_back(chunk);
  return chunk;
}

int SdlAudioDevice::StartChunk(int inChannel, void* inChunk, float inVolume, bool inMuted, bool inPaused) {
  Mix_Volume(inChannel, inMuted ? 0 : static_cast<int>(std::lround(inVolume * MIX_MAX_VOLUME)));
  const int channel = Mix_PlayChannel(inChannel, static_cast<Mix_Chunk*>(inChunk), 0);
  if (channel >= 0 && inPaused) Mix_Pause(channel);
  return channel;
}

void SdlAudioDevice::Close() {
  pending_.clear();
  Ready(true);
  if (open_) {
    Mix_HaltChannel(-1);
    // The converted copies go now, on this thread, while the mixer is still there.
    chunks_->open = false;
    for (void* c : chunks_->live) Mix_FreeChunk(static_cast<Mix_Chunk*>(c));
    chunks_.reset();
    open_ = false;
    if (background_) {
      ++gClosings;
      std::thread([] {
        Mix_CloseAudio();
        --gClosings;
      }).detach();
    } else {
      Mix_CloseAudio();
    }
  }
  if (gClosings.load() == 0) WaitForClosing();
  driver_.clear();
}

void SdlAudioDevice::WaitForClosing() {
  while (gClosings.load() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  if (subsystemUp_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystemUp_ = false;
  }
  if (hintSet_) {
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);  // a later window run picks its driver afresh
    hintSet_ = false;
  }
}

bool SdlAudioDevice::Playing(int inChannel) {
  if (!Ready()) {
    // Still opening: the channels of the sounds kept for then are taken.
    return std::any_of(pending_.begin(), pending_.end(), [&](const Pending& p) { return p.channel == inChannel; });
  }
  return Mix_Playing(inChannel) != 0;
}

bool SdlAudioDevice::PrepareClip(const AudioClip& inClip) {
  if (inClip.deviceChunk_ && inClip.deviceEpoch_ == epoch_) return true;
  inClip.deviceChunk_.reset();  // frees a chunk made for an earlier opening of the device
  void* chunk = LoadChunk(inClip.ToWav());
  if (chunk == nullptr) {
    Log::Warning("Audio: cannot prepare clip \"" + inClip.name() + "\" for the device (" + SDL_GetError() + ")");
    return false;
  }
  // Mix_FreeChunk first stops every channel still playing the chunk. A chunk of a closed
  // opening was freed by Close.
  inClip.deviceChunk_ = std::shared_ptr<void>(chunk, [set = chunks_](void* p) {
    if (!set->open) return;
    set->live.erase(std::remove(set->live.begin(), set->live.end(), p), set->live.end());
    Mix_FreeChunk(static_cast<Mix_Chunk*>(p));
  });
  inClip.deviceEpoch_ = epoch_;
  return true;
}

int SdlAudioDevice::Play(int inChannel, const AudioClip& inClip, float inVolume, bool inPaused) {
  if (!Ready()) {
    if (!opening() || inChannel < 0) return -1;
    // Kept until the device has opened, in place of what the channel was to play before.
    Halt(inChannel);
    pending_.push_back({inChannel, inClip.ToWav(), inVolume, inPaused, inPaused});
    return inChannel;
  }
  if (!PrepareClip(inClip)) return -1;
  // A sound started during a pause stays silent (Audio drops it at the resume).
  return StartChunk(inChannel, inClip.deviceChunk_.get(), inVolume, inPaused, inPaused);
}

void SdlAudioDevice::Pause(int inChannel) {
  if (Ready()) {
    Mix_Pause(inChannel);
    return;
  }
  for (Pending& p : pending_) p.paused = p.paused || inChannel < 0 || p.channel == inChannel;
}

void SdlAudioDevice::Resume(int inChannel) {
  if (Ready()) {
    Mix_Resume(inChannel);
    return;
  }
  for (Pending& p : pending_) p.paused = p.paused && inChannel >= 0 && p.channel != inChannel;
}

void SdlAudioDevice::Halt(int inChannel) {
  if (Ready()) {
    Mix_HaltChannel(inChannel);
    return;
  }
  std::erase_if(pending_, [&](const Pending& p) { return inChannel < 0 || p.channel == inChannel; });
}

}  // namespace rs
