// The self-running scenery animators, stepped in fixed frames on a bare engine.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "level/AnimationReference.h"
#include "level/MpbController.h"
#include "level/ObjectMove.h"
#include "level/ObjectRotate.h"
#include "level/ObjectScale.h"
#include "level/ObstacleRotation.h"
#include "level/ObstacleTween.h"
#include "level/SimAnimation.h"
#include "level/SwingTween.h"
#include "platform/engine/Engine.h"
#include "platform/scene/EntryPoints.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/time/Time.h"
#include "platform/time/Tweens.h"

namespace rs {
namespace {

// Fixture that owns a single engine and steps it by hand. SetUp builds one with seed 1 before each
// test, and a test that needs another seed or a clean scene calls Make again. Objects come from
// the scene of the current engine, so pointers to them must not be used after Make or a reset.
// Components are set up between creation and the first frame, because that frame runs their Start,
// which reads the settings.
class Scenery : public ::testing::Test {
 protected:
  void Make(uint64_t inSeed = 1) {
    Engine::Config c;
    c.seed = inSeed;
    // Assignment alone would build the new engine before destroying the old one, since make_unique
    // runs first.
    engine.reset();  // one engine at a time
    engine = std::make_unique<Engine>(c);
  }
  void SetUp() override { Make(); }
  Scene& scene() { return engine->scene(); }
  // Adding 0.5 rounds to the nearest whole frame instead of cutting off: 0.1 s at 1/60 gives 6
  // frames even if the division lands just under 6. The step must be above zero.
  void Run(float inSeconds, float inStep = 1.0f / 60.0f) {
    const int frames = static_cast<int>(inSeconds / inStep + 0.5f);
    for (int i = 0; i < frames; ++i) engine->Frame(inStep);
  }
  std::unique_ptr<Engine> engine;
};

TEST_F(Scenery, ARandomDelayIsDrawnOnceWithinTheDelayAndTheMoveWaitsForIt) {
  std::set<int> tenths;
  for (uint64_t seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    Make(seed);
    GameObject* o = scene().CreateObject("balloon");
    auto* move = o->AddComponent<ObjectMove>();
    move->isMoving = true;
    move->valueY = 3.0f;
    move->time = 1.0f;
    move->ease = Ease::Linear;
    move->delayTime = 2.0f;
    move->randomDelay = true;
    // The draw replaces delayTime, so from here on the field holds the drawn delay and no longer
    // the upper limit of 2.
    engine->Frame(1.0f / 60.0f);  // Start: the draw
    const float delay = move->delayTime;
    EXPECT_GE(delay, 0.0f);
    EXPECT_LE(delay, 2.0f);
    // Buckets of a tenth of a second: a delay of 1.37 goes in as 13. Twelve seeds must fill at
    // least five different buckets, which a fixed delay would not.
    tenths.insert(static_cast<int>(delay * 10));
    // Still before the delay ends: not moved. A little after: on its way up.
    while (Time::time() + 2.0 / 60.0 < delay) {
      // The loop condition keeps a margin of two frames, so after this step the clock is still
      // about a frame short of the delay and float error cannot start the move early.
      engine->Frame(1.0f / 60.0f);
      ASSERT_FLOAT_EQ(o->transform().localPosition().y, 0.0f) << Time::time();
    }
    // Six frames cover the two-frame margin and leave about four frames of movement.
    Run(0.1f);
    EXPECT_GT(o->transform().localPosition().y, 0.0f);
    EXPECT_FLOAT_EQ(move->delayTime, delay) << "drawn once";
  }
  EXPECT_GE(tenths.size(), 5u) << "the delays differ from run to run";
}

// None of the three on switches is set, so this also pins their defaults to off. randomDelay is
// set on purpose, to show that a switched-off animator does not even draw its delay.
TEST_F(Scenery, SwitchedOffAnimatorsNeverMoveAndDrawNothing) {
  GameObject* o = scene().CreateObject("still");
  auto* move = o->AddComponent<ObjectMove>();
  move->valueY = 5.0f;
  move->time = 0.5f;
  move->delayTime = 2.0f;
  move->randomDelay = true;
  auto* turn = o->AddComponent<ObjectRotate>();
  turn->valueY = 90.0f;
  turn->time = 0.5f;
  auto* grow = o->AddComponent<ObjectScale>();
  grow->valueX = grow->valueY = grow->valueZ = 3.0f;
  grow->time = 0.5f;
  // A copy of the generator's state. Drawing from the two copies at the end gives the same number
  // if nobody used the engine's generator in between; the wide range makes a chance match very
  // unlikely.
  Random before = Engine::random();
  Run(3.0f);
  Random after = Engine::random();
  EXPECT_EQ(before.Range(0, 1 << 30), after.Range(0, 1 << 30));
  EXPECT_FLOAT_EQ(move->delayTime, 2.0f);
  EXPECT_FALSE(Tweens::Get().IsTweening(o));
  EXPECT_EQ(o->transform().localPosition(), Vec3(0.0f));
  EXPECT_EQ(o->transform().localScale(), Vec3(1.0f));
}

// Both tweens are expected to run evenly. The spin makes 360 degrees in 1 s, so 0.25 s is 90
// degrees; the pulse goes from scale 1 to 2, so 0.25 s is 1.25.
TEST_F(Scenery, RotateAndScaleLoopWithTheirSettings) {
  GameObject* o = scene().CreateObject("coin");
  auto* spin = o->AddComponent<ObjectRotate>();
  spin->isRotating = true;
  spin->rotateMode = RotateMode::FastBeyond360;
  spin->valueY = 360.0f;
  spin->time = 1.0f;
  spin->loopType = LoopType::Restart;
  spin->loopCount = -1;
  GameObject* b = scene().CreateObject("beacon");
  auto* pulse = b->AddComponent<ObjectScale>();
  pulse->isScaling = true;
  pulse->valueX = pulse->valueY = pulse->valueZ = 2.0f;
  pulse->time = 1.0f;
  pulse->loopType = LoopType::Yoyo;
  pulse->loopCount = 2;
  Run(0.25f);
  // One frame turns the object 6 degrees, far more than the tolerance, so the frame that runs
  // Start must already count towards the tween.
  EXPECT_NEAR(o->transform().localEulerAngles().y, 90.0f, 0.5f);
  EXPECT_NEAR(b->transform().localScale().x, 1.25f, 0.02f);
  // The pulse spent 1 s going up to 2 and 0.25 s coming down, hence 1.75.
  Run(1.0f);  // 1.25 s: the spin restarted, the pulse is on its way back
  EXPECT_NEAR(o->transform().localEulerAngles().y, 90.0f, 0.5f);
  EXPECT_NEAR(b->transform().localScale().x, 1.75f, 0.02f);
  // Under Yoyo the way out and the way back count as one loop each, so a loopCount of 2 ends at 2
  // s, back at scale 1. The spin's -1 has no end.
  Run(1.0f);  // two loops done: the pulse is back and stops
  EXPECT_TRUE(Tweens::Get().IsTweening(o));
  EXPECT_FALSE(Tweens::Get().IsTweening(b));
  EXPECT_FLOAT_EQ(b->transform().localScale().x, 1.0f);
}

// The first frame plus the rest always add up to one second, for example 1 + 59 frames at 1/60, so
// the result must be 90 degrees for each step.
TEST_F(Scenery, ObstacleRotationTurnsAQuarterPerSecondAtAnyFrameRate) {
  for (float step : {1.0f / 60.0f, 1.0f / 30.0f, 1.0f / 144.0f}) {
    SCOPED_TRACE(step);
    Make();
    GameObject* o = scene().CreateObject("blades");
    o->transform().SetLocalEulerAngles(Vec3(0, 90, 0));  // turned: the spin is about its own z
    o->AddComponent<ObstacleRotation>()->speed = 90.0f;
    engine->Frame(step);  // Start, then the first step
    Run(1.0f - step, step);
    // The spin stands on the right of the product, which makes it a turn about the object's own z.
    // On the left it would turn about the parent's z and give another rotation.
    const Quat expected = EulerToQuat(Vec3(0, 90, 0)) * EulerToQuat(Vec3(0, 0, 90));
    // A quaternion and its negative are the same rotation, so the sign of the dot product is
    // dropped.
    EXPECT_NEAR(std::fabs(glm::dot(o->transform().localRotation(), expected)), 1.0f, 1e-4f);
  }
}

TEST_F(Scenery, SimAnimationScrollsTheSharedMaterial) {
  Material* belt = MaterialLibrary::Get().GetOrCreate("test_belt");
  // The library hands out materials by name, so the offset is put to a known start before
  // scrolling: 0.5 per second for 4 s then gives 2.
  belt->SetTextureOffset("_BaseMap", Vec2(0.0f));
  GameObject* o = scene().CreateObject("conveyor");
  auto* sim = o->AddComponent<SimAnimation>();
  sim->mat = belt;
  sim->scrollSpeed = 0.5f;
  Run(4.0f);
  EXPECT_NEAR(sim->offset, 2.0f, 1e-3f);
  EXPECT_NEAR(belt->GetTextureOffset("_BaseMap").x, 2.0f, 1e-3f);
  EXPECT_FLOAT_EQ(belt->GetTextureOffset("_BaseMap").y, 0.0f);
  // Without a material it still counts and touches nothing.
  scene().CreateObject("bare")->AddComponent<SimAnimation>()->scrollSpeed = 1.0f;
  Run(0.5f);
}

TEST_F(Scenery, ObstacleTweenTravelsToTheMarkerAndBackForEver) {
  GameObject* root = scene().CreateObject("cart");
  root->transform().SetPosition(Vec3(0, 0, 20));
  GameObject* mover = scene().CreateObject("Pivot", root);
  GameObject* marker = scene().CreateObject("goPos", root);
  marker->transform().SetLocalPosition(Vec3(3, 0, 0));
  auto* t = root->AddComponent<ObstacleTween>();
  t->goPos = &marker->transform();
  t->tweenObj = &mover->transform();
  t->time = 1.0f;
  // Start reads the marker's place here; the marker is moved only afterwards.
  engine->Frame(1.0f / 60.0f);
  marker->transform().SetLocalPosition(Vec3(-5, 0, 0));  // read once: not followed
  Run(1.0f);
  // The extra first frame puts the mover one frame past the turn. At an even 3 units per second
  // that is 0.05, which the tolerance of 0.06 allows for.
  EXPECT_TRUE(NearlyEqual(mover->transform().position(), Vec3(3, 0, 20), 0.06f)) << mover->transform().position().x;
  Run(1.0f);
  EXPECT_TRUE(NearlyEqual(mover->transform().position(), Vec3(0, 0, 20), 0.06f)) << mover->transform().position().x;
  Run(5.0f);
  EXPECT_TRUE(Tweens::Get().IsTweening(mover));
}

TEST_F(Scenery, ObstacleTweenWithoutAMarkerDoesNothing) {
  GameObject* o = scene().CreateObject("cart");
  o->transform().SetPosition(Vec3(1, 2, 3));
  auto* t = o->AddComponent<ObstacleTween>();
  t->tweenObj = &o->transform();
  t->time = 1.0f;
  scene().CreateObject("nothing")->AddComponent<ObstacleTween>();  // no marker, no mover
  Run(2.0f);
  EXPECT_EQ(o->transform().position(), Vec3(1, 2, 3));
  EXPECT_EQ(Tweens::Get().ActiveCount(), 0u);
}

TEST_F(Scenery, SwingTweenSwingsBetweenItsStartAndTheTargetRotation) {
  GameObject* o = scene().CreateObject("banner");
  auto* swing = o->AddComponent<SwingTween>();
  swing->rotAxis = Vec3(14, 0, 0);
  swing->time = 1.2f;
  engine->Frame(1.0f / 60.0f);
  // Together with the frame above this makes 72 frames, exactly one swing of 1.2 s, so the angle
  // is read at the far end.
  Run(1.2f - 1.0f / 60.0f);
  EXPECT_NEAR(o->transform().eulerAngles().x, 14.0f, 0.05f);
  Run(1.2f);
  // Quat takes w first, so this is the identity, the rotation the banner started with.
  EXPECT_NEAR(std::fabs(glm::dot(o->transform().rotation(), Quat(1, 0, 0, 0))), 1.0f, 1e-5f);
  EXPECT_TRUE(Tweens::Get().IsTweening(o));
}

TEST_F(Scenery, MpbControllerColoursOneRendererWithoutTouchingTheSharedMaterial) {
  Material* shared = MaterialLibrary::Get().GetOrCreate("test_block", Color(1, 1, 1, 1));
  GameObject* a = scene().CreateObject("block_a");
  auto* ra = a->AddComponent<MeshRenderer>(MeshLibrary::Get().Builtin("box"), shared);
  a->AddComponent<MpbController>()->color = Color(1, 0, 0, 1);
  GameObject* b = scene().CreateObject("block_b");
  auto* rb = b->AddComponent<MeshRenderer>(MeshLibrary::Get().Builtin("box"), shared);
  b->AddComponent<MpbController>()->color = Color(0, 0, 1, 1);
  scene().CreateObject("no_renderer")->AddComponent<MpbController>();  // a set-up error, harmless
  engine->Frame(1.0f / 60.0f);
  EXPECT_EQ(ra->EffectiveColor(), Color(1, 0, 0, 1));
  EXPECT_EQ(rb->EffectiveColor(), Color(0, 0, 1, 1));
  EXPECT_EQ(shared->color, Color(1, 1, 1, 1));
  // The test never sets renderer; the controller has to find the one on its own object.
  EXPECT_EQ(a->GetComponent<MpbController>()->renderer.get(), ra);
  EXPECT_EQ(a->GetComponent<MpbController>()->_materialPropertyBlock.GetColor("_BaseColor"), Color(1, 0, 0, 1));
}

TEST_F(Scenery, AnimationReferencePlaysTheEffectOfItsFirstChild) {
  auto make = [&](const char* inName, bool inWithEffect) {
    GameObject* o = scene().CreateObject(inName);
    // Created first so that it becomes child 0, which is the child the component looks at.
    GameObject* first = scene().CreateObject("Burst", o);
    if (inWithEffect) first->AddComponent<ParticleSystem>();
    scene().CreateObject("cannon", o)->AddComponent<ParticleSystem>();  // not child 0: never played
    o->AddComponent<AnimationReference>();
    return o;
  };
  GameObject* left = make("confetti_01", true);
  GameObject* right = make("confetti_02", true);
  make("confetti_bare", false);
  ParticleSystem* leftBurst = left->child(0)->GetComponent<ParticleSystem>();
  ParticleSystem* rightBurst = right->child(0)->GetComponent<ParticleSystem>();
  // No frame has run yet, so the entry point has to exist before Start.
  ASSERT_TRUE(EntryPoints::Get().Has("AnimationReference.PlayParticleOnTime"));
  // An animation event of one object names it.
  EXPECT_TRUE(EntryPoints::Get().Call("AnimationReference.PlayParticleOnTime", std::vector<std::string>{"confetti_02"}));
  EXPECT_EQ(leftBurst->playCount(), 0);
  EXPECT_EQ(rightBurst->playCount(), 1);
  // Without a name the call reaches every object with the component, including the one whose first
  // child has no effect. The right burst therefore goes from 1 to 2 and the left from 0 to 1.
  EXPECT_TRUE(EntryPoints::Get().Call("AnimationReference.PlayParticleOnTime"));
  EXPECT_EQ(leftBurst->playCount(), 1);
  EXPECT_EQ(rightBurst->playCount(), 2);
  EXPECT_EQ(left->child(1)->GetComponent<ParticleSystem>()->playCount(), 0);
  // Destroys the scene as well, so the object and effect pointers above are dead from here on.
  // Only the entry point table may still be asked.
  engine.reset();
  EXPECT_FALSE(EntryPoints::Get().Has("AnimationReference.PlayParticleOnTime"));
}

}  // namespace
}  // namespace rs
