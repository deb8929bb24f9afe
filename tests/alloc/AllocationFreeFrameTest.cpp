// Frames of steady play allocate nothing.
//
// The autopilot plays the longest of the ordinary levels once, so every pool and scratch
// buffer of the game has grown to what a level asks; the level is then loaded again and,
// from two seconds after the start tap, 600 frames of play (steering, pickups, gates,
// obstacles, coins, the stack's sway, sounds and haptics) are counted. Any allocation fails
// the test with the call stacks of the first ones.
#include <gtest/gtest.h>

#include <string>

#include "alloc/AllocationCounter.h"
#include "platform/storage/PreferenceStore.h"
#include "soak/RunnerSession.h"

namespace rs::test {
namespace {

constexpr int kLevelIndex = 9;  // "Level 10", the longest ordinary level
constexpr int kWarmFrames = 120;
constexpr int kCountedFrames = 600;
constexpr int kLevelFrameLimit = 6000;

TEST(AllocationFreeFrames, SixHundredFramesOfAWarmedUpLevelAllocateNothing) {
  RunnerSession session(RunnerSession::Options{7, true, kLevelIndex});
  ASSERT_TRUE(session.built());

  // First play: to the end of the level.
  ASSERT_TRUE(session.RunUntil([] { return RunnerSession::GameState() == 1; }, kLevelFrameLimit));
  ASSERT_TRUE(session.RunUntil([] { return RunnerSession::GameState() >= 2; }, kLevelFrameLimit));
  // The same level again: back to its saved index before the next load.
  PreferenceStore::Get().SetInt("level", kLevelIndex);
  ASSERT_TRUE(session.RunUntil([] { return RunnerSession::GameState() == 0; }, kLevelFrameLimit));
  ASSERT_TRUE(session.RunUntil([] { return RunnerSession::GameState() == 1; }, kLevelFrameLimit));
  for (int i = 0; i < kWarmFrames; ++i) session.Frame();
  ASSERT_EQ(RunnerSession::GameState(), 1);

  AllocationCounter::Begin();
  for (int i = 0; i < kCountedFrames; ++i) session.Frame();
  const size_t allocations = AllocationCounter::End();
  ASSERT_EQ(RunnerSession::GameState(), 1) << "the counted frames must lie within the level's play";
  EXPECT_EQ(allocations, 0u) << "allocations in " << kCountedFrames << " frames; the first ones:\n"
                             << AllocationCounter::Report();
  std::printf("[ alloc    ] %zu allocations in %d frames of play\n", allocations, kCountedFrames);
}

}  // namespace
}  // namespace rs::test
