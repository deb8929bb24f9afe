// Frame time of the running engine. Game time is scaled by `timeScale`; real time is not.
// The headless backend advances both by exactly 1/60 s per frame. The clock itself lives
// in the engine context (`Time::Clock`); these are views of it.
#pragma once

#include "platform/base/Context.h"

namespace rs {

class Time {
 public:
  // The state of the clock, one per engine context.
  struct Clock {
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    double time = 0;
    double realtime = 0;
    int frame = 0;
    float timeScale = 1;
  };

  static float deltaTime() { return C().deltaTime; }                  // scaled seconds of the last frame
  static float unscaledDeltaTime() { return C().unscaledDeltaTime; }  // real seconds of the last frame
  static double time() { return C().time; }                           // scaled seconds since start
  static double realtime() { return C().realtime; }                   // real seconds since start
  static int frameCount() { return C().frame; }                       // frames begun since start, from 0
  static float timeScale() { return C().timeScale; }
  static void SetTimeScale(float inScale) { C().timeScale = inScale < 0 ? 0 : inScale; }

  // Engine use: start a frame that lasted inRealSeconds.
  static void BeginFrame(float inRealSeconds) {
    Clock& c = C();
    c.unscaledDeltaTime = inRealSeconds;
    c.deltaTime = inRealSeconds * c.timeScale;
    c.time += c.deltaTime;
    c.realtime += inRealSeconds;
  }
  static void EndFrame() { ++C().frame; }
  static void Reset() { C() = Clock{}; }

 private:
  static Clock& C() { return Context::Current().Get<Clock>(); }
};

}  // namespace rs
