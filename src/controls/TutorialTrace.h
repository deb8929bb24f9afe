// The trace line a tutorial writes when its hint shows or hides:
//   {"kind": "tutorial", "name": "SwerveTutorial", "shown": true, ...}
#pragma once

#include <string>
#include <string_view>

#include "platform/base/Trace.h"

namespace rs {

inline void TraceTutorial(std::string_view inName, bool inShown) {
  if (!Trace::enabled()) return;
  Trace::Emit("tutorial", {{"name", std::string(inName)}, {"shown", inShown}});
}

}  // namespace rs
