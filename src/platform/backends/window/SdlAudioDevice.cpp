#include "platform/backends/window/SdlAudioDevice.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <vector>

#include "platform/base/Log.h"
#include "platform/feedback/AudioClip.h"

namespace rs {

namespace {
// Background closings still running, in the whole process: the next opening waits for
// them (they share SDL's audio subsystem, which the last one may quit), the end of the
// process does not.
std::atomic<int> gClosings{0};

// SDL's audio thread asks for the next buffer: the mixer fills it.
void SDLCALL FillBuffer(void* inMixer, Uint8* outStream, int inBytes) {
  static_cast<ChannelMixer*>(inMixer)->Mix(reinterpret_cast<int16_t*>(outStream), inBytes / 4);
}
}  // namespace

SdlAudioDevice::~SdlAudioDevice() {
  Close();
  // A closing still draining is left to finish on its own (at the end of a run the process
  // ends first); the audio subsystem then stays up, which the next opening shares.
  if (gClosings.load() == 0) WaitForClosing();
}

template <typename Fn>
auto SdlAudioDevice::Output::Locked(Fn&& inFn) {
  struct Lock {
    explicit Lock(uint32_t inDevice) : device(inDevice) { SDL_LockAudioDevice(device); }
    ~Lock() { SDL_UnlockAudioDevice(device); }
    uint32_t device;
  } lock(device);
  return inFn(mixer);
}

bool SdlAudioDevice::TryOpen(int inChannels, int inSampleRate) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  subsystemUp_ = true;
  auto out = std::make_shared<Output>();
  out->mixer.Reset(inChannels);
  SDL_AudioSpec want{};
  want.freq = inSampleRate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  // 1024 frames: about 23 ms of latency, small enough for a pickup to feel immediate.
  want.samples = 1024;
  want.callback = &FillBuffer;
  want.userdata = &out->mixer;
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts to whatever the hardware takes, so the mixer always
  // writes the format above.
  out->device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (out->device == 0) {
    const std::string why = SDL_GetError();  // QuitSubSystem may overwrite it
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystemUp_ = false;
    SDL_SetError("%s", why.c_str());
    return false;
  }
  out->rate = have.freq;
  SDL_PauseAudioDevice(out->device, 0);  // devices open paused
  opened_ = std::move(out);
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
  std::shared_ptr<Output> out = std::move(opened_);
  if (!inOk || out == nullptr) return;
  output_ = std::move(out);
  ++epoch_;
  const char* name = SDL_GetCurrentAudioDriver();
  driver_ = name != nullptr ? name : "";
}

bool SdlAudioDevice::Ready(bool inWait) {
  if (opening_.joinable()) {
    if (!inWait && !openingDone_.load()) return false;  // still opening: nothing waits for it
    opening_.join();
  } else if (openingWarnings_.empty() && !openingOk_) {
    return output_ != nullptr;
  }
  for (const std::string& w : openingWarnings_) Log::Warning(w);
  openingWarnings_.clear();
  const bool ok = openingOk_;
  openingOk_ = false;
  Opened(ok);
  StartPending();
  return output_ != nullptr;
}

void SdlAudioDevice::StartPending() {
  std::vector<Pending> pending;
  pending.swap(pending_);
  if (output_ == nullptr) return;
  for (const Pending& p : pending) {
    // Freed with the opening's other copies, by Close.
    StartSound(p.channel, SoundOf(p.samples, p.channels, p.sampleRate, true), p.volume, p.muted, p.paused, p.loop);
  }
}

ChannelMixer::Sound SdlAudioDevice::SoundOf(const std::vector<int16_t>& inSamples, int inChannels, int inSampleRate,
                                            bool inCopy) {
  if (inSampleRate == output_->rate) {
    if (!inCopy) return ChannelMixer::Of(inSamples, inChannels);
    output_->live.push_back(std::make_unique<std::vector<int16_t>>(inSamples));
    return ChannelMixer::Of(*output_->live.back(), inChannels);
  }
  SDL_AudioStream* stream =
      SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(inChannels), inSampleRate, AUDIO_S16SYS, 2, output_->rate);
  if (stream == nullptr) return {};
  // The resampler holds back the end of what it was given (flushing does not release it
  // here), so silence follows the clip until the stream has the clip's whole length.
  const size_t inFrames = inSamples.size() / static_cast<size_t>(inChannels);
  const int wanted = static_cast<int>(static_cast<uint64_t>(inFrames) * static_cast<uint64_t>(output_->rate) /
                                      static_cast<uint64_t>(inSampleRate)) * 4;
  bool ok = SDL_AudioStreamPut(stream, inSamples.data(), static_cast<int>(inSamples.size() * sizeof(int16_t))) == 0;
  const std::vector<int16_t> silence(static_cast<size_t>(1024 * inChannels), 0);
  for (int i = 0; ok && i < 64 && SDL_AudioStreamAvailable(stream) < wanted; ++i) {
    ok = SDL_AudioStreamPut(stream, silence.data(), static_cast<int>(silence.size() * sizeof(int16_t))) == 0;
  }
  auto converted = std::make_unique<std::vector<int16_t>>();
  if (ok) {
    converted->resize(static_cast<size_t>(wanted) / sizeof(int16_t));
    const int got = SDL_AudioStreamGet(stream, converted->data(), wanted);
    converted->resize(got > 0 ? static_cast<size_t>(got) / sizeof(int16_t) : 0);
  }
  SDL_FreeAudioStream(stream);
  if (!ok) return {};
  output_->live.push_back(std::move(converted));
  return ChannelMixer::Of(*output_->live.back(), 2);
}

int SdlAudioDevice::StartSound(int inChannel, const ChannelMixer::Sound& inSound, float inVolume, bool inMuted,
                               bool inPaused, bool inLoop) {
  return output_->Locked(
      [&](ChannelMixer& m) { return m.Play(inChannel, inSound, inMuted ? 0.0f : inVolume, inPaused, inLoop); });
}

void SdlAudioDevice::Close() {
  pending_.clear();
  Ready(true);
  if (output_ != nullptr) {
    output_->Locked([](ChannelMixer& m) { m.Halt(-1); });
    // The converted copies go now, on this thread; the halted mixer reads none of them.
    output_->open = false;
    output_->live.clear();
    std::shared_ptr<Output> out = std::move(output_);
    if (background_) {
      ++gClosings;
      std::thread([out] {
        SDL_CloseAudioDevice(out->device);
        --gClosings;
      }).detach();
    } else {
      SDL_CloseAudioDevice(out->device);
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
  return output_->Locked([&](ChannelMixer& m) { return m.Playing(inChannel); });
}

bool SdlAudioDevice::Paused(int inChannel) {
  return Ready() && output_->Locked([&](ChannelMixer& m) { return m.Paused(inChannel); });
}

float SdlAudioDevice::Volume(int inChannel) {
  return Ready() ? output_->Locked([&](ChannelMixer& m) { return m.Volume(inChannel); }) : 0.0f;
}

bool SdlAudioDevice::PrepareClip(const AudioClip& inClip) {
  if (inClip.deviceChunk_ && inClip.deviceEpoch_ == epoch_) return true;
  inClip.deviceChunk_.reset();  // lets go of what an earlier opening of the device made
  const ChannelMixer::Sound sound = SoundOf(inClip.samples(), inClip.channels(), inClip.sampleRate(), false);
  if (sound.samples == nullptr) {
    Log::Warning("Audio: cannot prepare clip \"" + inClip.name() + "\" for the device (" + SDL_GetError() + ")");
    return false;
  }
  // Letting it go (the clip dies, or plays on a later opening) first stops every channel
  // still playing it, then frees a converted copy. A copy of a closed opening was freed by
  // Close.
  inClip.deviceChunk_ = std::shared_ptr<void>(new ChannelMixer::Sound(sound), [out = output_](void* p) {
    const auto* gone = static_cast<const ChannelMixer::Sound*>(p);
    if (out->open) {
      out->Locked([&](ChannelMixer& m) { m.Forget(gone->samples); });
      std::erase_if(out->live, [&](const std::unique_ptr<std::vector<int16_t>>& f) { return f->data() == gone->samples; });
    }
    delete gone;
  });
  inClip.deviceEpoch_ = epoch_;
  return true;
}

int SdlAudioDevice::Play(int inChannel, const AudioClip& inClip, float inVolume, bool inPaused) {
  return Start(inChannel, inClip, inVolume, inPaused, false);
}

int SdlAudioDevice::PlayLoop(int inChannel, const AudioClip& inClip, float inVolume, bool inPaused) {
  return Start(inChannel, inClip, inVolume, inPaused, true);
}

int SdlAudioDevice::Start(int inChannel, const AudioClip& inClip, float inVolume, bool inPaused, bool inLoop) {
  // A one-shot started during a pause stays silent (Audio drops it at the resume); a loop
  // only waits for the resume.
  const bool muted = inPaused && !inLoop;
  if (!Ready()) {
    if (!opening() || inChannel < 0) return -1;
    // Kept until the device has opened, in place of what the channel was to play before.
    Halt(inChannel);
    pending_.push_back(
        {inChannel, inClip.samples(), inClip.channels(), inClip.sampleRate(), inVolume, muted, inPaused, inLoop});
    return inChannel;
  }
  if (!PrepareClip(inClip)) return -1;
  return StartSound(inChannel, *static_cast<const ChannelMixer::Sound*>(inClip.deviceChunk_.get()), inVolume, muted,
                    inPaused, inLoop);
}

void SdlAudioDevice::Pause(int inChannel) {
  if (Ready()) {
    output_->Locked([&](ChannelMixer& m) { m.Pause(inChannel); });
    return;
  }
  for (Pending& p : pending_) p.paused = p.paused || inChannel < 0 || p.channel == inChannel;
}

void SdlAudioDevice::Resume(int inChannel) {
  if (Ready()) {
    output_->Locked([&](ChannelMixer& m) { m.Resume(inChannel); });
    return;
  }
  for (Pending& p : pending_) p.paused = p.paused && inChannel >= 0 && p.channel != inChannel;
}

void SdlAudioDevice::Halt(int inChannel) {
  if (Ready()) {
    output_->Locked([&](ChannelMixer& m) { m.Halt(inChannel); });
    return;
  }
  std::erase_if(pending_, [&](const Pending& p) { return inChannel < 0 || p.channel == inChannel; });
}

}  // namespace rs
