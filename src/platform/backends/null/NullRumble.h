// The null backend's rumble: no controller is connected; each rumble asked for is recorded.
#pragma once

#include <vector>

#include "platform/base/RecentRecords.h"
#include "platform/feedback/RumbleDevice.h"

namespace rs {

class NullRumble final : public RumbleDevice {
 public:
  struct Request {
    float low = 0;
    float high = 0;
    int milliseconds = 0;
    int controllerId = -1;
  };

  int Rumble(float inLow, float inHigh, int inMilliseconds, int inControllerId) override {
    requests_.Add(Request{inLow, inHigh, inMilliseconds, inControllerId});
    return 0;
  }
  void Shutdown() override {}

  const std::vector<Request>& requests() const { return requests_.all(); }

 private:
  RecentRecords<Request> requests_;
};

}  // namespace rs
