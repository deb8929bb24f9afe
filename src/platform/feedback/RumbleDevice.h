// The rumble motors under Haptics: game controllers that can shake. The window backend's
// talks to SDL's game controllers; the null backend's records the rumbles and has no
// controller.
#pragma once

namespace rs {

class RumbleDevice {
 public:
  virtual ~RumbleDevice() = default;

  // Rumbles every connected controller (inControllerId < 0) or the n-th one (0-based) with
  // motor strengths 0..1 for inMilliseconds. Returns how many controllers accepted it.
  virtual int Rumble(float inLow, float inHigh, int inMilliseconds, int inControllerId) = 0;
  // Lets go of whatever controllers the device opened.
  virtual void Shutdown() = 0;
};

}  // namespace rs
