// Frame time of the running engine. Game time is scaled by `timeScale`; real time is not.
// The headless backend advances both by exactly 1/60 s per frame.
#pragma once

namespace rs {

class Time {
 public:
  static float deltaTime() { return deltaTime_; }                  // scaled seconds of the last frame
  static float unscaledDeltaTime() { return unscaledDeltaTime_; }  // real seconds of the last frame
  static double time() { return time_; }                           // scaled seconds since start
  static double realtime() { return realtime_; }                   // real seconds since start
  static int frameCount() { return frame_; }                       // frames begun since start, from 0
  static float timeScale() { return timeScale_; }
  static void SetTimeScale(float inScale) { timeScale_ = inScale < 0 ? 0 : inScale; }

  // Engine use: start a frame that lasted inRealSeconds.
  static void BeginFrame(float inRealSeconds) {
    unscaledDeltaTime_ = inRealSeconds;
    deltaTime_ = inRealSeconds * timeScale_;
    time_ += deltaTime_;
    realtime_ += inRealSeconds;
  }
  static void EndFrame() { ++frame_; }
  static void Reset() {
    deltaTime_ = unscaledDeltaTime_ = 0;
    time_ = realtime_ = 0;
    frame_ = 0;
    timeScale_ = 1;
  }

 private:
  static inline float deltaTime_ = 0;
  static inline float unscaledDeltaTime_ = 0;
  static inline double time_ = 0;
  static inline double realtime_ = 0;
  static inline int frame_ = 0;
  static inline float timeScale_ = 1;
};

}  // namespace rs
