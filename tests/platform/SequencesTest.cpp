// Timed sequences: waits in game and real time, hosting, and the pool.
#include <gtest/gtest.h>

#include "platform/scene/Scene.h"
#include "platform/time/Sequences.h"
#include "platform/time/Time.h"

namespace rs {
namespace {

// Runs coroutines hosted by a scene component and steps them through hand-made frames.
// StartSequence runs a body at once up to its first wait; Frame then feeds scaled and unscaled
// time to the Sequences object, which resumes bodies whose wait is over. The host's stage records
// how far a body got, so a stage that stays put shows a sequence still waiting or ended early.
// Time's scale is shared between tests, so a test that changes it sets it back to 1.
class Host : public Component {
 public:
  int stage = 0;
  Sequence WaitThenMark(float inSeconds, bool inReal) {
    stage = 1;
    if (inReal) {
      co_await WaitRealtime(inSeconds);
    } else {
      co_await Wait(inSeconds);
    }
    stage = 2;
  }
  Sequence DeactivateSelf() {
    gameObject()->SetActive(false);
    stage = 1;  // runs on to the next wait
    co_await NextFrame();
    // Reached only if the sequence wrongly survived its host's deactivation; 99 makes that plain.
    stage = 99;
  }
  Sequence StartsAnother(int inDepth) {
    ++stage;
    if (inDepth > 0) StartSequence(this, StartsAnother(inDepth - 1));
    // Without a co_await in the body, this co_return is what makes the function a coroutine.
    co_return;
  }
};

struct SequencesFixture : ::testing::Test {
  Scene scene;
  // Declared after scene because it takes its address; members are destroyed in reverse, so seq
  // goes first.
  Sequences seq{&scene};
  Host* host = scene.CreateObject("host")->AddComponent<Host>();
  int frames = 0;
  // One frame of the engine's order: sequences after updates. A sequence started before
  // the first Frame() call was started in that frame, so it first counts time in the next.
  void Frame(float dt = 1.0f / 60.0f) {
    Time::BeginFrame(dt);
    seq.Step(Time::deltaTime(), Time::unscaledDeltaTime());
    Time::EndFrame();
    ++frames;
  }
};

TEST_F(SequencesFixture, RunsAtOnceThenResumesAfterExactlyThirtyFramesForHalfASecond) {
  StartSequence(host, host->WaitThenMark(0.5f, false));
  EXPECT_EQ(host->stage, 1);
  Frame();  // the frame it started in
  // At 1/60 s a frame, 0.5 s takes 30 counted frames: these 29 reach about 0.483 s, and the next
  // one ends the wait.
  for (int i = 0; i < 29; ++i) Frame();
  EXPECT_EQ(host->stage, 1);
  Frame();
  EXPECT_EQ(host->stage, 2);
  EXPECT_EQ(seq.RunningCount(), 0u);
}

TEST_F(SequencesFixture, RealtimeWaitIgnoresTimeScale) {
  Time::SetTimeScale(0.0f);
  StartSequence(host, host->WaitThenMark(0.25f, true));
  // One starting frame plus 15 counted ones: 15/60 = 0.25 s of real time, while game time stands
  // still.
  for (int i = 0; i < 16; ++i) Frame();
  EXPECT_EQ(host->stage, 2);
  Time::SetTimeScale(1.0f);
}

TEST_F(SequencesFixture, GameTimeWaitStretchesWithTimeScale) {
  Time::SetTimeScale(0.5f);
  StartSequence(host, host->WaitThenMark(0.25f, false));
  // At half speed a frame counts 1/120 s, so the 15 counted here give 0.125 s; the 15 below
  // complete 0.25 s.
  for (int i = 0; i < 16; ++i) Frame();
  EXPECT_EQ(host->stage, 1);
  for (int i = 0; i < 15; ++i) Frame();
  EXPECT_EQ(host->stage, 2);
  Time::SetTimeScale(1.0f);
}

TEST_F(SequencesFixture, DeactivatingHostEndsItsSequences) {
  StartSequence(host, host->WaitThenMark(0.1f, false));
  host->gameObject()->SetActive(false);
  for (int i = 0; i < 20; ++i) Frame();
  EXPECT_EQ(host->stage, 1);
  EXPECT_EQ(seq.RunningCount(), 0u);
}

TEST_F(SequencesFixture, SequenceThatDeactivatesItsHostEndsAtItsNextWait) {
  StartSequence(host, host->DeactivateSelf());
  EXPECT_EQ(host->stage, 1);
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_EQ(host->stage, 1);
  EXPECT_EQ(seq.RunningCount(), 0u);
}

TEST_F(SequencesFixture, DestroyingHostEndsItsSequences) {
  StartSequence(host, host->WaitThenMark(0.1f, false));
  scene.Destroy(host->gameObject());
  scene.FlushDestroyed();
  // The host is gone after the flush, so its stage can't be read; the running count stands in for
  // it.
  EXPECT_EQ(seq.RunningCount(), 0u);
  for (int i = 0; i < 20; ++i) Frame();  // nothing resumes into freed memory
}

TEST_F(SequencesFixture, StartOnInactiveHostDoesNothing) {
  host->gameObject()->SetActive(false);
  // The coroutine object is created before StartSequence can refuse it. Stage 0 shows that
  // creating it runs none of the body.
  EXPECT_FALSE(StartSequence(host, host->WaitThenMark(0.1f, false)));
  EXPECT_EQ(host->stage, 0);
}

TEST_F(SequencesFixture, NestedStartsRunWithinTheSameCall) {
  StartSequence(host, host->StartsAnother(4));
  EXPECT_EQ(host->stage, 5);
}

TEST_F(SequencesFixture, StopEndsOneSequenceAndStaleIdsAreHarmless) {
  SequenceId a = StartSequence(host, host->WaitThenMark(0.1f, false));
  EXPECT_TRUE(seq.IsRunning(a));
  seq.Stop(a);
  EXPECT_FALSE(seq.IsRunning(a));
  seq.Stop(a);
  SequenceId b = StartSequence(host, host->WaitThenMark(0.1f, false));
  EXPECT_EQ(a.slot, b.slot) << "slots are reused";
  // Sequence b now runs in a's old slot, so an id has to be matched on more than its slot.
  EXPECT_FALSE(seq.IsRunning(a));
  EXPECT_TRUE(seq.IsRunning(b));
}

TEST_F(SequencesFixture, FramesAreRecycledByThePool) {
  StartSequence(host, host->WaitThenMark(0.0f, false));
  Frame();
  // The first Frame is the starting one; the second ends the zero wait, and the finished
  // coroutine's memory goes to the pool.
  Frame();
  const size_t pooled = FramePool::pooledBytes();
  EXPECT_GT(pooled, 0u);
  StartSequence(host, host->WaitThenMark(0.0f, false));
  EXPECT_LT(FramePool::pooledBytes(), pooled) << "the second start took its frame from the pool";
}

}  // namespace
}  // namespace rs
