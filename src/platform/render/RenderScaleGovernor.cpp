#include "platform/render/RenderScaleGovernor.h"

#include <algorithm>
#include <cmath>

namespace rs {

namespace {
// Scales closer than this are the same grid point (float steps of 0.05 do not add up exactly).
constexpr float kSame = 1e-4f;
}  // namespace

RenderScaleGovernor::RenderScaleGovernor() : RenderScaleGovernor(Settings{}) {}

RenderScaleGovernor::RenderScaleGovernor(const Settings& inSettings) : settings_(inSettings) {
  settings_.windowFrames = std::clamp(settings_.windowFrames, 1, kMaxWindow);
  settings_.windowRank = std::clamp(settings_.windowRank, 1, settings_.windowFrames);
  settings_.maxScale = std::clamp(settings_.maxScale, 0.25f, 1.0f);
  settings_.minScale = std::clamp(settings_.minScale, 0.25f, settings_.maxScale);
  if (!(settings_.step > 0.0f)) settings_.step = 0.05f;
  scale_ = settings_.maxScale;
  ceilingSpan_ = settings_.ceilingWindows;
  floorSpan_ = settings_.ceilingWindows;
}

void RenderScaleGovernor::Fix(float inScale) {
  count_ = 0;
  roomWindows_ = 0;
  drops_ = 0;
  undoOnTrial_ = false;
  if (inScale > 0.0f) {
    fixed_ = true;
    scale_ = std::clamp(inScale, 0.25f, 1.0f);
  } else {
    fixed_ = false;
    scale_ = settings_.maxScale;
  }
}

void RenderScaleGovernor::SetMaxScale(float inMaxScale) {
  settings_.maxScale = std::clamp(inMaxScale, settings_.minScale, 1.0f);
  if (!fixed_ && scale_ > settings_.maxScale) scale_ = settings_.maxScale;
}

void RenderScaleGovernor::SetStep(float inStep) {
  if (inStep > 0.0f) settings_.step = std::min(inStep, 1.0f);
}

void RenderScaleGovernor::StartAt(float inScale) {
  if (fixed_) return;
  scale_ = inScale >= settings_.maxScale ? settings_.maxScale : Snap(inScale);
}

float RenderScaleGovernor::Snap(float inScale) const {
  // Down to the grid point at or below inScale, within the range.
  const float k = std::floor(inScale / settings_.step + kSame);
  return std::clamp(k * settings_.step, settings_.minScale, settings_.maxScale);
}

double RenderScaleGovernor::Verdict() {
  std::array<double, kMaxWindow> sorted = window_;
  const int at = count_ - settings_.windowRank;
  std::nth_element(sorted.begin(), sorted.begin() + at, sorted.begin() + count_);
  const double verdict = sorted[static_cast<size_t>(at)];
  const int mid = count_ / 2;
  std::nth_element(sorted.begin(), sorted.begin() + mid, sorted.begin() + count_);
  median_ = sorted[static_cast<size_t>(mid)];
  return verdict;
}

void RenderScaleGovernor::Change(float inScale) {
  scale_ = inScale;
  lastChange_ = clock_;
}

bool RenderScaleGovernor::AddFrame(double inWorkMs, double inSeconds) {
  clock_ += std::max(0.0, inSeconds);
  if (fixed_ || clock_ < settings_.warmupSeconds) return false;
  window_[static_cast<size_t>(count_++)] = inWorkMs;
  if (count_ < settings_.windowFrames) return false;
  const double verdict = Verdict();
  count_ = 0;
  if (ceilingLeft_ > 0) --ceilingLeft_;
  ++windowsSinceRaise_;
  const Settings& s = settings_;
  // (A millisecond's slack: sixty 1/60 s frames add up to a hair under one second.)
  const bool mayChange = clock_ - lastChange_ >= s.minSecondsBetweenChanges - 1e-3;
  const double target = s.targetShare * s.budgetMs;

  if (floorLeft_ > 0) --floorLeft_;
  const bool late = verdict > s.lateShare * s.budgetMs;

  // The window after a drop was undone by a late one: slower still (and late) at the scale
  // above, the frames had grown heavier and the drop paid. It is made again, proven.
  if (undoOnTrial_ && mayChange) {
    undoOnTrial_ = false;
    if (late && undoneMedian_ < median_ * (1.0 - settings_.dropMustSave) && drops_ < kMaxDrops) {
      undone_.proven = true;
      dropStack_[static_cast<size_t>(drops_++)] = undone_;
      dropJudged_ = true;
      floorLeft_ = 0;
      floorSpan_ = undoneFloorSpan_;
      roomWindows_ = 0;
      Change(undoneTo_);
      return true;
    }
  }

  // The first window after a drop tells whether it paid, and every late one after it
  // whether it still does: where the frame's cost is not in the scene's pixels (or the
  // scaling pass costs what they save) the scale goes back, and does not go below that
  // scale for a while, twice as long at each further try.
  if (drops_ > 0 && mayChange) {
    Drop& last = dropStack_[static_cast<size_t>(drops_ - 1)];
    const bool first = !dropJudged_;
    const bool judge = first || (late && !last.proven);
    dropJudged_ = true;
    if (judge && median_ > last.median * (1.0 - s.dropMustSave)) {
      const float from = last.from;
      // Undone by a later late window: on trial for the next window (see above).
      undoOnTrial_ = !first;
      undone_ = last;
      undoneTo_ = scale_;
      undoneMedian_ = median_;
      undoneFloorSpan_ = floorSpan_;
      --drops_;  // the drop before it, if any, stays on trial
      floor_ = from;
      floorLeft_ = floorSpan_;
      floorSpan_ = std::min(floorSpan_ * 2, 16 * s.ceilingWindows);
      roomWindows_ = 0;
      Change(from);
      return true;
    }
    if (first) last.savedMs = last.median - median_;
  }

  if (late) {
    roomWindows_ = 0;
    const float lowest = floorLeft_ > 0 ? std::max(s.minScale, floor_) : s.minScale;
    if (!mayChange || scale_ <= lowest + kSame) return false;
    const float aim = scale_ * static_cast<float>(std::sqrt(target / verdict));
    float next = std::min(Snap(aim), Snap(scale_ - s.step + kSame));
    // The rise just made was too much: back to the scale it came from, which kept time, and
    // stay below this one for a while, twice as long each time it proves too much.
    if (windowsSinceRaise_ <= s.ceilingWindows && raisedFrom_ > 0.0f) {
      next = raisedFrom_;
      ceiling_ = scale_;
      ceilingLeft_ = ceilingSpan_;
      ceilingSpan_ = std::min(ceilingSpan_ * 2, 16 * s.ceilingWindows);
    }
    raisedFrom_ = 0.0f;
    if (drops_ == kMaxDrops) {  // the oldest drop has long proved itself
      std::copy(dropStack_.begin() + 1, dropStack_.end(), dropStack_.begin());
      --drops_;
    }
    dropStack_[static_cast<size_t>(drops_++)] = {scale_, verdict, median_, 0.0, false};
    dropJudged_ = false;
    Change(std::max(lowest, next));
    return true;
  }

  if (scale_ >= s.maxScale - kSame) {
    roomWindows_ = 0;
    return false;
  }
  const float up = std::min(s.maxScale, Snap(scale_ + kSame) + s.step);
  const double now = static_cast<double>(scale_), next = static_cast<double>(up);
  double estimate = verdict * (next * next) / (now * now);
  if (drops_ > 0) {
    // The drop that led here measured what the pixels between its scale and this one cost.
    const Drop& last = dropStack_[static_cast<size_t>(drops_ - 1)];
    const double from = static_cast<double>(last.from);
    if (last.savedMs > 0.0 && from > now + kSame) {
      estimate = std::min(estimate, verdict + last.savedMs * (next * next - now * now) / (from * from - now * now));
    }
  }
  if (estimate >= target) {
    roomWindows_ = 0;
    return false;
  }
  if (++roomWindows_ < s.raiseAfterRoomWindows || !mayChange) return false;
  if (ceilingLeft_ > 0 && up >= ceiling_ - kSame) return false;
  roomWindows_ = 0;
  windowsSinceRaise_ = 0;
  raisedFrom_ = scale_;
  drops_ = 0;  // room to rise: the drops that led here are history
  Change(up);
  return true;
}

}  // namespace rs
