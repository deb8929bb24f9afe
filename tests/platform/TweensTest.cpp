// Tween facility: easing curves, loops, callbacks, kills, targets that die, rotations and
// jumps, all stepped with fixed frames on a small scene.
#include "platform/time/Tweens.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/time/Ease.h"
#include "platform/scene/Scene.h"

namespace rs {
namespace {

// Not exactly representable as a float, so sums of frames can fall just short of a round duration.
// Tests that need a tween to end run a spare frame or more, such as 13 frames for 0.2 s.
constexpr float kFrame = 1.0f / 60.0f;

// ---- easing curves --------------------------------------------------------------------

TEST(TweensEase, EveryCurveStartsAtZeroEndsAtOneAndClampsOutside) {
  for (int i = 0; i < kEaseCount; ++i) {
    const Ease e = static_cast<Ease>(i);
    SCOPED_TRACE(EaseName(e));
    EXPECT_EQ(Evaluate(e, 0.0f), 0.0f);
    EXPECT_EQ(Evaluate(e, 1.0f), 1.0f);
    EXPECT_EQ(Evaluate(e, -0.5f), 0.0f);
    EXPECT_EQ(Evaluate(e, 7.0f), 1.0f);
    // NaN fails every ordered comparison, so a plain clamp could let it through and write it into
    // a transform. The curves have to map it to the start value instead.
    EXPECT_EQ(Evaluate(e, std::nanf("")), 0.0f);
  }
}

// Each in/out pair mirrors around the middle, which gives the expected numbers: InQuad at 0.5 is
// 0.25 and OutQuad is 1 - 0.25 = 0.75. The Back rows work out to about -0.0877 and 1.0877.
TEST(TweensEase, KnownValuesOfEachCurve) {
  struct Case {
    Ease ease;
    float t;
    float expected;
  };
  const float s = 1.70158f;
  const Case cases[] = {
      {Ease::Linear, 0.3f, 0.3f},
      {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InQuad, 0.5f, 0.25f},
      {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InOutQuad, 0.75f, 0.875f},
      {Ease::InCubic, 0.5f, 0.125f},
      {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::InOutCubic, 0.25f, 0.0625f},
      {Ease::InOutCubic, 0.75f, 0.9375f},
      {Ease::InBack, 0.5f, 0.125f * (s + 1) - 0.25f * s},
      {Ease::OutBack, 0.5f, 1.0f - 0.125f * (s + 1) + 0.25f * s},
      {Ease::InOutBack, 0.5f, 0.5f},
      {Ease::InSine, 0.5f, 1.0f - std::cos(0.25f * 3.14159265f)},
      {Ease::OutSine, 0.5f, std::sin(0.25f * 3.14159265f)},
      {Ease::InOutSine, 0.5f, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << EaseName(c.ease) << " at " << c.t);
    EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5f);
  }
}

// Callers may rely on a non-Back curve never leaving 0..1 or running backwards. The Back curves
// are held to a band instead: more than 0.05 outside the range on at least one side, but less than
// 0.2 on either.
TEST(TweensEase, BackCurvesOvershootOthersStayInsideAndRise) {
  for (int i = 0; i < kEaseCount; ++i) {
    const Ease e = static_cast<Ease>(i);
    SCOPED_TRACE(EaseName(e));
    const bool back = e == Ease::InBack || e == Ease::OutBack || e == Ease::InOutBack;
    float lo = 0, hi = 0, prev = 0;
    bool rises = true;
    for (int k = 0; k <= 1000; ++k) {
      const float v = Evaluate(e, static_cast<float>(k) / 1000.0f);
      lo = std::min(lo, v);
      hi = std::max(hi, v);
      // The small allowance accepts float rounding between neighbouring samples, which are only
      // 0.001 apart in t.
      if (v < prev - 1e-6f) rises = false;
      prev = v;
    }
    if (back) {
      EXPECT_TRUE(lo < -0.05f || hi > 1.05f) << "no overshoot: " << lo << ".." << hi;
      EXPECT_GT(lo, -0.2f);
      EXPECT_LT(hi, 1.2f);
    } else {
      EXPECT_GE(lo, 0.0f);
      EXPECT_LE(hi, 1.0f);
      EXPECT_TRUE(rises);
    }
  }
  // The direction of each back curve's overshoot.
  EXPECT_LT(Evaluate(Ease::InBack, 0.2f), 0.0f);
  EXPECT_GT(Evaluate(Ease::OutBack, 0.8f), 1.0f);
}

// The loop proves that every enum value has a name and that no two share one, since a duplicate
// would parse back to only one of them. Parsing is case-sensitive and yields no value for an
// unknown name.
TEST(TweensEase, NamesRoundTrip) {
  for (int i = 0; i < kEaseCount; ++i) {
    const Ease e = static_cast<Ease>(i);
    EXPECT_EQ(ParseEase(EaseName(e)), e);
  }
  EXPECT_FALSE(ParseEase("outquad").has_value());
  EXPECT_FALSE(ParseEase("").has_value());
  EXPECT_EQ(ParseLoopType("Yoyo"), LoopType::Yoyo);
  EXPECT_EQ(ParseRotateMode("FastBeyond360"), RotateMode::FastBeyond360);
  EXPECT_STREQ(RotateModeName(RotateMode::LocalAxisAdd), "LocalAxisAdd");
  EXPECT_FALSE(ParseLoopType("PingPong").has_value());
}

// ---- the facility on a small scene -------------------------------------------------------

// A component with a float property, as an image's fill amount.
class Fill : public Component {
 public:
  float amount = 0;
};
// The cast is unchecked, so this setter may only be paired with a Fill target.
void ApplyFill(Component& ioC, float inV) { static_cast<Fill&>(ioC).amount = inV; }

class TweensTest : public ::testing::Test {
 protected:
  void Frames(int inCount, float inDt = kFrame) {
    // Step takes game time first and real time second. Passing the same value for both means an
    // unscaled clock, so SetUpdate makes no difference in tests that use this helper.
    for (int i = 0; i < inCount; ++i) tw.Step(inDt, inDt);
  }
  float LocalX() const { return box->transform().localPosition().x; }

  // Declaration order matters here: box and other are created from scene in their initialisers,
  // and members are destroyed in reverse, so the facility goes away before the scene that holds
  // its targets.
  Scene scene;
  Tweens tw;
  GameObject* box = scene.CreateObject("box");
  GameObject* other = scene.CreateObject("other");
};

TEST_F(TweensTest, GetIsTheOneLiveFacilityAndASecondIsASetUpError) {
  EXPECT_EQ(&Tweens::Get(), &tw);
  // Where assertions are on, the statement dies in a child process. In a build with NDEBUG it
  // simply runs here, so the check after it also shows that creating and destroying a second
  // facility leaves the first one registered.
  EXPECT_DEBUG_DEATH({ Tweens second; }, "second live instance");
  EXPECT_EQ(&Tweens::Get(), &tw) << "the first facility stays";
}

TEST_F(TweensTest, MoveLocalPlaysWithDefaultEaseAndLandsExactly) {
  Tween t = tw.MoveLocal(box, Vec3(0.3f, 0.7f, -1.1f), 1.0f);
  EXPECT_TRUE(t.IsActive());
  tw.Step(0.5f, 0.5f);
  // Out-quad: three quarters of the way at half time.
  EXPECT_NEAR(box->transform().localPosition().y, 0.75f * 0.7f, 1e-6f);
  tw.Step(0.5f, 0.5f);
  // The comparison is exact on purpose: the last step has to give the end value itself, without
  // the rounding error of a blend between start and end.
  EXPECT_EQ(box->transform().localPosition(), Vec3(0.3f, 0.7f, -1.1f));
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(tw.ActiveCount(), 0u);
  EXPECT_FALSE(tw.IsTweening(box));
}

TEST_F(TweensTest, WorldMoveUnderAScaledParentWritesTheMatchingLocalPosition) {
  GameObject* parent = scene.CreateObject("parent");
  parent->transform().SetLocalPosition(Vec3(10, 0, 0));
  parent->transform().SetLocalScale(Vec3(2.0f));
  box->transform().SetParent(&parent->transform(), false);
  // World x = 10 + 2 * local x, so reaching 12 needs a local x of 1. Writing the world value
  // straight into the local position would put the box at 34.
  tw.Move(box, Vec3(12, 0, 0), 0.1f);
  Frames(10);
  EXPECT_TRUE(NearlyEqual(box->transform().localPosition(), Vec3(1, 0, 0)));
  EXPECT_TRUE(NearlyEqual(box->transform().position(), Vec3(12, 0, 0)));
}

TEST_F(TweensTest, ZeroDurationFinishesOnTheNextStep) {
  int completes = 0;
  tw.ScaleTo(box, Vec3(3.0f), 0.0f).OnComplete([&] { ++completes; });
  // Creating a tween must not touch its target or fire anything, even when there is no time to
  // wait. All effects come from Step.
  EXPECT_EQ(box->transform().localScale(), Vec3(1.0f));
  EXPECT_EQ(completes, 0);
  tw.Step(kFrame, kFrame);
  EXPECT_EQ(box->transform().localScale(), Vec3(3.0f));
  EXPECT_EQ(completes, 1);
  Frames(3);
  EXPECT_EQ(completes, 1);
}

TEST_F(TweensTest, DelayWaitsThenReadsTheStartValueWhenItEnds) {
  tw.MoveLocalX(box, 10.0f, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f);
  tw.Step(0.25f, 0.25f);
  EXPECT_EQ(LocalX(), 0.0f);
  EXPECT_TRUE(tw.IsTweening(box));  // waiting counts as tweening
  box->transform().SetLocalPosition(Vec3(4, 0, 0));  // moved during the delay
  tw.Step(0.25f, 0.25f);  // delay over, nothing left of this step
  EXPECT_EQ(LocalX(), 4.0f);
  tw.Step(0.5f, 0.5f);
  EXPECT_NEAR(LocalX(), 7.0f, 1e-5f);  // halfway from 4, not from 0
  // Time left over when the delay ends plays at once, and the delay is not repeated.
  Tween t = tw.MoveLocalY(other, 1.0f, 1.0f).SetEase(Ease::Linear).SetDelay(0.25f).SetLoops(2);
  tw.Step(0.5f, 0.5f);
  EXPECT_NEAR(other->transform().localPosition().y, 0.25f, 1e-6f);
  // Loop 0 uses 0.75 s of this step and loop 1 gets the remaining 0.25 s. If the delay were
  // repeated it would swallow that quarter second and y would read 0.
  tw.Step(1.0f, 1.0f);
  EXPECT_NEAR(other->transform().localPosition().y, 0.25f, 1e-6f);  // second loop, no new delay
  tw.Step(0.75f, 0.75f);
  EXPECT_FALSE(t.IsActive());
}

TEST(TweensTable, LoopKindsAtLoopBoundariesAndInside) {
  // 0 -> 1 over 1 s, three loops, linear unless noted; sampled at 0.25 s into each loop.
  struct Case {
    const char* name;
    LoopType type;
    Ease ease;
    int loops;
    float inLoop[3];  // value at 0.25 s into loops 0, 1, 2
    // The last slot is always the final value, whatever the loop count. In the two-loop case the
    // middle slot is therefore never read, and neither is the third inLoop entry.
    float atLoopEnds[3];  // value right at the end of loops 0, 1 (after the step) and final
  };
  const Case cases[] = {
      {"restart", LoopType::Restart, Ease::Linear, 3, {0.25f, 0.25f, 0.25f}, {0.0f, 0.0f, 1.0f}},
      {"yoyo", LoopType::Yoyo, Ease::Linear, 3, {0.25f, 0.75f, 0.25f}, {1.0f, 0.0f, 1.0f}},
      {"incremental", LoopType::Incremental, Ease::Linear, 3, {0.25f, 1.25f, 2.25f}, {1.0f, 2.0f, 3.0f}},
      // Backward loops run the same eased curve in reverse: ease(1 - t), not 1 - ease(t).
      {"yoyo out-quad", LoopType::Yoyo, Ease::OutQuad, 3, {0.4375f, 0.9375f, 0.4375f}, {1.0f, 0.0f, 1.0f}},
      // Two yoyo loops come back to the start (a hop up and down).
      {"yoyo twice", LoopType::Yoyo, Ease::Linear, 2, {0.25f, 0.75f, 0.0f}, {1.0f, 0.0f, 0.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene sc;
    GameObject* o = sc.CreateObject("o");
    // Only one facility may be live at a time, so these table tests stay off the fixture and build
    // a fresh one per case, destroyed before the next case begins.
    Tweens local;
    int steps = 0;
    Tween t = local.MoveLocalX(o, 1.0f, 1.0f).SetEase(c.ease).SetLoops(c.loops, c.type).OnStepComplete([&] { ++steps; });
    for (int loop = 0; loop < c.loops; ++loop) {
      local.Step(0.25f, 0.25f);
      EXPECT_NEAR(o->transform().localPosition().x, c.inLoop[loop], 1e-5f) << "loop " << loop;
      local.Step(0.75f, 0.75f);
      EXPECT_EQ(steps, loop + 1);
      if (loop + 1 < c.loops) {
        // Restart shows the start of the next loop; yoyo and incremental sit at the turn.
        EXPECT_NEAR(o->transform().localPosition().x, c.atLoopEnds[loop], 1e-5f) << "end of loop " << loop;
      }
    }
    EXPECT_EQ(o->transform().localPosition().x, c.atLoopEnds[2]);
    EXPECT_FALSE(t.IsActive());
  }
}

TEST_F(TweensTest, EveryLoopFinishedInOneStepFiresItsStepCallback) {
  // 0.004 s loops at 1/60 s frames: four or five loops end per frame; each one counts.
  std::string order;
  int count = 0;
  tw.ScaleTo(box, Vec3(1.25f), 0.004f)
      .SetLoops(100)
      .OnStepComplete([&] {
        ++count;
        order += 's';
      })
      .OnComplete([&] { order += 'c'; });
  tw.Step(kFrame, kFrame);
  // 16.67 ms holds four whole loops of 4 ms. The remaining 0.67 ms must carry over into the next
  // frame, or the total of 24 to 25 frames below could not be met.
  EXPECT_EQ(count, 4);
  int frames = 1;
  // The frame limit keeps a tween that never ends from hanging the test run.
  while (tw.IsTweening(box) && frames < 1000) {
    tw.Step(kFrame, kFrame);
    ++frames;
  }
  EXPECT_EQ(count, 100);
  // OnComplete fires once, and only after the step callback of the last loop.
  EXPECT_EQ(order, std::string(100, 's') + "c");
  // 100 * 0.004 s = 0.4 s: 24 frames, or 25 when the sum of the frame times rounds low.
  EXPECT_GE(frames, 24);
  EXPECT_LE(frames, 25);
}

TEST_F(TweensTest, EndlessShortLoopsCountEveryLoopAndNeverComplete) {
  int steps = 0, completes = 0;
  Tween t = tw.MoveLocalX(box, 1.0f, 0.005f).SetLoops(-1, LoopType::Yoyo)
                .OnStepComplete([&] { ++steps; })
                .OnComplete([&] { ++completes; });
  Frames(600);  // 10 s: 2000 loops
  // 600 frames divided by 0.005 s gives 2000 loops; the summed frame times may round to just
  // before or just after the last boundary.
  EXPECT_NEAR(steps, 2000, 1);
  EXPECT_EQ(completes, 0);
  EXPECT_TRUE(t.IsActive());
  // Time stops right at a loop boundary, where rounding decides which side the tween is on, so
  // only the range of the value can be checked.
  const float x = LocalX();
  EXPECT_GE(x, 0.0f);
  EXPECT_LE(x, 1.0f);
}

// Loops without length use up no time, so an endless tween of them would never leave Step if it
// tried to finish all that are due. One loop per step is the rule that prevents this.
TEST_F(TweensTest, EndlessZeroLengthLoopFinishesOneLoopPerStep) {
  int steps = 0;
  tw.MoveLocalX(box, 2.0f, 0.0f).SetLoops(-1).OnStepComplete([&] { ++steps; });
  Frames(5);
  EXPECT_EQ(steps, 5);
  EXPECT_EQ(LocalX(), 2.0f);
}

TEST_F(TweensTest, FinishedTweenIsNoLongerLiveInItsCallbacks) {
  Tween t;
  // Both flags start as true so that the test also fails if the callback never runs.
  bool activeInComplete = true, tweeningInComplete = true;
  // The handle is declared beforehand and assigned here because the lambda captures it by
  // reference and reads it later, during Step.
  t = tw.MoveLocalX(box, 1.0f, 0.1f).OnComplete([&] {
    activeInComplete = t.IsActive();
    tweeningInComplete = tw.IsTweening(box);
  });
  Frames(10);
  EXPECT_FALSE(activeInComplete);
  EXPECT_FALSE(tweeningInComplete);
}

TEST_F(TweensTest, KillStopsWhereItIsWithoutCallbacks) {
  int callbacks = 0;
  tw.MoveLocalX(box, 1.0f, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++callbacks; });
  tw.ScaleTo(box, Vec3(2.0f), 1.0f).OnStepComplete([&] { ++callbacks; });
  Tween keep = tw.MoveLocalX(other, 1.0f, 1.0f);
  tw.Step(0.5f, 0.5f);
  // Kill returns how many tweens it ended, here the move and the scale of box. A second call finds
  // none left and returns 0, as does a null target.
  EXPECT_EQ(tw.Kill(box), 2);
  EXPECT_FALSE(tw.IsTweening(box));
  EXPECT_TRUE(tw.IsTweening(other));
  EXPECT_EQ(tw.Kill(box), 0);
  tw.Step(1.0f, 1.0f);
  EXPECT_NEAR(LocalX(), 0.5f, 1e-6f);
  EXPECT_EQ(callbacks, 0);
  // The two steps add up to 1.5 s, longer than its 1 s duration, so this tween ran to its end
  // while its neighbours were killed.
  EXPECT_FALSE(keep.IsActive());  // finished normally
  EXPECT_EQ(tw.Kill(nullptr), 0);
}

TEST_F(TweensTest, KillCompleteJumpsToTheFinalValueAndFiresOnlyOnComplete) {
  struct Case {
    const char* name;
    LoopType type;
    int loops;
    float final;
  };
  const Case cases[] = {
      {"once", LoopType::Restart, 1, 1.0f},
      {"restart x3", LoopType::Restart, 3, 1.0f},
      {"yoyo x2", LoopType::Yoyo, 2, 0.0f},
      {"yoyo x3", LoopType::Yoyo, 3, 1.0f},
      {"incremental x3", LoopType::Incremental, 3, 3.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case's move reads its start from the transform, so x has to go back to 0; otherwise the
    // incremental case would begin where the one before it ended.
    box->transform().SetLocalPosition(Vec3(0.0f));
    int steps = 0, completes = 0;
    tw.MoveLocalX(box, 1.0f, 1.0f).SetLoops(c.loops, c.type).OnStepComplete([&] { ++steps; }).OnComplete([&] {
      ++completes;
    });
    tw.Step(0.3f, 0.3f);
    EXPECT_EQ(tw.Kill(box, true), 1);
    // The jump goes to where all loops would have ended: two yoyo loops return to 0, three end at
    // 1, and three incremental loops add up to 3.
    EXPECT_NEAR(LocalX(), c.final, 1e-6f);
    // The loops skipped by the jump fire no step callbacks; only the completion is reported.
    EXPECT_EQ(steps, 0);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(tw.IsTweening(box));
  }
}

TEST_F(TweensTest, KillCompleteOfAWaitingTweenReadsItsStartFirst) {
  box->transform().SetLocalPosition(Vec3(5, 0, 0));
  int completes = 0;
  Tween t = tw.MoveLocalX(box, 2.0f, 1.0f).SetRelative().SetDelay(3.0f).OnComplete([&] { ++completes; });
  tw.Step(1.0f, 1.0f);
  t.Kill(true);
  // The kill comes 1 s into a 3 s delay, before the start value has been read. The relative end
  // needs that value: 5 + 2 = 7, where an unread start of 0 would give 2.
  EXPECT_EQ(LocalX(), 7.0f);
  EXPECT_EQ(completes, 1);
  EXPECT_FALSE(t.IsActive());
}

TEST_F(TweensTest, KillCompleteOfAnEndlessTweenStopsItWhereItIs) {
  int callbacks = 0;
  tw.MoveLocalX(box, 1.0f, 1.0f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo).OnComplete([&] { ++callbacks; });
  tw.Step(1.25f, 1.25f);
  EXPECT_EQ(tw.Kill(box, true), 1);
  // An endless tween has no final value to jump to, so completing it acts as a plain kill. At 1.25
  // s it is a quarter into the backward loop: 1 - 0.25 = 0.75.
  EXPECT_NEAR(LocalX(), 0.75f, 1e-6f);
  EXPECT_EQ(callbacks, 0);
}

TEST_F(TweensTest, KillCompleteCallbacksMayKillOrAddTweensOfTheSameTarget) {
  std::vector<int> order;
  Tween second;
  tw.MoveLocalX(box, 1.0f, 1.0f).OnComplete([&] {
    order.push_back(1);
    second.Kill();                        // a later tween of the same target, killed first
    tw.ScaleTo(box, Vec3(2.0f), 1.0f);    // a new one, not part of this kill
  });
  second = tw.MoveLocalY(box, 1.0f, 1.0f).OnComplete([&] { order.push_back(2); });
  tw.MoveLocalZ(box, 1.0f, 1.0f).OnComplete([&] { order.push_back(3); });
  // The count covers the first and third tweens. The second was already dead when its turn came,
  // and the scale tween did not exist when the kill began, so it survives as the single active
  // one.
  EXPECT_EQ(tw.Kill(box, true), 2);
  EXPECT_EQ(order, (std::vector<int>{1, 3}));
  EXPECT_TRUE(tw.IsTweening(box));
  EXPECT_EQ(tw.ActiveCount(), 1u);
}

TEST_F(TweensTest, KillAllStopsEverythingAndOldHandlesStayDead) {
  int callbacks = 0;
  Tween a = tw.MoveLocalX(box, 1.0f, 0.1f).OnComplete([&] { ++callbacks; });
  // Still waiting in its delay when KillAll runs, so this covers tweens that have not started as
  // well as running ones.
  tw.RotateLocal(other, Vec3(0, 0, 90), 0.1f).SetDelay(1.0f);
  tw.Step(0.05f, 0.05f);
  tw.KillAll();
  EXPECT_EQ(tw.ActiveCount(), 0u);
  EXPECT_FALSE(tw.IsTweening(box));
  EXPECT_FALSE(tw.IsTweening(other));
  EXPECT_FALSE(a.IsActive());
  // A new tween takes the first slot again; the old handle must not reach it.
  Tween b = tw.MoveLocalX(other, 3.0f, 1.0f);
  EXPECT_TRUE(b.IsActive());
  EXPECT_FALSE(a.IsActive());
  a.Kill();
  // Setters on a dead handle must do nothing. If SetLoops reached the new tween, it would be in
  // its second loop after 61 frames and x would be close to 0 instead of 3.
  a.SetEase(Ease::Linear).SetLoops(5);
  EXPECT_TRUE(b.IsActive());
  Frames(61);
  EXPECT_EQ(callbacks, 0);
  EXPECT_NEAR(other->transform().localPosition().x, 3.0f, 1e-6f);
}

TEST_F(TweensTest, DestroyedTargetEndsItsTweensSilently) {
  int callbacks = 0;
  auto* fill = other->AddComponent<Fill>();
  tw.MoveLocalX(box, 1.0f, 0.5f).OnComplete([&] { ++callbacks; }).OnStepComplete([&] { ++callbacks; });
  // The target here is a component, so the tween has to end when the object that owns the
  // component is destroyed.
  tw.Float(fill, 0.0f, 1.0f, 0.5f, ApplyFill).OnComplete([&] { ++callbacks; });
  GameObject* survivor = scene.CreateObject("survivor");
  // Created after the doomed tweens, it shows that dropping those during a step does not disturb
  // the ones that follow.
  Tween s = tw.MoveLocalX(survivor, 1.0f, 0.5f);
  Frames(5);
  scene.Destroy(box);
  scene.Destroy(other);
  scene.FlushDestroyed();
  Frames(60);
  EXPECT_EQ(callbacks, 0);
  EXPECT_EQ(tw.ActiveCount(), 0u);
  EXPECT_FALSE(s.IsActive());
  EXPECT_EQ(survivor->transform().localPosition().x, 1.0f);
  // The freed object slots are reused by new objects, which are not tweened.
  GameObject* fresh = scene.CreateObject("fresh");
  EXPECT_FALSE(tw.IsTweening(fresh));
}

TEST_F(TweensTest, CallbacksMayChainNewTweensThatStartOnTheNextStep) {
  // A pulse: scale up, and when done, scale back down (made inside the callback).
  Tween down;
  Tween up = tw.ScaleTo(box, Vec3(2.0f), 0.1f).SetEase(Ease::Linear).OnComplete([&] {
    // With zero duration this tween would finish at once if the running step advanced it. Being
    // still active after the loop proves that new tweens wait for the next step.
    down = tw.ScaleTo(box, Vec3(1.0f), 0.0f);
  });
  int frames = 0;
  while (up.IsActive() && frames < 100) {
    Frames(1);
    ++frames;
  }
  EXPECT_EQ(box->transform().localScale(), Vec3(2.0f));
  EXPECT_TRUE(down.IsActive());  // made in this step, not yet advanced
  EXPECT_TRUE(tw.IsTweening(box));
  Frames(1);
  EXPECT_EQ(box->transform().localScale(), Vec3(1.0f));
  EXPECT_FALSE(down.IsActive());

  // Also when the new tween lands in a slot that the running Step has yet to reach.
  Tween made;
  // One 16.67 ms frame ends the first 10 ms loop but not the second, so the tween is still alive
  // when its callback creates another.
  tw.MoveLocalX(other, 5.0f, 0.01f).SetLoops(2).OnStepComplete([&] {
    if (!made) made = tw.MoveLocalY(box, 3.0f, 0.0f);
  });
  tw.MoveLocalZ(other, 1.0f, 10.0f);  // keeps the next slot busy
  Frames(1);
  EXPECT_TRUE(made.IsActive());
  // The new tween has zero duration, so a single advance in the same step would already have put y
  // at 3.
  EXPECT_EQ(box->transform().localPosition().y, 0.0f);
  Frames(1);
  EXPECT_FALSE(made.IsActive());
  EXPECT_EQ(box->transform().localPosition().y, 3.0f);
}

TEST_F(TweensTest, CallbacksThatCreateManyTweensDuringAStepAreSafe) {
  // Enough new tweens to move the pools while a callback runs.
  std::vector<GameObject*> objs;
  for (int i = 0; i < 200; ++i) objs.push_back(scene.CreateObject("o"));
  int fired = 0;
  // All three loops end within one 16.67 ms step, so the callback runs again after its own 200
  // additions may have moved the storage it is kept in.
  tw.MoveLocalX(box, 1.0f, 0.004f).SetLoops(3).OnStepComplete([&] {
    ++fired;
    for (GameObject* o : objs) tw.MoveLocalY(o, 1.0f, 0.1f);
  });
  tw.Step(kFrame, kFrame);
  EXPECT_EQ(fired, 3);
  // Three runs of the callback with 200 tweens each; the tween that made them has finished and no
  // longer counts.
  EXPECT_EQ(tw.ActiveCount(), 600u);
  Frames(10);
  EXPECT_EQ(tw.ActiveCount(), 0u);
  // Three tweens per object drive the same y, but they share one absolute end value, so the result
  // does not depend on their order.
  for (GameObject* o : objs) EXPECT_EQ(o->transform().localPosition().y, 1.0f);
}

TEST_F(TweensTest, AStepCallbackThatKillsItsTweenStopsTheRemainingLoops) {
  int steps = 0, completes = 0;
  Tween t;
  t = tw.MoveLocalX(box, 1.0f, 0.004f).SetLoops(10).OnComplete([&] { ++completes; }).OnStepComplete([&] {
    if (++steps == 2) t.Kill();
  });
  tw.Step(kFrame, kFrame);  // four loops due
  // Step must check after each callback whether the tween is still alive. Otherwise the other two
  // loops due in this frame would fire too.
  EXPECT_EQ(steps, 2);
  Frames(10);
  EXPECT_EQ(steps, 2);
  EXPECT_EQ(completes, 0);
}

TEST_F(TweensTest, KillAllFromACallbackStopsTheRestOfTheStep) {
  int laterCallbacks = 0, completes = 0;
  tw.MoveLocalX(box, 1.0f, 0.004f).SetLoops(2).OnStepComplete([&] { tw.KillAll(); }).OnComplete([&] {
    ++completes;
  });
  tw.MoveLocalX(other, 1.0f, 0.01f).OnComplete([&] { ++laterCallbacks; });
  // Both tweens are due to finish in this step. KillAll runs after the first loop of the first
  // one, which drops its second loop, its completion and the whole advance of the other.
  tw.Step(kFrame, kFrame);
  EXPECT_EQ(completes, 0);
  EXPECT_EQ(laterCallbacks, 0);
  EXPECT_EQ(tw.ActiveCount(), 0u);
  EXPECT_EQ(other->transform().localPosition().x, 0.0f);
  // The facility works normally afterwards.
  tw.MoveLocalX(other, 2.0f, 0.0f);
  tw.Step(kFrame, kFrame);
  EXPECT_EQ(other->transform().localPosition().x, 2.0f);
}

TEST_F(TweensTest, ACallbackKillingALaterTweenPreventsItsCallbacks) {
  int laterCompletes = 0;
  tw.MoveLocalX(box, 1.0f, 0.01f).OnComplete([&] { tw.Kill(other); });
  tw.MoveLocalX(other, 1.0f, 0.01f).OnComplete([&] { ++laterCompletes; });
  tw.Step(kFrame, kFrame);
  EXPECT_EQ(laterCompletes, 0);
  // Tweens advance in the order they were created here, so the kill arrives before the second one
  // is touched and its target stays at 0.
  EXPECT_EQ(other->transform().localPosition().x, 0.0f);
}

TEST_F(TweensTest, NestedStepFromACallbackIsIgnored) {
  int completes = 0;
  tw.MoveLocalX(other, 1.0f, 1.0f).SetEase(Ease::Linear);
  tw.MoveLocalX(box, 1.0f, 0.0f).OnComplete([&] {
    ++completes;
    tw.Step(0.5f, 0.5f);
  });
  tw.Step(0.25f, 0.25f);
  EXPECT_EQ(completes, 1);
  // Had the nested call been honoured, the other tween would have moved on by another 0.5 to 0.75.
  EXPECT_NEAR(other->transform().localPosition().x, 0.25f, 1e-6f);
}

TEST_F(TweensTest, RealTimeTweensIgnoreTheTimeScale) {
  Tween real = tw.MoveLocalX(box, 1.0f, 0.5f).SetUpdate(true);
  Tween game = tw.MoveLocalX(other, 1.0f, 0.5f);
  // 40 frames are about 0.67 s of real time, enough to finish a 0.5 s tween that follows the real
  // clock, while the game clock stands still.
  for (int i = 0; i < 40; ++i) tw.Step(0.0f, kFrame);  // game paused
  EXPECT_FALSE(real.IsActive());
  EXPECT_EQ(LocalX(), 1.0f);
  EXPECT_TRUE(game.IsActive());
  EXPECT_EQ(other->transform().localPosition().x, 0.0f);
}

TEST_F(TweensTest, RelativeEndIsAnOffsetFromTheStart) {
  box->transform().SetLocalPosition(Vec3(2, 1, 0));
  box->transform().SetLocalScale(Vec3(0.5f));
  // The end becomes start plus offset, per component: (2, 1, 0) + (1, 0, -1) = (3, 1, -1). For the
  // scale, too, the offset is added and not multiplied: 0.5 + 0.5 = 1.
  tw.MoveLocal(box, Vec3(1, 0, -1), 0.2f).SetRelative();
  tw.ScaleTo(box, Vec3(0.5f), 0.2f).SetRelative();
  Frames(13);
  EXPECT_TRUE(NearlyEqual(box->transform().localPosition(), Vec3(3, 1, -1)));
  EXPECT_TRUE(NearlyEqual(box->transform().localScale(), Vec3(1.0f)));
}

TEST_F(TweensTest, SingleAxisMoveLeavesTheOtherAxesToOthers) {
  box->transform().SetPosition(Vec3(0, 0, 0));
  tw.MoveX(box, 0.0f, 1.0f).SetEase(Ease::Linear);
  tw.MoveY(box, 4.0f, 1.0f).SetEase(Ease::Linear);
  Frames(30);
  // Something else drives z meanwhile (as the path follower does); the x and y tweens keep it.
  box->transform().SetPosition(box->transform().position() + Vec3(0, 0, 5));
  Frames(31);
  // A tween that wrote the whole vector from its remembered start would set z back to 0. Each one
  // may only replace its own axis in the current position.
  EXPECT_TRUE(NearlyEqual(box->transform().position(), Vec3(0, 4, 5)));
}

TEST_F(TweensTest, FloatPropertyTweenWritesThroughItsSetterAndNamesTheObject) {
  auto* fill = box->AddComponent<Fill>();
  int completes = 0;
  tw.Float(fill, 0.0f, 0.6f, 1.0f, ApplyFill).SetEase(Ease::Linear).OnComplete([&] { ++completes; });
  // Although the tween was given a component, it is indexed under the object that owns it, so
  // IsTweening and Kill on the object find it.
  EXPECT_TRUE(tw.IsTweening(box));
  tw.Step(0.5f, 0.5f);
  EXPECT_NEAR(fill->amount, 0.3f, 1e-6f);
  tw.Step(0.5f, 0.5f);
  EXPECT_EQ(fill->amount, 0.6f);
  EXPECT_EQ(completes, 1);
  // A missing target or setter gives an inactive handle instead of a tween.
  EXPECT_FALSE(tw.Float(nullptr, 0, 1, 1, ApplyFill).IsActive());
  EXPECT_FALSE(tw.Float(fill, 0, 1, 1, nullptr).IsActive());
  EXPECT_FALSE(tw.Move(nullptr, Vec3(1.0f), 1).IsActive());
}

// ---- rotations ----------------------------------------------------------------------

float Z(const GameObject* o) { return o->transform().localEulerAngles().z; }

TEST_F(TweensTest, FastRotationTakesTheShortWay) {
  struct Case {
    Vec3 from, to;
    float halfwayZ, halfwayY;
  };
  // The halfway values follow from the shorter arc: 0 to 270 is -90, so half is -45, read back as
  // 315. From 350 to 20 is +30, so half is 365, read back as 5.
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 270}, 315.0f, 0.0f},    // -90, not +270
      {{0, 0, 10}, {0, 0, 350}, 0.0f, 0.0f},     // through 0, not through 180
      {{0, 350, 0}, {0, 20, 0}, 0.0f, 5.0f},     // 30 degrees across 0
  };
  for (const Case& c : cases) {
    box->transform().SetLocalEulerAngles(c.from);
    tw.RotateLocal(box, c.to, 1.0f).SetEase(Ease::Linear);
    tw.Step(0.5f, 0.5f);
    const Vec3 e = box->transform().localEulerAngles();
    // Adding 180 before the wrap and taking it off afterwards maps the difference to -180..180. An
    // angle of 359.99 compared with 0 then gives -0.01 and not 359.99.
    EXPECT_NEAR(WrapDegrees360(e.z - c.halfwayZ + 180.0f) - 180.0f, 0.0f, 1e-2f);
    EXPECT_NEAR(WrapDegrees360(e.y - c.halfwayY + 180.0f) - 180.0f, 0.0f, 1e-2f);
    tw.Step(0.5f, 0.5f);
    const Quat q = box->transform().localRotation();
    // A quaternion and its negative describe the same rotation, so the dot product is compared by
    // magnitude.
    EXPECT_NEAR(std::fabs(glm::dot(q, EulerToQuat(c.to))), 1.0f, 1e-6f);
  }
}

TEST_F(TweensTest, FastBeyond360SpinsAFullTurnWhereFastStaysPut) {
  tw.RotateLocal(box, Vec3(0, 0, 360), 1.0f, RotateMode::FastBeyond360).SetEase(Ease::Linear);
  tw.RotateLocal(other, Vec3(0, 0, 360), 1.0f, RotateMode::Fast).SetEase(Ease::Linear);
  const float expected[] = {90, 180, 270};
  for (float z : expected) {
    tw.Step(0.25f, 0.25f);
    EXPECT_NEAR(Z(box), z, 1e-2f);
    // For Fast, 360 is the same orientation as the start, so the shortest way is no turn at all.
    EXPECT_NEAR(WrapDegrees360(Z(other) + 180.0f) - 180.0f, 0.0f, 1e-3f);
  }
  tw.Step(0.25f, 0.25f);
  EXPECT_NEAR(WrapDegrees360(Z(box) + 180.0f) - 180.0f, 0.0f, 1e-3f);
  EXPECT_FALSE(tw.IsTweening(box));
}

TEST_F(TweensTest, SwingingArrowReadsBackBetween25AndMinus25) {
  // The reward arrow: from +25 to -25 degrees about z, the short way, endless yoyo, 1 s.
  GameObject* arrow = scene.CreateObject("arrow");
  arrow->transform().SetLocalEulerAngles(Vec3(0, 0, 25));
  tw.RotateLocal(arrow, Vec3(0, 0, -25), 1.0f).SetLoops(-1, LoopType::Yoyo);
  // Angles read back in 0..360, so the swing shows as two bands, 0 to 25 and 335 to 360. The
  // extremes start at the inner edge of each band and move outwards.
  float minRight = 360, maxLeft = 0;  // closest to 335 from above, to 25 from below
  bool sawRight = false, sawLeft = false;
  for (int f = 0; f < 240; ++f) {
    tw.Step(kFrame, kFrame);
    const Vec3 e = arrow->transform().localEulerAngles();
    EXPECT_NEAR(e.x, 0.0f, 1e-3f);
    EXPECT_NEAR(e.y, 0.0f, 1e-3f);
    const float z = e.z;
    const bool inRange = (z >= 0.0f && z <= 25.001f) || (z >= 334.999f && z < 360.0f);
    EXPECT_TRUE(inRange) << "frame " << f << " z " << z;
    if (z > 180) {
      sawRight = true;
      minRight = std::min(minRight, z);
    } else {
      sawLeft = true;
      maxLeft = std::max(maxLeft, z);
    }
  }
  EXPECT_TRUE(sawLeft && sawRight);
  EXPECT_NEAR(minRight, 335.0f, 0.01f);
  EXPECT_NEAR(maxLeft, 25.0f, 0.01f);
  // At whole seconds the swing is at a side: 335 after odd seconds, 25 after even ones.
  tw.KillAll();
  Tweens& local = tw;
  GameObject* a = scene.CreateObject("a");
  a->transform().SetLocalEulerAngles(Vec3(0, 0, 25));
  local.RotateLocal(a, Vec3(0, 0, -25), 1.0f).SetLoops(-1, LoopType::Yoyo);
  local.Step(1.0f, 1.0f);
  EXPECT_NEAR(Z(a), 335.0f, 1e-3f);
  local.Step(1.0f, 1.0f);
  EXPECT_NEAR(Z(a), 25.0f, 1e-3f);
  local.Step(0.5f, 0.5f);  // out-quad: three quarters of the way from 25 towards 335
  // 25 - 0.75 * 50 = -12.5, which reads back as 347.5.
  EXPECT_NEAR(Z(a), 360.0f - 12.5f, 1e-2f);
}

TEST_F(TweensTest, WorldRotationTweenUnderATurnedParent) {
  GameObject* parent = scene.CreateObject("parent");
  parent->transform().SetLocalEulerAngles(Vec3(0, 90, 0));
  box->transform().SetParent(&parent->transform(), false);
  tw.Rotate(box, Vec3(0, 0, 0), 0.2f);
  Frames(13);
  const Quat q = box->transform().rotation();
  EXPECT_NEAR(std::fabs(q.w), 1.0f, 1e-5f);
  // The parent is yawed by 90, so facing the world's zero takes a local yaw of -90, read back as
  // 270.
  EXPECT_NEAR(box->transform().localEulerAngles().y, 270.0f, 1e-2f);
}

TEST_F(TweensTest, AxisAddModesTurnAboutParentOrOwnAxes) {
  const Vec3 start(0, 90, 0);  // yawed a quarter turn
  const Quat base = EulerToQuat(start);
  const Quat addX = EulerToQuat(Vec3(90, 0, 0));
  struct Case {
    RotateMode mode;
    Quat expected;
  };
  // The order of multiplication picks the axes: with the added turn on the left it happens about
  // the parent's axes, with it on the right about the box's own, already yawed axes.
  const Case cases[] = {{RotateMode::WorldAxisAdd, addX * base}, {RotateMode::LocalAxisAdd, base * addX}};
  for (const Case& c : cases) {
    SCOPED_TRACE(RotateModeName(c.mode));
    box->transform().SetLocalEulerAngles(start);
    tw.RotateLocal(box, Vec3(90, 0, 0), 1.0f, c.mode);
    tw.Step(1.0f, 1.0f);
    EXPECT_NEAR(std::fabs(glm::dot(box->transform().localRotation(), c.expected)), 1.0f, 1e-5f);
  }
  EXPECT_LT(std::fabs(glm::dot(addX * base, base * addX)), 0.99f);  // the cases differ
  // Adding beyond a full turn keeps going: 720 degrees about z in 1 s, at 0.125 s: 90.
  box->transform().SetLocalRotation(Quat(1, 0, 0, 0));
  tw.RotateLocal(box, Vec3(0, 0, 720), 1.0f, RotateMode::LocalAxisAdd).SetEase(Ease::Linear);
  // A shortest-way blend between two orientations would not move here, since 720 degrees ends
  // where it began. The angle itself has to be interpolated: 720 * 0.125 = 90.
  tw.Step(0.125f, 0.125f);
  EXPECT_NEAR(Z(box), 90.0f, 1e-2f);
  tw.Step(0.5f, 0.5f);
  EXPECT_NEAR(Z(box), 90.0f, 1e-2f);  // 450 degrees
}

TEST_F(TweensTest, IncrementalRotationKeepsTurning) {
  tw.RotateLocal(box, Vec3(0, 0, 90), 1.0f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Incremental);
  const float expected[] = {90, 180, 270, 0, 90};
  for (float z : expected) {
    tw.Step(1.0f, 1.0f);
    // Each whole step ends one loop and adds 90 degrees: the fourth reaches 360, read as 0, and
    // the fifth 450, read as 90.
    EXPECT_NEAR(WrapDegrees360(Z(box) - z + 180.0f) - 180.0f, 0.0f, 1e-2f);
  }
}

// ---- jumps ----------------------------------------------------------------------------

TEST(TweensTable, JumpArcPeaksAtItsPowerHalfwayAndLands) {
  struct Case {
    const char* name;
    Vec3 to;
    int jumps;
    float t;
    Vec3 expected;
  };
  // Height is the straight line to the target plus an arc of power * 4p(1 - p), where p is the
  // progress within the current hop. At p = 0.25 the arc is 0.75 of 2.5; with two hops, overall
  // progress 0.25 is p = 0.5.
  const Case cases[] = {
      {"apex", {4, 0, 2}, 1, 0.5f, {2, 2.5f, 1}},
      {"quarter", {4, 0, 2}, 1, 0.25f, {1, 2.5f * 0.75f, 0.5f}},
      {"apex on a rising line", {0, 1, 0}, 1, 0.5f, {0, 0.5f + 2.5f, 0}},
      {"two hops, first apex", {4, 0, 0}, 2, 0.25f, {1, 2.5f, 0}},
      {"two hops, touch down between", {4, 0, 0}, 2, 0.5f, {2, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene sc;
    Tweens local;
    GameObject* o = sc.CreateObject("o");
    Tween t = local.Jump(o, c.to, 2.5f, c.jumps, 1.0f).SetEase(Ease::Linear);
    local.Step(c.t, c.t);
    EXPECT_TRUE(NearlyEqual(o->transform().position(), c.expected, 1e-5f)) << o->transform().position().y;
    // This step runs well past the end, so it also checks that the extra time does not carry the
    // object beyond its target.
    local.Step(1.0f, 1.0f);
    EXPECT_TRUE(NearlyEqual(o->transform().position(), c.to, 1e-6f));
    EXPECT_FALSE(t.IsActive());
  }
}

TEST_F(TweensTest, JumpArcFollowsTheEasedProgress) {
  // In-cubic (the knock-off hop): the apex comes when the eased progress is one half.
  box->transform().SetPosition(Vec3(0, 1, 0));
  tw.Jump(box, Vec3(0, 1, 4), 2.5f, 1, 0.25f).SetEase(Ease::InCubic);
  // In-cubic is t cubed, so progress 0.5 is reached at t = cbrt(0.5), about 0.794, or 0.198 s into
  // the 0.25 s jump. Halfway along z is then 2.
  const float tApex = std::cbrt(0.5f) * 0.25f;
  tw.Step(tApex, tApex);
  EXPECT_NEAR(box->transform().position().y, 1.0f + 2.5f, 1e-4f);
  EXPECT_NEAR(box->transform().position().z, 2.0f, 1e-4f);
}

// ---- the per-target index ---------------------------------------------------------------

TEST_F(TweensTest, TargetIndexAgreesWithAModelUnderRandomKillsAndFinishes) {
  // Many targets with several tweens each, killed and finished in a random order, checked
  // against a plain model after every operation. Exercises growth of the index and
  // removal of entries in the middle of probe chains.
  std::vector<GameObject*> objs;
  for (int i = 0; i < 300; ++i) objs.push_back(scene.CreateObject("o"));
  // A fixed seed repeats the same sequence on every run, so a failing round can be reproduced.
  std::mt19937 rng(1234);
  std::vector<int> tweensOf(objs.size(), 0);
  std::vector<std::vector<Tween>> handles(objs.size());
  for (int round = 0; round < 2000; ++round) {
    const size_t k = rng() % objs.size();
    // Half of the draws add a tween, a quarter kill all tweens of one object and a quarter kill a
    // single one, so the index both fills up and gets holes.
    switch (rng() % 4) {
      case 0:
      case 1:
        // Step is never called in this test, so no tween ends by itself and the model only has to
        // follow the calls made here. Finishing happens through Kill with its completing flag set.
        handles[k].push_back(tw.MoveLocalX(objs[k], 1.0f, 100.0f));
        ++tweensOf[k];
        break;
      case 2:
        EXPECT_EQ(tw.Kill(objs[k], (rng() & 1) != 0), tweensOf[k]);
        tweensOf[k] = 0;
        handles[k].clear();
        break;
      case 3:
        if (!handles[k].empty()) {
          handles[k].back().Kill();
          handles[k].pop_back();
          --tweensOf[k];
        }
        break;
    }
    if (round % 100 == 99) {
      size_t total = 0;
      for (size_t i = 0; i < objs.size(); ++i) {
        ASSERT_EQ(tw.IsTweening(objs[i]), tweensOf[i] > 0) << "object " << i << " round " << round;
        total += static_cast<size_t>(tweensOf[i]);
      }
      // The total catches what the per-object check cannot: a wrong number of tweens on an object
      // that still has at least one.
      ASSERT_EQ(tw.ActiveCount(), total);
    }
  }
}

TEST_F(TweensTest, SameIdsInAnotherSceneAreOtherTargets) {
  Scene second;
  GameObject* twin = second.CreateObject("twin");
  // Both objects were the first created in their scenes and so share an id. The index therefore
  // has to tell targets apart by scene as well; with the id alone, Kill on the twin would end the
  // box's tween.
  ASSERT_EQ(twin->id(), box->id());
  tw.MoveLocalX(box, 1.0f, 1.0f);
  EXPECT_TRUE(tw.IsTweening(box));
  EXPECT_FALSE(tw.IsTweening(twin));
  EXPECT_EQ(tw.Kill(twin), 0);
  EXPECT_TRUE(tw.IsTweening(box));
}

}  // namespace
}  // namespace rs
