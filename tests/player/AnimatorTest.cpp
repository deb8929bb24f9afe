// The animation controller: states, boolean transitions, playback speed, clip events and
// the procedural motions.
#include <gtest/gtest.h>

#include <memory>

#include "platform/time/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/scene/EntryPoints.h"

namespace rs {
namespace {

// Runs an Animator on a small two-object scene, one engine frame of 1/60 s at a time, and reads
// back its state name, its event count and the target's position. SetUp gives it two looping
// states: Idle, which is current without any Play call, and Hop, half a second long with an event
// at 0.25 s that raises the shared counter. Tests either raise "go" or call Play to reach Hop,
// then step frames so that clip time passes the event.
class AnimatorRun : public ::testing::Test {
 protected:
  std::unique_ptr<Engine> engine;
  Animator* animator = nullptr;
  GameObject* target = nullptr;
  int calls = 0;
  void SetUp() override {
    engine = std::make_unique<Engine>(Engine::Config{});
    GameObject* o = engine->scene().CreateObject("figure");
    target = engine->scene().CreateObject("part", o);
    target->transform().SetLocalPosition(Vec3(0, 1, 0));
    animator = o->AddComponent<Animator>();
    animator->motionTarget = target;
    animator->AddParameter("go");
    animator->AddState("Idle", 1.0f, true);
    Animator::State& hop = animator->AddState("Hop", 0.5f, true, Animator::Motion::Hop, 2.0f);
    hop.events.push_back({0.25f, "Figure.Top", {}});
    animator->AddTransition("Idle", "Hop", "go");
    animator->SetEventHandler("Figure.Top", [this] { ++calls; });
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine->Frame(1.0f / 60.0f);
  }
};

TEST_F(AnimatorRun, ABooleanTakesTheTransitionAtTheNextFrame) {
  Frames(2);
  EXPECT_EQ(animator->currentStateName(), "Idle");
  animator->SetBool("go", true);
  EXPECT_EQ(animator->currentStateName(), "Idle");
  Frames(1);
  EXPECT_EQ(animator->currentStateName(), "Hop");
  Frames(30);
  EXPECT_EQ(animator->currentStateName(), "Hop");  // never re-entered from itself
}

TEST_F(AnimatorRun, ClipEventsFireOncePerLoopAndNotWhileFrozen) {
  animator->Play("Hop");
  Frames(15);  // 0.25 s
  EXPECT_EQ(calls, 1);
  // 45 frames put the clip at 0.75 s, which is 0.25 s into its second loop, so the event is
  // reached again.
  Frames(30);  // one more loop of 0.5 s
  EXPECT_EQ(calls, 2);
  animator->speed = 0.0f;
  Frames(60);
  EXPECT_EQ(calls, 2);
  animator->speed = 40.0f;  // a frame spans more than one loop
  // One frame now adds 40/60 = 0.667 s, taking clip time from 0.75 s to about 1.417 s. The event
  // falls due at 1.25 s within that span and next at 1.75 s, so one call is added.
  Frames(1);
  EXPECT_EQ(calls, 3);
}

TEST_F(AnimatorRun, UnboundEventsCallEntryPoints) {
  int entered = 0;
  EntryPoints::Get().Register("Thing.Do", [&](const EntryArgs&) { ++entered; });
  // Index 1 is Hop, the second state added. No handler is set for this name, so the event has to
  // reach the registered entry point.
  animator->states[1].events.push_back({0.1f, "Thing.Do", {}});
  animator->Play("Hop");
  // Seven frames are 0.117 s, just past the event at 0.1 s and well short of a second loop.
  Frames(7);
  EXPECT_EQ(entered, 1);
}

TEST_F(AnimatorRun, MotionsMoveTheTargetFromItsRestPose) {
  animator->Play("Hop", 0.5f);
  // The start value 0.5 is a share of the clip, so this is the top of the hop: rest height 1 plus
  // hop height 2. Play poses the target at once, with no frame in between.
  EXPECT_NEAR(target->transform().localPosition().y, 3.0f, 1e-4f);
  animator->Play("Idle");  // a state without motion leaves the target alone
  target->transform().SetLocalPosition(Vec3(5, 5, 5));
  Frames(3);
  EXPECT_TRUE(NearlyEqual(target->transform().localPosition(), Vec3(5, 5, 5)));
}

TEST_F(AnimatorRun, UnknownParametersAndStatesChangeNothing) {
  animator->SetBool("nope", true);
  EXPECT_FALSE(animator->GetBool("nope"));
  animator->Play("Nowhere");
  Frames(1);
  EXPECT_EQ(animator->currentStateName(), "Idle");
}

}  // namespace
}  // namespace rs
