// The throw mode on the throw range: picking by ray, the hop to the throw position, the
// pull, the launch under physics, and the dotted prediction.
#include <cmath>

#include "ControlsFixture.h"
#include "controls/ThrowManager.h"
#include "controls/ThrowObject.h"
#include "controls/ThrowScore.h"
#include "controls/ThrowTarget.h"
#include "controls/ThrowTrajectory.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Text.h"

namespace rs::test {
namespace {

class ThrowRange : public ControlsWorld {
 protected:
  ThrowManager* manager = nullptr;
  ThrowTrajectory* dots = nullptr;
  Vec3 throwPoint{0.0f};

  void SetUp() override {
    BuildThrow();
    manager = scene().FindComponent<ThrowManager>();
    dots = scene().FindComponent<ThrowTrajectory>();
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(dots, nullptr);
    throwPoint = manager->throwPosition->position();
  }
  // Frame 0: the game starts by itself.
  void Start() {
    Step();
    ASSERT_TRUE(game().GameActive);
  }

  ThrowObject* Ball(int i) { return scene().Find("Ball_" + std::to_string(i))->GetComponent<ThrowObject>(); }
  static Vec2 ScreenOf(const Vec3& inWorld) {
    const Vec3 p = Camera::main()->WorldToScreenPoint(inWorld);
    return Vec2(p.x, p.y);
  }
  // A finger's tap: down in one frame, up in the next (as the input script taps). Note that
  // a tap anywhere is also a press and a release: it drops an object that is ready.
  void TapOn(GameObject* inObject) {
    const Vec2 at = ScreenOf(inObject->transform().position());
    Press(at);
    Release(at);
  }
  // Picks a ball and waits for its hop to land (30 frames from the pick's frame on).
  void PickAndLand(int i) {
    TapOn(Ball(i)->gameObject());
    Frames(28);
    ASSERT_TRUE(manager->isCanThrow);
    ASSERT_EQ(manager->ThrowObject.get(), Ball(i));
  }
  Vec3 Velocity(ThrowObject* inBall) { return inBall->rb->velocity(); }
  // An empty spot of the sky, away from every object.
  static constexpr Vec2 kPull{360.0f, 1150.0f};
};

TEST_F(ThrowRange, APickHopsTheObjectToTheThrowPositionAndOnlyTheLandingMakesItThrowable) {
  Start();
  ThrowObject* ball = Ball(1);
  EXPECT_TRUE(ball->rb->isKinematic) << "resting kinematic before its first frame is over";
  const Vec3 start = ball->startPosition;
  EXPECT_TRUE(NearlyEqual(start, ball->pos()));
  ball->transform().SetEulerAngles(Vec3(0, 40, 10));
  TapOn(ball->gameObject());
  EXPECT_EQ(manager->ThrowObject.get(), ball);
  EXPECT_FALSE(manager->isCanThrow);
  Frames(27);  // 29 frames from the pick on: still under way
  EXPECT_FALSE(manager->isCanThrow);
  EXPECT_GT(ball->pos().y, std::min(start.y, throwPoint.y)) << "it hops";
  Step();
  EXPECT_TRUE(manager->isCanThrow);
  EXPECT_TRUE(NearlyEqual(ball->pos(), throwPoint, 1e-4f));
  EXPECT_LT(Angle(ball->transform().rotation(), Quat(1, 0, 0, 0)), 1e-2f) << "turned upright";
  EXPECT_TRUE(NearlyEqual(manager->startPoint, throwPoint) && NearlyEqual(manager->endPoint, throwPoint));
  EXPECT_FLOAT_EQ(manager->mouseZ, -0.15f);
}

TEST_F(ThrowRange, PicksThatMissLeaveEverythingAsItWas) {
  Start();
  struct Case {
    const char* name;
    Vec2 at;
  };
  const Case cases[] = {
      {"the sky", kPull},
      {"a crate: no tag", ScreenOf(scene().Find("Crate_0")->transform().position())},
      {"the bench: no tag", ScreenOf(scene().Find("Bench")->transform().position() + Vec3(1.2f, 0, 0))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Press(c.at);
    Release(c.at);
    EXPECT_EQ(manager->ThrowObject.get(), nullptr);
    EXPECT_FALSE(manager->isCanThrow);
    EXPECT_FALSE(dots->dotsParent->activeSelf());
  }
  // A thrown object is never picked again.
  PickAndLand(0);
  Press(kPull);
  Release(kPull);
  ASSERT_TRUE(Ball(0)->ObjectThrowed);
  Seconds(2.0f);
  TapOn(Ball(0)->gameObject());
  EXPECT_EQ(manager->ThrowObject.get(), Ball(0));
  EXPECT_FALSE(Tweens::Get().IsTweening(Ball(0)->gameObject()));
}

TEST_F(ThrowRange, TheObjectHeldAtStartCanNeitherBeDraggedNorPickedUntilAnotherWasPicked) {
  manager->ThrowObject = Ball(2);  // set in the scene
  Start();
  TapOn(Ball(2)->gameObject());
  EXPECT_FALSE(manager->isCanThrow);
  Press(kPull);
  MoveTo(kPull + Vec2(0.0f, -60.0f));
  Release(kPull);
  EXPECT_FALSE(manager->isDragging);
  EXPECT_FALSE(Ball(2)->ObjectThrowed);
  EXPECT_TRUE(NearlyEqual(Ball(2)->pos(), Ball(2)->startPosition));
  PickAndLand(3);
  PickAndLand(2);
}

TEST_F(ThrowRange, PickingAnotherSendsTheFirstBackAndOnlyTheLastHopCounts) {
  Start();
  PickAndLand(0);
  TapOn(Ball(1)->gameObject());
  EXPECT_FALSE(manager->isCanThrow);
  Seconds(ThrowObject::kJumpTime);
  EXPECT_TRUE(NearlyEqual(Ball(0)->pos(), Ball(0)->startPosition, 1e-4f))
      << "back home in the same 0.5 s " << Ball(0)->pos().x << " " << Ball(0)->pos().y << " " << Ball(0)->pos().z
      << " kinematic " << Ball(0)->rb->isKinematic;
  EXPECT_TRUE(NearlyEqual(Ball(1)->pos(), throwPoint, 1e-4f));
  EXPECT_TRUE(manager->isCanThrow);

  // Changing one's mind mid-hop: the first hop is cut off, its landing never counts.
  TapOn(Ball(2)->gameObject());
  Frames(11);
  TapOn(Ball(3)->gameObject());  // 13 frames into Ball 2's hop
  Frames(20);  // Ball 2's hop would have landed by now
  EXPECT_FALSE(manager->isCanThrow);
  EXPECT_FALSE(NearlyEqual(Ball(2)->pos(), throwPoint, 0.05f)) << "Ball 2 was sent back, not left to land";
  Frames(10);
  EXPECT_TRUE(manager->isCanThrow);
  EXPECT_TRUE(NearlyEqual(Ball(3)->pos(), throwPoint, 1e-4f));
  EXPECT_TRUE(NearlyEqual(Ball(2)->pos(), Ball(2)->startPosition, 1e-4f));
}

TEST_F(ThrowRange, APressAndAReleaseInConsecutiveFramesJustDropTheObject) {
  Start();
  PickAndLand(1);
  manager->force = Vec3(3, 3, 3);  // left over from an earlier throw
  Press(kPull);
  EXPECT_TRUE(manager->isDragging);
  EXPECT_EQ(manager->force, Vec3(0.0f)) << "the press frame's hold computes from coinciding points";
  Release(kPull);
  EXPECT_TRUE(Ball(1)->ObjectThrowed);
  EXPECT_FALSE(Ball(1)->rb->isKinematic);
  EXPECT_FALSE(manager->isDragging);
  Frames(10);
  const Vec3 v = Velocity(Ball(1));
  EXPECT_NEAR(v.x, 0.0f, 1e-4f);
  EXPECT_NEAR(v.z, 0.0f, 1e-4f);
  EXPECT_LT(v.y, -1.0f) << "falling";
  EXPECT_NEAR(Ball(1)->pos().x, throwPoint.x, 1e-4f);
}

TEST_F(ThrowRange, TheThrowGoesAgainstTheDragAndAlwaysForward) {
  const float pf = manager->pushForce;
  const float tcs = manager->throwControlSpeed;
  struct Case {
    const char* name;
    std::vector<Vec2> moves;  // pointer travel per hold frame, pixels
    Vec3 force;
  };
  // Mouse axes: 0.1 per pixel on this 720-wide screen, then times the frame time.
  const float unit = 0.1f * kFrame;
  const Case cases[] = {
      {"ending where it started", {{40, -30}, {-40, 30}}, Vec3(0.0f, 0.15f * tcs * pf, 0.5f * pf)},
      {"left", {{-60, 0}}, Vec3(60 * unit * tcs * pf, 0.15f * tcs * pf, 0.5f * pf)},
      {"down and right", {{30, -90}}, Vec3(-30 * unit * tcs * pf, (0.15f + 90 * unit) * tcs * pf, 0.5f * pf)},
  };
  int ball = 0;
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PickAndLand(ball);
    Vec2 at = kPull;
    Press(at);
    for (const Vec2& m : c.moves) {
      at += m;
      MoveTo(at);
    }
    Step([at] { Input::FeedPointerMove(at); });  // a still frame: the force catches up
    EXPECT_TRUE(NearlyEqual(manager->force, c.force, 1e-4f))
        << manager->force.x << " " << manager->force.y << " " << manager->force.z;
    Release(at);
    EXPECT_TRUE(Ball(ball)->ObjectThrowed);
    EXPECT_TRUE(NearlyEqual(Velocity(Ball(ball)), c.force / Ball(ball)->rb->mass, 1e-3f))
        << "an impulse: velocity = force / mass";
    ++ball;
  }
}

TEST_F(ThrowRange, TheDotsPredictTheFlightOfAMassOfOneWithoutDrag) {
  dots->dotSpacing = 0.1f;  // six frames per dot
  Start();
  PickAndLand(2);
  ThrowObject* ball = Ball(2);
  ASSERT_FLOAT_EQ(ball->rb->mass, 1.0f);
  ASSERT_FLOAT_EQ(ball->rb->linearDamping, 0.0f);
  Press(kPull);
  MoveTo(kPull + Vec2(-25.0f, -80.0f));
  Step();
  ASSERT_TRUE(dots->dotsParent->activeSelf()) << "shown while pulling";
  Release(kPull + Vec2(-25.0f, -80.0f));
  ASSERT_TRUE(ball->ObjectThrowed);
  std::vector<Vec3> predicted;
  for (const TransformRef& d : dots->dotsList) predicted.push_back(d->position());
  EXPECT_FALSE(dots->dotsParent->activeSelf()) << "hidden at the release";
  for (int i = 0; i < 5; ++i) {
    Frames(6);
    SCOPED_TRACE(i);
    const Vec3 at = ball->pos();
    const Vec3 want = predicted[static_cast<size_t>(i)];
    EXPECT_NEAR(at.x, want.x, 1e-3f);
    EXPECT_NEAR(at.z, want.z, 1e-3f);
    // The physics integrates in 1/60 s steps: at most 0.5 g dt t off the exact parabola.
    EXPECT_NEAR(at.y, want.y, 0.5f * 9.81f * kFrame * 0.1f * static_cast<float>(i + 1) + 1e-3f);
  }
}

TEST_F(ThrowRange, TheDotsAreMadeOnceAndShowFromThePullsSecondFrame) {
  Start();
  const size_t made = dots->dotsList.size();
  ASSERT_EQ(made, static_cast<size_t>(dots->dotsNumber));
  GameObject* parent = dots->dotsParent.get();
  EXPECT_EQ(parent->childCount(), dots->dotsNumber);
  EXPECT_FALSE(parent->activeSelf());
  PickAndLand(0);
  const size_t objects = scene().ObjectCount();
  Press(kPull);
  EXPECT_FALSE(parent->activeSelf()) << "the pick step of the press frame hides them again";
  MoveTo(kPull + Vec2(0.0f, -20.0f));
  EXPECT_TRUE(parent->activeSelf());
  Frames(5);
  EXPECT_EQ(scene().ObjectCount(), objects) << "holding makes nothing";
  EXPECT_EQ(parent->childCount(), dots->dotsNumber);
  Release(kPull);
  EXPECT_FALSE(parent->activeSelf());
}

TEST_F(ThrowRange, NothingHappensWhileTheGameIsNotActive) {
  Start();
  game().GameActive = false;
  TapOn(Ball(0)->gameObject());
  Seconds(1.0f);
  EXPECT_EQ(manager->ThrowObject.get(), nullptr);
  game().GameActive = true;
  PickAndLand(0);
  game().GameActive = false;
  Press(kPull);
  Release(kPull);
  EXPECT_FALSE(manager->isDragging);
  EXPECT_FALSE(Ball(0)->ObjectThrowed);
}

TEST_F(ThrowRange, ATossAtTheCratesKnocksThemDown) {
  Start();
  PickAndLand(1);
  const Vec3 top = scene().Find("Crate_5")->transform().position();
  Vec2 at = kPull;
  Press(at);
  for (int i = 0; i < 10; ++i) {  // 62 px right, 103 px down: drawn back from the crate pyramid
    at += Vec2(6.2f, -10.3f);
    MoveTo(at);
  }
  Step([at] { Input::FeedPointerMove(at); });
  Release(at);
  Seconds(3.0f);
  const Vec3 after = scene().Find("Crate_5")->transform().position();
  EXPECT_GT(glm::length(after - top), 0.3f) << "the top crate was hit or fell";
}

// The range's board: the hits counted from the targets knocked out of place, the
// instruction that follows the mode, and Reset.
class ThrowBoard : public ThrowRange {
 protected:
  ThrowScore* score = nullptr;
  void SetUp() override {
    ThrowRange::SetUp();
    score = scene().FindComponent<ThrowScore>();
    ASSERT_NE(score, nullptr);
  }
  std::string Instruction() { return score->textInstruction->text; }
  std::string HitsLabel() { return score->textHits->text; }
  std::vector<ThrowTarget*> Targets() {
    std::vector<ThrowTarget*> out;
    GameObject* holder = score->targets.get();
    for (int i = 0; i < holder->childCount(); ++i) {
      if (auto* t = holder->child(i)->GetComponent<ThrowTarget>(); t != nullptr && holder->child(i)->activeSelf()) {
        out.push_back(t);
      }
    }
    return out;
  }
  int KnockedCount() {
    int n = 0;
    for (ThrowTarget* t : Targets()) n += t->Knocked ? 1 : 0;
    return n;
  }
  // The toss of ATossAtTheCratesKnocksThemDown: 62 px right and 103 px down.
  void TossAtTheCrates() {
    Vec2 at = kPull;
    Press(at);
    for (int i = 0; i < 10; ++i) {
      at += Vec2(6.2f, -10.3f);
      MoveTo(at);
    }
    Step([at] { Input::FeedPointerMove(at); });
    Release(at);
  }
  void TapReset() {
    const Vec3 at = scene().Find("BtnReset")->transform().position();  // canvas: world = screen pixels
    Tap(Vec2(at.x, at.y));
  }
};

TEST_F(ThrowBoard, HitsAreTheTargetsKnockedDownAndResetPutsFreshOnesOut) {
  Start();
  EXPECT_EQ(HitsLabel(), "Hits: 0");
  EXPECT_EQ(Instruction(), "Tap a ball to pick it up");
  ASSERT_EQ(Targets().size(), 12u);
  Seconds(2.0f);
  EXPECT_EQ(score->Hits, 0) << "settling on the tables is no hit";

  PickAndLand(1);
  EXPECT_EQ(Instruction(), "Drag to aim, let go to throw");
  TossAtTheCrates();
  Seconds(3.0f);
  EXPECT_GE(score->Hits, 2) << "the toss brings crates down";
  EXPECT_EQ(score->Hits, KnockedCount()) << "each knocked target once";
  EXPECT_EQ(HitsLabel(), "Hits: " + std::to_string(score->Hits));
  EXPECT_EQ(Instruction(), "Tap a ball to pick it up");

  // Reset with a ball waiting at the throw position: a fresh set, the mode holding nothing.
  PickAndLand(2);
  TapReset();
  EXPECT_EQ(score->Hits, 0);
  EXPECT_EQ(HitsLabel(), "Hits: 0");
  EXPECT_EQ(manager->ThrowObject.get(), nullptr) << "the mode holds nothing, as at the start";
  EXPECT_FALSE(manager->isCanThrow);
  Step();  // the old set is gone at the end of the tap's frame
  ASSERT_EQ(Targets().size(), 12u);
  for (ThrowTarget* t : Targets()) {
    EXPECT_FALSE(t->Knocked);
    EXPECT_TRUE(NearlyEqual(t->transform().position(), t->startPosition, 0.05f)) << t->gameObject()->name();
  }
  GameObject* balls = score->throwables.get();
  ASSERT_EQ(balls->childCount(), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_FALSE(Ball(i)->ObjectThrowed);
    EXPECT_TRUE(NearlyEqual(Ball(i)->pos(), Ball(i)->startPosition)) << "on the bench";
  }
  EXPECT_EQ(Instruction(), "Tap a ball to pick it up");
  Seconds(2.0f);
  EXPECT_EQ(score->Hits, 0);

  // The fresh set plays as the first one did.
  PickAndLand(1);
  TossAtTheCrates();
  Seconds(3.0f);
  EXPECT_TRUE(Ball(1)->ObjectThrowed);
  EXPECT_GE(score->Hits, 2);
}

TEST_F(ThrowBoard, TheInstructionSaysWhatIsLeftToDo) {
  Start();
  for (int i = 0; i < 4; ++i) {
    PickAndLand(i);
    Press(kPull);
    Release(kPull);  // dropped in front of the bench
  }
  Step();
  EXPECT_EQ(Instruction(), "Out of balls: tap Reset");
  for (ThrowTarget* t : Targets()) t->transform().SetPosition(t->startPosition + Vec3(0.0f, 0.0f, 3.0f));
  Step();
  EXPECT_EQ(score->Hits, 12);
  EXPECT_EQ(Instruction(), "All down! Tap Reset");
  TapReset();
  EXPECT_EQ(Instruction(), "Tap a ball to pick it up");
}

// The dot row on its own: made once with falling scales.
class DotRow : public ControlsWorld {};

TEST_F(DotRow, ScalesFallByOneStepWhileAboveTheMinimum) {
  struct Case {
    int number;
    float maxScale, minScale;
    std::vector<float> scales;
  };
  const Case cases[] = {
      {5, 1.0f, 0.5f, {1.0f, 0.8f, 0.6f, 0.4f, 0.4f}},  // the last ones one step below the minimum
      {4, 0.4f, 0.0f, {0.4f, 0.3f, 0.2f, 0.1f}},
      {1, 0.3f, 0.1f, {0.3f}},
      {0, 0.3f, 0.1f, {}},
      {-2, 0.3f, 0.1f, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    MakeEngine();
    GameObject* parent = scene().CreateObject("Dots");
    parent->transform().SetPosition(Vec3(3, 0, 0));
    auto* row = scene().CreateObject("Row")->AddComponent<ThrowTrajectory>();
    row->dotsNumber = c.number;
    row->dotsParent = parent;
    row->dotMaxScale = c.maxScale;
    row->dotMinScale = c.minScale;
    row->dotSpacing = 0.1f;
    row->dotTemplate = [](Scene& s, GameObject* p) { return s.CreateObject("Dot", p); };
    Step();
    EXPECT_FALSE(parent->activeSelf()) << "hidden before the first frame";
    ASSERT_EQ(row->dotsList.size(), c.scales.size());
    EXPECT_EQ(parent->childCount(), static_cast<int>(c.scales.size()));
    for (size_t i = 0; i < c.scales.size(); ++i) {
      EXPECT_NEAR(row->dotsList[i]->localScale().x, c.scales[i], 1e-5f) << i;
      EXPECT_EQ(row->dotsList[i]->parent(), &parent->transform());
    }
    // The prediction: (i + 1) × spacing seconds of flight under the world's gravity.
    PhysicsWorld::Get()->gravity = Vec3(0.0f, -10.0f, 0.0f);
    row->UpdateDots(Vec3(1, 2, 3), Vec3(4, 5, 6));
    for (size_t i = 0; i < c.scales.size(); ++i) {
      const float t = 0.1f * static_cast<float>(i + 1);
      EXPECT_TRUE(NearlyEqual(row->dotsList[i]->position(), Vec3(1 + 4 * t, 2 + 5 * t - 5 * t * t, 3 + 6 * t), 1e-4f));
    }
  }
}

}  // namespace
}  // namespace rs::test
