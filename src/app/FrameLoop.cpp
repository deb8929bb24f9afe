/*
 * Runs the app one frame per call, within the caller's limits. RunOneFrame checks the limits
 * first, then steps the engine, presents the picture, notes the times if asked and hands over to
 * the backend's pacing. The end of each present is kept in last_, from which the next frame's
 * pacing span and host-paced interval are measured. lateShare judges the kept times afterwards.
 */
#include "app/FrameLoop.h"

#include "app/RunReporter.h"
#include "platform/engine/Backend.h"
#include "platform/engine/Engine.h"
#include "platform/render/RenderStats.h"

#include <algorithm>

namespace rs {

FrameLoop::FrameLoop(Engine& ioEngine, Backend& ioBackend, const RunReporter& inReporter, const Limits& inLimits)
    : engine_(ioEngine), backend_(ioBackend), reporter_(inReporter), limits_(inLimits), last_(std::chrono::steady_clock::now()) {
  if (limits_.keepFrameTimes) {
    const size_t n = limits_.frames > 0 ? static_cast<size_t>(limits_.frames) : 4096;
    frameMs_.reserve(n);
    sceneScales_.reserve(n);
  }
}

double FrameLoop::lateShare() const {
  if (frameMs_.empty()) return 0.0;
  const double budget = 1000.0 / std::max(1, Engine::targetFrameRate());
  const double limit = backend_.framesPacedByHost() ? 1.5 * budget : budget;
  const auto late = std::count_if(frameMs_.begin(), frameMs_.end(), [&](double inMs) { return inMs > limit; });
  return static_cast<double>(late) / static_cast<double>(frameMs_.size());
}

bool FrameLoop::RunOneFrame() {
  // A limit of 0 frames stops before the first one; a negative limit never stops.
  if (limits_.frames >= 0 && engine_.frame() >= limits_.frames) return false;
  if (limits_.play > 0 && reporter_.levelEnds() >= limits_.play) return false;
  if (backend_.quitRequested()) return false;
  float dt = 1.0f / 60.0f;
  const float real = backend_.FrameSeconds();
  if (!limits_.fixedStep) dt = real;
  const auto t0 = std::chrono::steady_clock::now();
  engine_.Frame(dt);
  backend_.Present();
  const auto t1 = std::chrono::steady_clock::now();
  if (limits_.keepFrameTimes) {
    // The first host-paced frame has no predecessor to measure from, so it counts from its own
    // start.
    const auto from = backend_.framesPacedByHost() && !frameMs_.empty() ? last_ : t0;
    frameMs_.push_back(std::chrono::duration<double, std::milli>(t1 - from).count());
    sceneScales_.push_back(RenderStats::sceneScale);
    lastShownUs_ =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    if (firstShownUs_ == 0) firstShownUs_ = lastShownUs_;
  }
  // t1 was taken before this call, so time slept here falls into the span handed over by the next
  // frame.
  backend_.Pace(std::chrono::duration<double>(t1 - last_).count());
  last_ = t1;
  return true;
}

}  // namespace rs
