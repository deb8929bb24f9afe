// The scene's render-scale governor against model devices: each frame's working time is
// worked out from the scale the governor chose (a fixed part plus a part that grows with
// the scene's pixels), fed at 1/60 s a frame, and the choices are checked: where it
// settles, how fast it goes down and up, that it never changes twice within a second and
// that it does not swing back and forth. No clocks: every figure is made up.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/render/RenderScaleGovernor.h"

namespace rs {
namespace {

constexpr double kFrame = 1.0 / 60.0;

struct Change {
  double at;  // seconds since the start
  float scale;
};

// Runs inSeconds of frames whose working time inWork gives from (time, scale); returns
// every change the governor made.
std::vector<Change> Feed(RenderScaleGovernor& ioGovernor, double inSeconds,
                        const std::function<double(double, float)>& inWork, double inStart = 0.0) {
  std::vector<Change> changes;
  const int frames = static_cast<int>(std::lround(inSeconds / kFrame));
  for (int i = 0; i < frames; ++i) {
    const double t = inStart + i * kFrame;
    if (ioGovernor.AddFrame(inWork(t, ioGovernor.scale()), kFrame)) changes.push_back({t, ioGovernor.scale()});
  }
  return changes;
}

// A device: a part of the frame that does not depend on the scene's resolution and a part
// that grows with its pixels (scale squared).
std::function<double(double, float)> Device(double inFixedMs, double inPixelMs) {
  return [=](double, float inScale) { return inFixedMs + inPixelMs * static_cast<double>(inScale) * inScale; };
}

void ExpectAtMostOneChangeASecond(const std::vector<Change>& inChanges) {
  for (size_t i = 1; i < inChanges.size(); ++i) {
    EXPECT_GE(inChanges[i].at - inChanges[i - 1].at, 1.0 - 1e-9) << "changes " << i - 1 << " and " << i;
  }
}

struct SettleCase {
  const char* name;
  double fixedMs, pixelMs;  // the device
  float lowest, highest;    // where the scale must settle
  int mostChanges;          // changes over the whole run
  double quietAfter;        // seconds after which nothing changes
};

// Settles within the range, within a few seconds, and then stays. Where the last step
// down saves next to nothing it is undone and tried again only after 20 s.
TEST(RenderScaleGovernor, SettlesWhereFramesKeepTimeAndStays) {
  const SettleCase cases[] = {
      {"keeps time at full size: never lowered", 5.0, 4.0, 1.0f, 1.0f, 0, 0.0},
      {"just under the late line", 4.0, 7.5, 1.0f, 1.0f, 0, 0.0},
      {"fill-bound: down to about two thirds", 4.0, 16.0, 0.6f, 0.7f, 3, 10.0},
      {"heavily fill-bound: the floor of the range", 2.0, 60.0, 0.5f, 0.5f, 3, 10.0},
      {"too slow even with no pixels: near the floor, no rise", 13.0, 6.0, 0.5f, 0.6f, 6, 30.0},
  };
  for (const SettleCase& c : cases) {
    SCOPED_TRACE(c.name);
    RenderScaleGovernor governor;
    const std::vector<Change> changes = Feed(governor, 30.0, Device(c.fixedMs, c.pixelMs));
    EXPECT_GE(governor.scale(), c.lowest - 1e-4f);
    EXPECT_LE(governor.scale(), c.highest + 1e-4f);
    EXPECT_LE(static_cast<int>(changes.size()), c.mostChanges);
    for (const Change& ch : changes) EXPECT_LT(ch.at, c.quietAfter) << "changed at " << ch.at << " s to " << ch.scale;
    ExpectAtMostOneChangeASecond(changes);
  }
}

// Late frames bring the scale down in the first judged second by more than one step;
// frames with room bring it up one step at a time, each after two seconds of room.
TEST(RenderScaleGovernor, GoesDownQuicklyAndUpSlowly) {
  RenderScaleGovernor governor;
  bool heavy = true;
  auto work = [&](double, float inScale) { return heavy ? 2.0 + 30.0 * inScale * inScale : 3.0 + 2.0 * inScale * inScale; };
  const std::vector<Change> down = Feed(governor, 10.0, work);
  ASSERT_FALSE(down.empty());
  EXPECT_LT(down.front().at, 2.1) << "one second of warm-up, one judged";
  EXPECT_LE(down.front().scale, 0.75f) << "32 ms frames: more than one step at once";
  const float low = governor.scale();

  heavy = false;
  const std::vector<Change> up = Feed(governor, 30.0, work, 10.0);
  ASSERT_FALSE(up.empty());
  EXPECT_NEAR(governor.scale(), 1.0f, 1e-4f);
  float previous = low;
  for (const Change& ch : up) {
    EXPECT_NEAR(ch.scale - previous, governor.settings().step, 1e-4f) << "a rise is one step, at " << ch.at;
    previous = ch.scale;
  }
  for (size_t i = 1; i < up.size(); ++i) EXPECT_GE(up[i].at - up[i - 1].at, 2.0 - 1e-9);
  ExpectAtMostOneChangeASecond(up);
}

// Hitches (a level load, a first upload, the start-up) in frames that otherwise keep time
// do not lower the picture.
TEST(RenderScaleGovernor, LoneSlowFramesAndTheStartDoNotMoveIt) {
  RenderScaleGovernor governor;
  auto work = [](double inT, float) {
    if (inT < 1.0) return 80.0;  // compiles and uploads of the first second
    const int frame = static_cast<int>(std::lround(inT / kFrame));
    return frame % 97 == 0 || frame % 97 == 1 ? 60.0 : 8.0;  // two slow frames every 1.6 s
  };
  EXPECT_TRUE(Feed(governor, 20.0, work).empty());
  EXPECT_EQ(governor.scale(), 1.0f);
}

// A device whose cost jumps past a scale (a cache or tile budget overflowing), which the
// estimate of a rise cannot see: the governor tries the higher scale, finds it late, and
// then keeps under it for a while instead of swinging every couple of seconds.
TEST(RenderScaleGovernor, DoesNotSwingAroundACliff) {
  RenderScaleGovernor governor;
  auto work = [](double, float inScale) { return inScale > 0.8f + 1e-4f ? 15.0 : 5.0; };
  const std::vector<Change> changes = Feed(governor, 60.0, work);
  int lateVisits = 0;
  for (const Change& ch : changes) lateVisits += ch.scale > 0.8f + 1e-4f ? 1 : 0;
  EXPECT_LE(lateVisits, 2) << changes.size() << " changes in a minute";
  EXPECT_LE(changes.size(), 6u);
  EXPECT_LE(governor.scale(), 1.0f);
  ExpectAtMostOneChangeASecond(changes);
}

// Where the scaled picture costs more than the full one (a software rasteriser: the pass
// that stretches the smaller scene over the screen costs more than its pixels save), a
// drop is undone at once and retried ever more seldom: the full picture nearly all the
// time, never stuck at the bottom.
TEST(RenderScaleGovernor, UndoesADropThatDoesNotPay) {
  RenderScaleGovernor governor;
  auto work = [](double, float inScale) { return 13.0 + 3.0 * inScale * inScale + (inScale < 1.0f ? 4.0 : 0.0); };
  double sum = 0.0;
  int frames = 0, drops = 0;
  float previous = governor.scale();
  for (int i = 0; i < 120 * 60; ++i) {
    governor.AddFrame(work(i * kFrame, governor.scale()), kFrame);
    drops += governor.scale() < previous - 1e-4f ? 1 : 0;
    previous = governor.scale();
    sum += governor.scale();
    ++frames;
  }
  EXPECT_GE(sum / frames, 0.97) << drops << " drops in two minutes";
  EXPECT_LE(drops, 4);
  EXPECT_EQ(governor.scale(), 1.0f);
}

// Drops that looked as if they paid (the load eased just then) are still undone, one after
// the other, once the frames at the lower scales turn out slower than they were above them.
TEST(RenderScaleGovernor, UndoesADropThatStopsPaying) {
  RenderScaleGovernor governor;
  auto work = [](double inT, float inScale) {
    const double load = inT >= 2.0 && inT < 3.2 ? 0.6 : 1.0;  // a lull in the second judged second
    return load * (13.0 + 3.0 * inScale * inScale) + (inScale < 1.0f ? 4.0 : 0.0);
  };
  const std::vector<Change> changes = Feed(governor, 8.0, work);
  ASSERT_EQ(changes.size(), 4u);
  EXPECT_LT(changes[1].scale, changes[0].scale) << "two drops in the lull";
  EXPECT_EQ(changes[2].scale, changes[0].scale) << "the second undone";
  EXPECT_EQ(changes[3].scale, 1.0f) << "then the first";
  EXPECT_EQ(governor.scale(), 1.0f);
  ExpectAtMostOneChangeASecond(changes);
}

// A renderer where only the half-size scene pays (a software rasteriser) sets a grid of
// half and full. The governor then jumps straight to half, and back to full once the
// frames have room: the rise is estimated from what the drop measurably saved, not as if
// the whole frame were pixels (four times the frame for twice the size, which never fits).
TEST(RenderScaleGovernor, OnAHalfOrFullGridDropsToHalfAndComesBack) {
  RenderScaleGovernor governor;
  governor.SetStep(0.5f);
  bool heavy = true;  // heavier frames outside the scene's pixels (vertices, the 2D list)
  auto work = [&](double, float inScale) { return (heavy ? 12.0 : 3.0) + 6.0 * inScale * inScale; };
  std::vector<Change> changes = Feed(governor, 10.0, work);
  ASSERT_FALSE(changes.empty());
  EXPECT_LT(changes.front().at, 2.1);
  EXPECT_EQ(changes.front().scale, 0.5f) << "18 ms frames: straight to half";
  EXPECT_EQ(governor.scale(), 0.5f) << "13.5 ms: the drop paid and stays";
  heavy = false;
  const std::vector<Change> up = Feed(governor, 20.0, work, 10.0);
  changes.insert(changes.end(), up.begin(), up.end());
  for (const Change& ch : changes) EXPECT_TRUE(ch.scale == 0.5f || ch.scale == 1.0f) << ch.scale << " at " << ch.at;
  EXPECT_EQ(governor.scale(), 1.0f) << "4.5 ms at half, 9 ms at full: room for the full picture";
  EXPECT_EQ(up.size(), 1u);
  ExpectAtMostOneChangeASecond(changes);
}

// A late window at the lower scale may be late because the frames grew heavier (the level's
// end, a panel over the scene), not because the drop stopped paying. The governor goes back
// up to find out, sees the frames slower still there, and drops again after one window
// instead of staying at the dearer scale for the floor's twenty.
TEST(RenderScaleGovernor, KeepsADropThatPaysWhenTheFramesGrowHeavier) {
  RenderScaleGovernor governor;
  governor.SetStep(0.5f);
  auto work = [](double inT, float inScale) { return (inT < 8.0 ? 8.0 : 20.0) + 12.0 * inScale * inScale; };
  const std::vector<Change> changes = Feed(governor, 30.0, work);
  ASSERT_GE(changes.size(), 1u);
  EXPECT_EQ(changes.front().scale, 0.5f);
  EXPECT_EQ(governor.scale(), 0.5f);
  double atFull = 0.0;  // seconds spent at full size after the frames grew heavier
  for (size_t i = 0; i < changes.size(); ++i) {
    const double end = i + 1 < changes.size() ? changes[i + 1].at : 30.0;
    if (changes[i].scale == 1.0f && changes[i].at >= 8.0) atFull += end - changes[i].at;
  }
  EXPECT_LE(atFull, 1.1) << changes.size() << " changes";
  EXPECT_LE(changes.size(), 3u) << "one try of the full size, no swinging";
  ExpectAtMostOneChangeASecond(changes);
}

// Hitches that come whatever the scale (a tenth of the frames at 40 ms) set the verdict,
// but whether a drop paid is told by the typical frame: 20 ms at full size, 11 at half.
TEST(RenderScaleGovernor, ADropIsJudgedByTheTypicalFrameNotTheHitches) {
  RenderScaleGovernor governor;
  governor.SetStep(0.5f);
  auto work = [](double inT, float inScale) {
    const int frame = static_cast<int>(std::lround(inT / kFrame));
    return frame % 10 == 0 ? 40.0 : 8.0 + 12.0 * inScale * inScale;
  };
  const std::vector<Change> changes = Feed(governor, 20.0, work);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(governor.scale(), 0.5f);
}

// A run that begins at half (a software rasteriser on a large screen) stays there while
// four times its frame would not fit, rises where even that fits, and a fixed scale is
// not moved by it.
TEST(RenderScaleGovernor, BeginsWhereItIsToldAndRisesOnlyWithRoom) {
  const struct {
    const char* name;
    double fixedMs, pixelMs;
    float expected;
  } cases[] = {
      {"8 ms at half, 14 at full: stays at half", 6.0, 8.0, 0.5f},
      {"1.5 ms at half: rises", 1.0, 2.0, 1.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RenderScaleGovernor governor;
    governor.SetStep(0.5f);
    governor.StartAt(0.5f);
    EXPECT_EQ(governor.scale(), 0.5f);
    Feed(governor, 20.0, Device(c.fixedMs, c.pixelMs));
    EXPECT_EQ(governor.scale(), c.expected);
  }
  RenderScaleGovernor fixed;
  fixed.Fix(1.0f);
  fixed.StartAt(0.5f);
  EXPECT_EQ(fixed.scale(), 1.0f);
}

// A fixed scale is kept whatever the frames say; Fix(0) governs again from the top.
TEST(RenderScaleGovernor, AFixedScaleIsKept) {
  const struct {
    float fix;
    float expected;
  } cases[] = {{1.0f, 1.0f}, {0.75f, 0.75f}, {0.1f, 0.25f}, {3.0f, 1.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fix);
    RenderScaleGovernor governor;
    governor.Fix(c.fix);
    EXPECT_TRUE(governor.fixed());
    EXPECT_TRUE(Feed(governor, 10.0, Device(2.0, 60.0)).empty());
    EXPECT_EQ(governor.scale(), c.expected);
  }
  RenderScaleGovernor governor;
  governor.Fix(0.5f);
  governor.Fix(0.0f);
  EXPECT_FALSE(governor.fixed());
  EXPECT_EQ(governor.scale(), 1.0f);
  EXPECT_FALSE(Feed(governor, 5.0, Device(2.0, 60.0)).empty());
}

// A pixel-ratio cap (2 of a 3x screen) is the top of the range: the scale starts there,
// drops on the grid below it and never rises past it.
TEST(RenderScaleGovernor, APixelRatioCapIsTheTop) {
  RenderScaleGovernor governor;
  governor.SetMaxScale(2.0f / 3.0f);
  EXPECT_NEAR(governor.scale(), 2.0f / 3.0f, 1e-6f);
  bool heavy = true;
  auto work = [&](double, float inScale) { return heavy ? 3.0 + 25.0 * inScale * inScale : 4.0; };
  const std::vector<Change> down = Feed(governor, 10.0, work);
  ASSERT_FALSE(down.empty());
  for (const Change& ch : down) {
    const float k = ch.scale / governor.settings().step;
    EXPECT_NEAR(k, std::round(k), 1e-3f) << ch.scale << " is off the grid";
  }
  heavy = false;
  Feed(governor, 30.0, work, 10.0);
  EXPECT_NEAR(governor.scale(), 2.0f / 3.0f, 1e-6f) << "back at the cap, not above it";
  // The cap lifted (the page moved to a 1x screen): a scale below it is raised by the
  // governor in its own time, not at once.
  governor.SetMaxScale(1.0f);
  EXPECT_NEAR(governor.scale(), 2.0f / 3.0f, 1e-6f);
  Feed(governor, 30.0, work, 40.0);
  EXPECT_NEAR(governor.scale(), 1.0f, 1e-4f);
}

}  // namespace
}  // namespace rs
