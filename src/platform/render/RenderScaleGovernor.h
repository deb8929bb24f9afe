// Chooses the 3D scene's render scale (its share of the screen's pixels across and down)
// from measured frame times, so frames keep time on a device short of fill rate while a
// device that keeps time keeps the full picture. Pure logic: the backend feeds it each
// frame's working time (start of the frame to its present, the pacing sleep left out) and
// the real seconds the frame stood for, and draws the scene at `scale()`.
//
// Algorithm: frames are collected in windows of `windowFrames` (one second at 60 frames a
// second); a window's verdict is its `windowRank`-th slowest frame (the 90th percentile by
// default), so a lone hitch (a level load, a first upload) does not move the scale.
// - Late: the verdict is over `lateShare` of the frame budget. The scale drops at once, by
//   what brings the verdict to `targetShare` of the budget if the whole frame were pixel
//   work (cost ~ scale squared), at least one `step`. Down quickly.
// - Room: the verdict plus what the next step's pixels are estimated to cost stays under
//   `targetShare`. The estimate: as if all the frame were pixel work (which overestimates),
//   or, when the drop that led here was measured, the share of what that drop saved which
//   the rise gives back (pixels cost ~ scale squared). After `raiseAfterRoomWindows` such
//   windows in a row the scale rises by one `step`. Up slowly.
// - Hysteresis: the gap between the target and the late line, the pessimistic estimate
//   when rising, and a ceiling: when a rise is followed by a late window within
//   `ceilingWindows`, the scale goes back to where it rose from and the one that proved too
//   much is not tried again for `ceilingWindows` windows, twice as long at each further
//   failure (up to 16 times). No oscillation.
// - A drop must pay: when the window after it, or any late window at the lower scale, is
//   not `dropMustSave` faster than the one that caused the drop (by their median frames,
//   the typical frame's cost, which the pixels change; the slow tail is hitches), the
//   scale goes back (the drop before it, if any, stays on trial) and stays at or above it
//   for `ceilingWindows` windows (doubling likewise). A late window may be slower because
//   the frames grew heavier, not because the drop stopped paying: when the window after
//   such an undo is late and slower still, the drop did pay, and it is made again at once
//   and no longer judged by late windows. On a software rasteriser, where a frame's cost lies mostly outside
//   the scene's pixels and the pass that scales the picture up costs more than the smaller
//   scene saves, the governor so keeps the full picture instead of making it worse.
// - At most one change per `minSecondsBetweenChanges` (1 s), and the first
//   `warmupSeconds` of a run (shader compiles, uploads, the level build) are not judged.
// A change starts a fresh window: frames drawn at the old scale do not judge the new one.
// Scales lie on a grid of `step` between `minScale` and `maxScale` (and `maxScale` itself,
// which a pixel-ratio cap may put off the grid), so the scene targets are remade seldom. A
// renderer where only some scales pay sets a coarser grid (SetStep(0.5): half or full).
//
// `Fix(s)` turns the governor off at scale s (a command-line choice); `Fix(0)` turns it on.
// Nothing allocates: the window is a fixed array.
#pragma once

#include <array>

namespace rs {

class RenderScaleGovernor {
 public:
  static constexpr int kMaxWindow = 120;

  struct Settings {
    float minScale = 0.5f;
    float maxScale = 1.0f;
    float step = 0.05f;              // grid of scales and the size of a rise
    double budgetMs = 1000.0 / 60.0;  // one frame at the target frame rate
    double lateShare = 0.70;         // verdict above this share of the budget: late
    double targetShare = 0.60;       // where a drop aims, and what a rise must stay under
    int windowFrames = 60;           // frames judged together (at most kMaxWindow)
    int windowRank = 6;              // the verdict: this many frames from the slowest (1: the slowest)
    int raiseAfterRoomWindows = 2;   // windows with room in a row before a rise
    int ceilingWindows = 20;         // a rise proven too much is not retried for this many windows
    double dropMustSave = 0.05;      // a drop whose windows are not this share faster is undone
    double minSecondsBetweenChanges = 1.0;
    double warmupSeconds = 1.0;
  };

  RenderScaleGovernor();
  explicit RenderScaleGovernor(const Settings& inSettings);

  // Fixes the scale at inScale (clamped to 0.25..1) and stops governing; 0 or less: governs
  // again from the largest scale.
  void Fix(float inScale);
  bool fixed() const { return fixed_; }
  // The largest scale the governor may choose (a pixel-ratio cap: 2 / device ratio 3 gives
  // 0.667); clamped to minScale..1. The scale follows it down at once.
  void SetMaxScale(float inMaxScale);
  // The grid of scales from now on (0.5: only half and full size); 0 or less keeps it.
  void SetStep(float inStep);
  // Where a governed run begins (half: a renderer that knows the full size cannot keep
  // time); on the grid, at most the largest scale. A fixed scale stays as it is. From
  // there it rises only when the frames leave room by the pessimistic estimate.
  void StartAt(float inScale);

  // One frame: its working time in milliseconds and the real seconds it stood for. True
  // when the scale changed with it.
  bool AddFrame(double inWorkMs, double inSeconds);

  float scale() const { return scale_; }
  const Settings& settings() const { return settings_; }

 private:
  float Snap(float inScale) const;
  double Verdict();  // the window's verdict; sets median_ too
  void Change(float inScale);

  Settings settings_;
  float scale_ = 1.0f;
  bool fixed_ = false;
  std::array<double, kMaxWindow> window_{};
  int count_ = 0;
  double clock_ = 0.0;        // seconds since the start
  double lastChange_ = -1e9;  // clock at the last change
  int roomWindows_ = 0;
  int windowsSinceRaise_ = 1 << 20;
  float raisedFrom_ = 0.0f;   // the scale before the last rise
  float ceiling_ = 2.0f;      // scales at or above this are not tried while ceilingLeft_ > 0
  int ceilingLeft_ = 0;
  int ceilingSpan_ = 0;       // windows the next ceiling lasts
  // The drops that led to the current scale, latest last: each the scale it came from and
  // the verdict that made it; on trial until a rise.
  struct Drop {
    float from = 0.0f;
    double verdict = 0.0;
    double median = 0.0;   // the median frame of the window that made it
    double savedMs = 0.0;  // what the first window after it saved on the median (0: not yet)
    bool proven = false;   // undone, and the scale above it was slower still
  };
  static constexpr int kMaxDrops = 16;
  std::array<Drop, kMaxDrops> dropStack_{};
  int drops_ = 0;
  bool dropJudged_ = false;   // the first window after the latest drop has been judged
  double median_ = 0.0;       // the last judged window's median frame
  // A drop undone by a late window, on trial for one window at the scale above it.
  bool undoOnTrial_ = false;
  Drop undone_{};
  float undoneTo_ = 0.0f;     // the scale it had dropped to
  double undoneMedian_ = 0.0; // the median of the window that undid it
  int undoneFloorSpan_ = 0;   // the floor's span before the undo doubled it
  float floor_ = 0.0f;        // scales below this are not tried while floorLeft_ > 0
  int floorLeft_ = 0;
  int floorSpan_ = 0;         // windows the next floor lasts
};

}  // namespace rs
