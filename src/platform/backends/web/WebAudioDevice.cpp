#include "platform/backends/web/WebAudioDevice.h"

namespace rs {

bool WebAudioDevice::Open(bool inHeadless, int inChannels, int inSampleRate) {
  Close();
  requested_ = true;
  headless_ = inHeadless;
  channels_ = inChannels;
  sampleRate_ = inSampleRate;
  return true;
}

void WebAudioDevice::Close() {
  if (started_) device_.Close();
  requested_ = started_ = tried_ = pausedAll_ = false;
}

bool WebAudioDevice::Start() {
  if (!requested_ || tried_) return started_;
  tried_ = true;
  started_ = device_.Open(headless_, channels_, sampleRate_);
  if (started_ && pausedAll_) device_.Pause(-1);
  return started_;
}

std::string WebAudioDevice::driver() const {
  if (started_) return device_.driver();
  return requested_ && !tried_ ? "web (deferred)" : std::string();
}

bool WebAudioDevice::Playing(int inChannel) { return started_ && device_.Playing(inChannel); }

int WebAudioDevice::Play(int inChannel, const AudioClip& inClip, float inVolume, bool inPaused) {
  return started_ ? device_.Play(inChannel, inClip, inVolume, inPaused) : -1;
}

int WebAudioDevice::PlayLoop(int inChannel, const AudioClip& inClip, float inVolume, bool inPaused) {
  return started_ ? device_.PlayLoop(inChannel, inClip, inVolume, inPaused) : -1;
}

void WebAudioDevice::Pause(int inChannel) {
  if (inChannel < 0) pausedAll_ = true;
  if (started_) device_.Pause(inChannel);
}

void WebAudioDevice::Resume(int inChannel) {
  if (inChannel < 0) pausedAll_ = false;
  if (started_) device_.Resume(inChannel);
}

void WebAudioDevice::Halt(int inChannel) {
  if (started_) device_.Halt(inChannel);
}

}  // namespace rs
