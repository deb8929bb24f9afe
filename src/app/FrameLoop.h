// The run's frame loop, one frame per call: the same body whether the app loops itself
// (desktop, headless) or a host calls it once per frame (a browser).
//
// A frame: pump the backend's events, run the engine frame (input, game, drawing through
// the backend), present it, pace it, and note its time. A frame runs from its start to its
// picture on screen: the present is where a software renderer finishes drawing, so it
// counts; the pacing sleep does not. Where the host calls the frames and draws them after
// the call (a browser), a frame's time is the interval since the previous frame ended.
#pragma once

#include <chrono>
#include <vector>

namespace rs {

class Backend;
class Engine;
class RunReporter;

class FrameLoop {
 public:
  struct Limits {
    int frames = -1;         // stop after this many frames (-1: no limit)
    int play = 0;            // stop after this many level ends (0: no limit)
    bool fixedStep = false;  // 1/60 s frames even in a window
    bool keepFrameTimes = false;  // keep each frame's time (for the report at the end)
  };

  FrameLoop(Engine& ioEngine, Backend& ioBackend, const RunReporter& inReporter, const Limits& inLimits);

  // Runs one frame; false (and nothing runs) once a limit is reached or quitting was asked.
  bool RunOneFrame();
  // Milliseconds of every frame run, when kept: 8 bytes a frame would otherwise pile up
  // over a long session.
  const std::vector<double>& frameMs() const { return frameMs_; }
  // The 3D scene's render scale of every frame run (RenderStats::sceneScale), kept with the
  // frame times.
  const std::vector<float>& sceneScales() const { return sceneScales_; }
  // The share of the kept frames that did not keep time: over one frame of the target rate
  // (16.7 ms at 60), or, where the host paces the frames (a browser, whose intervals
  // follow the display's refresh with some jitter), over one and a half frames: a refresh
  // missed. 0 without frames.
  double lateShare() const;
  // Wall-clock moments (microseconds since the Unix epoch) just after the first and the
  // latest present, when frame times are kept: with the moments a process started and
  // ended they give "start to first frame shown" and "last frame to exit". 0: no frame yet.
  long long firstShownUnixUs() const { return firstShownUs_; }
  long long lastShownUnixUs() const { return lastShownUs_; }

 private:
  Engine& engine_;
  Backend& backend_;
  const RunReporter& reporter_;
  Limits limits_;
  std::vector<double> frameMs_;
  std::vector<float> sceneScales_;
  std::chrono::steady_clock::time_point last_;
  long long firstShownUs_ = 0;
  long long lastShownUs_ = 0;
};

}  // namespace rs
