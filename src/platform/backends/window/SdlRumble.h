// The window backend's rumble: SDL's game controllers. SDL times each rumble itself and
// stops it when the duration is over (during its event pump).
//
// Only used if something else initialised SDL's game controller subsystem (the window
// does). Controllers are opened by their SDL instance id and no controller pointer is
// kept across calls, so a controller unplugged, or the subsystem shut down and restarted,
// cannot leave a dangling handle.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/feedback/RumbleDevice.h"

namespace rs {

class SdlRumble final : public RumbleDevice {
 public:
  int Rumble(float inLow, float inHigh, int inMilliseconds, int inControllerId) override;
  // Closes the controllers opened here. Call before the subsystem shuts down.
  void Shutdown() override;

 private:
  std::vector<int32_t> opened_;  // instance ids of controllers opened here
};

}  // namespace rs
