// The headless backend: no window, no sound card, no controllers. Frames are exactly 1/60 s.
// It records what a window run would put out: the canvas's 2D draw list of each frame (in
// Canvas2D, with the sprites registered as the window registers them), the sounds played
// (audioDevice().plays()) and the rumbles asked for (rumbleDevice().requests()).
#pragma once

#include <cstddef>

#include "platform/backends/null/NullAudioDevice.h"
#include "platform/backends/null/NullRumble.h"
#include "platform/engine/Backend.h"

namespace rs {

class NullBackend final : public Backend {
 public:
  bool Open(int inWidth, int inHeight, std::string* outError) override;
  bool hasWindow() const override { return false; }
  void PumpEvents() override {}
  bool quitRequested() const override { return false; }
  float FrameSeconds() override { return 1.0f / 60.0f; }
  void Draw(Scene& ioScene) override;
  void Present() override {}
  void Pace(double) override {}
  bool Screenshot(Scene& ioScene, const std::string& inPath, std::string* outError) override;
  AudioDevice& audio() override { return audio_; }
  RumbleDevice& rumble() override { return rumble_; }

  NullAudioDevice& audioDevice() { return audio_; }
  NullRumble& rumbleDevice() { return rumble_; }
  // Frames drawn (recorded) so far.
  int framesDrawn() const { return framesDrawn_; }

 private:
  NullAudioDevice audio_;
  NullRumble rumble_;
  int framesDrawn_ = 0;
};

}  // namespace rs
