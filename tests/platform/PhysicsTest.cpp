// Trigger volumes, rigid bodies and ray casts on tiny scenes, stepped at 1/60 s with
// objects moved by code between steps.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Scene.h"

namespace rs {
namespace {

constexpr float kDt = 1.0f / 60.0f;
using Log = std::vector<std::string>;

// Writes "<own object> enter|exit <other>" into a shared log, then runs an optional action.
class Recorder : public Component {
 public:
  // Not owned; null turns recording off, while the actions below still run.
  Log* log = nullptr;
  std::function<void(GameObject&)> onEnter;
  std::function<void(GameObject&)> onExit;
  // The line is written before the action runs, so an action that destroys or disables objects
  // cannot lose the entry of the event that started it.
  void OnTriggerEnter(GameObject& inOther) override {
    if (log) log->push_back(gameObject()->name() + " enter " + inOther.name());
    if (onEnter) onEnter(inOther);
  }
  void OnTriggerExit(GameObject& inOther) override {
    if (log) log->push_back(gameObject()->name() + " exit " + inOther.name());
    if (onExit) onExit(inOther);
  }
};

class PhysicsFixture : public ::testing::Test {
 protected:
  // The world is made first and outlives the scene, as in the engine.
  PhysicsWorld world;
  Scene scene;
  Log log;

  // A volume with a Recorder. Fields are set after the Collider registered, as a recipe does.
  GameObject* Volume(const std::string& inName, const Vec3& inPos, const Vec3& inSize = Vec3(1.0f),
                     Collider::Shape inShape = Collider::Box, GameObject* inParent = nullptr) {
    GameObject* o = scene.CreateObject(inName, inParent);
    // This is a world position even under a parent: an item placed at z = -8 below a player at z =
    // -10 ends up with an offset of +2.
    o->transform().SetPosition(inPos);
    auto* c = o->AddComponent<Collider>();
    c->shape = inShape;
    c->size = inSize;
    Recorder* r = o->AddComponent<Recorder>();
    r->log = &log;
    return o;
  }
  static Collider* Col(GameObject* o) { return o->GetComponent<Collider>(); }
  static Recorder* Rec(GameObject* o) { return o->GetComponent<Recorder>(); }
  // Destroyed objects are flushed after each world step, so a Destroy called from a callback is
  // followed by a flush before the next step begins.
  void Step(int inSteps = 1) {
    for (int i = 0; i < inSteps; ++i) {
      world.Step(kDt);
      scene.FlushDestroyed();
    }
  }
  // Swapping leaves the shared log empty, so each call returns just the lines since the previous
  // one. The recorders keep pointing at the same Log object.
  Log Take() {
    Log out;
    out.swap(log);
    return out;
  }
};

// ---- triggers ---------------------------------------------------------------------------

using PhysicsTriggerTest = PhysicsFixture;

// The mover goes from x = -3 to x = 3 in steps of 0.1. The half widths add up to 0.5 + 0.525 =
// 1.025, a limit that lies between the grid positions 1.0 and 1.1, so rounding of the positions
// cannot shift the expected step. At k = 20 the mover is at -1.0 and inside; at k = 40 it is at
// 1.0 and still inside; at k = 41 it is at 1.1 and out.
TEST_F(PhysicsTriggerTest, PassThroughEntersAndExitsOnTheExactSteps) {
  GameObject* mover = Volume("mover", Vec3(-3, 0, 0));
  Volume("gate", Vec3(0), Vec3(1.05f, 1, 1));  // overlap while |x| < 1.025
  int enterStep = -1;
  int exitStep = -1;
  for (int k = 0; k <= 60; ++k) {
    mover->transform().SetPosition(Vec3(static_cast<float>(k - 30) / 10.0f, 0, 0));
    Step();
    for (const std::string& line : Take()) {
      if (line == "mover enter gate") {
        EXPECT_EQ(enterStep, -1) << "entered twice";
        enterStep = k;
      } else if (line == "mover exit gate") {
        EXPECT_EQ(exitStep, -1) << "left twice";
        exitStep = k;
      } else {
        // The gate's own lines are allowed but not timed; any other text fails the test.
        EXPECT_TRUE(line == "gate enter mover" || line == "gate exit mover") << line;
      }
    }
  }
  EXPECT_EQ(enterStep, 20);  // x = -1.0 is the first overlapping position
  EXPECT_EQ(exitStep, 41);   // x = 1.1 is the first one clear of the gate
}

// The volume a is created before b, so its line comes first both on entering and on leaving,
// although a is the one that moves.
TEST_F(PhysicsTriggerTest, BothSidesAreToldAndTheFirstRegisteredFirst) {
  GameObject* a = Volume("a", Vec3(5, 0, 0));
  Volume("b", Vec3(0));
  Step();
  EXPECT_TRUE(Take().empty());
  a->transform().SetPosition(Vec3(0.5f, 0, 0));
  Step();
  EXPECT_EQ(Take(), (Log{"a enter b", "b enter a"}));
  Step(5);
  EXPECT_TRUE(Take().empty()) << "a resting pair reports once";
  a->transform().SetPosition(Vec3(5, 0, 0));
  Step();
  EXPECT_EQ(Take(), (Log{"a exit b", "b exit a"}));
}

// Each case: B placed just clear of A (gap 0.01, inside Bullet's contact threshold), then
// overlapping, then just clear again. An exit must come on that very step.
struct ShapeCase {
  const char* name;
  Collider::Shape shapeA;
  Vec3 sizeA;
  Collider::Shape shapeB;
  Vec3 sizeB;
  Vec3 eulerB;  // degrees
  Vec3 scaleB;
  Vec3 clear;    // B's position just clear of A
  Vec3 overlap;  // B's position overlapping A
};

class PhysicsShapeTest : public PhysicsFixture, public ::testing::WithParamInterface<ShapeCase> {};

// One case runs clear, overlapping, clear. The first step proves that a small gap is not taken for
// contact, the last that the exit is not held back while the shapes are still close.
TEST_P(PhysicsShapeTest, NearMissOverlapNearMiss) {
  const ShapeCase& c = GetParam();
  Volume("a", Vec3(0), c.sizeA, c.shapeA);
  GameObject* b = Volume("b", c.clear, c.sizeB, c.shapeB);
  // Rotation and scale are set after the volume registered, so the first step has to pick them up.
  // RotatedBox and ScaledBox would miss their enter otherwise, because their overlap positions
  // 1.15 and 1.4 lie beyond the limit of 1.0 for plain unit boxes.
  b->transform().SetEulerAngles(c.eulerB);
  b->transform().SetLocalScale(c.scaleB);
  Step();
  EXPECT_TRUE(Take().empty()) << "near miss reported as overlap";
  b->transform().SetPosition(c.overlap);
  Step();
  EXPECT_EQ(Take(), (Log{"a enter b", "b enter a"}));
  b->transform().SetPosition(c.clear);
  Step();
  EXPECT_EQ(Take(), (Log{"a exit b", "b exit a"})) << "exit late or missing";
}

constexpr Collider::Shape kBox = Collider::Box;
constexpr Collider::Shape kSphere = Collider::Sphere;
constexpr Collider::Shape kCapsule = Collider::Capsule;

// Each clear position is the touching distance plus 0.01. Unit boxes and spheres touch at 0.5 +
// 0.5 = 1.0, the capsule of height 3 meets the box above it at 1.5 + 0.5 = 2.0, and the big box
// meets the small one at 2 + 0.1 = 2.1. Turned by 45 degrees, a unit box reaches 0.7071 along x,
// which gives 1.2071; scaled by 2 it reaches 1.0, which gives 1.5. At height 0.8 the sphere still
// faces the straight side of the capsule, which runs to 1.0.
INSTANTIATE_TEST_SUITE_P(
    Shapes, PhysicsShapeTest,
    ::testing::Values(
        ShapeCase{"BoxBox", kBox, Vec3(1), kBox, Vec3(1), Vec3(0), Vec3(1), {1.01f, 0, 0}, {0.9f, 0, 0}},
        ShapeCase{"SphereSphere", kSphere, Vec3(1), kSphere, Vec3(1), Vec3(0), Vec3(1), {0, 0, 1.01f}, {0, 0, 0.9f}},
        ShapeCase{"SphereBox", kSphere, Vec3(1), kBox, Vec3(1), Vec3(0), Vec3(1), {1.01f, 0, 0}, {0.95f, 0, 0}},
        ShapeCase{"CapsuleTopBox", kCapsule, Vec3(1, 3, 1), kBox, Vec3(1), Vec3(0), Vec3(1), {0, 2.01f, 0},
                  {0, 1.9f, 0}},
        ShapeCase{"CapsuleSideSphere", kCapsule, Vec3(1, 3, 1), kSphere, Vec3(1), Vec3(0), Vec3(1), {1.01f, 0.8f, 0},
                  {0.9f, 0.8f, 0}},
        ShapeCase{"BoxInsideBigBox", kBox, Vec3(4), kBox, Vec3(0.2f), Vec3(0), Vec3(1), {2.11f, 0, 0}, {0.5f, 0, 0}},
        ShapeCase{"SphereInsideBigBox", kBox, Vec3(4), kSphere, Vec3(1), Vec3(0), Vec3(1), {2.51f, 0, 0}, {0, 0, 0}},
        ShapeCase{"RotatedBox", kBox, Vec3(1), kBox, Vec3(1), Vec3(0, 45, 0), Vec3(1), {1.2171f, 0, 0},
                  {1.15f, 0, 0}},
        ShapeCase{"ScaledBox", kBox, Vec3(1), kBox, Vec3(1), Vec3(0), Vec3(2, 1, 1), {1.51f, 0, 0}, {1.4f, 0, 0}}),
    [](const ::testing::TestParamInfo<ShapeCase>& inInfo) { return std::string(inInfo.param.name); });

// The position of b stays at x = 0.9 throughout. Only collider fields and the scale change, and
// each change has to show in the pair at the very next step.
TEST_F(PhysicsTriggerTest, ResizeCenterAndTriggerChangesCountWithoutMoving) {
  GameObject* a = Volume("a", Vec3(0));
  GameObject* b = Volume("b", Vec3(0.9f, 0, 0));
  Step(3);
  EXPECT_EQ(Take(), (Log{"a enter b", "b enter a"}));
  Col(b)->size = Vec3(0.6f);  // now spans x 0.6..1.2: clear of a
  Step();
  EXPECT_EQ(Take(), (Log{"a exit b", "b exit a"}));
  // The box is now centred on 0.4 and spans x 0.1..0.7, while a ends at 0.5.
  Col(b)->center = Vec3(-0.5f, 0, 0);  // back over a
  Step();
  EXPECT_EQ(Take(), (Log{"a enter b", "b enter a"}));
  // The offset shrinks to 0.05 and the half width to 0.03, so the box spans x 0.82..0.88, clear of
  // a.
  b->transform().SetLocalScale(Vec3(0.1f));  // scaled volume and offset shrink together
  Step();
  EXPECT_EQ(Take(), (Log{"a exit b", "b exit a"}));
  b->transform().SetLocalScale(Vec3(1.0f));
  Step();
  EXPECT_EQ(Take(), (Log{"a enter b", "b enter a"}));
  Col(a)->isTrigger = false;
  Step();
  EXPECT_TRUE(Take().empty()) << "one trigger is enough";
  Col(b)->isTrigger = false;
  Step();
  EXPECT_EQ(Take(), (Log{"a exit b", "b exit a"})) << "two solid volumes are not a trigger pair";
  Col(b)->isTrigger = true;
  // A sphere of size 0.6 around x = 0.4 still reaches over a, so the two changes made before one
  // step give a single enter.
  Col(b)->shape = Collider::Sphere;
  Step();
  EXPECT_EQ(Take(), (Log{"a enter b", "b enter a"}));
}

TEST_F(PhysicsTriggerTest, ManyRestingVolumesKeepTheirPairs) {
  // A row of touching-over items: each overlaps its neighbours; nothing moves.
  for (int i = 0; i < 6; ++i) Volume("i" + std::to_string(i), Vec3(0.9f * static_cast<float>(i), 0, 0));
  Step();
  EXPECT_EQ(Take().size(), 10u);  // 5 neighbour pairs, two sides each
  Step(20);
  EXPECT_TRUE(Take().empty());
  // An empty log alone could also mean that the pairs were lost silently, so the count is checked
  // as well.
  EXPECT_EQ(world.pairCount(), 5u);
}

// A volume's event goes to its own object first and then to the object with the nearest body up
// the parent chain; holder has no body, so the search passes through it. The other side is told
// about the object that carries the volume, not about the body: the gate hears of deep, never of
// player.
TEST_F(PhysicsTriggerTest, VolumesReportToTheNearestAncestorBody) {
  GameObject* player = Volume("player", Vec3(0, 0, -10));
  player->AddComponent<Rigidbody>()->isKinematic = true;
  GameObject* item = Volume("item", Vec3(0, 0, -8), Vec3(1), kBox, player);
  GameObject* holder = scene.CreateObject("holder", item);  // no body, no recorder
  Volume("deep", Vec3(0, 0, -6), Vec3(1), kBox, holder);
  // This child has a body of its own, so the search ends here and player hears nothing of its
  // contacts.
  GameObject* own = Volume("own", Vec3(3, 0, -6), Vec3(1), kBox, player);
  own->AddComponent<Rigidbody>()->isKinematic = true;
  GameObject* plainParent = scene.CreateObject("plainParent");
  plainParent->AddComponent<Recorder>()->log = &log;
  Volume("loose", Vec3(0, 0, 20), Vec3(1), kBox, plainParent);
  Volume("gate", Vec3(0, 0, 0));
  Step();
  EXPECT_TRUE(Take().empty());

  // Offsets from the player: item +2, deep +4, own (3, 0, +4).
  player->transform().SetPosition(Vec3(0, 0, -4));  // deep reaches the gate
  Step();
  EXPECT_EQ(Take(), (Log{"deep enter gate", "player enter gate", "gate enter deep"}));

  // Item is now at z = 0 and deep at z = 2. Both changes fall into one step, and the lines of the
  // exit come before those of the enter.
  player->transform().SetPosition(Vec3(0, 0, -2));  // item reaches it, deep leaves
  Step();
  EXPECT_EQ(Take(), (Log{"deep exit gate", "player exit gate", "gate exit deep", "item enter gate",
                         "player enter gate", "gate enter item"}));

  player->transform().SetPosition(Vec3(-3, 0, -4));  // only "own" (its own body) on the gate
  Step();
  EXPECT_EQ(Take(), (Log{"item exit gate", "player exit gate", "gate exit item", "own enter gate", "gate enter own"}));

  // The move of player on the next line carries this child along by (3, 0, 24), so it ends at (3,
  // 0, 74), away from the gate and from loose.
  own->transform().SetPosition(Vec3(0, 0, 50));
  player->transform().SetPosition(Vec3(0, 0, 20));  // player's own volume on a body-less child
  Step();
  EXPECT_EQ(Take(), (Log{"own exit gate", "gate exit own", "player enter loose", "loose enter player"}))
      << "a parent without a body hears nothing";
}

// Several of these volumes overlap one another all the time, but they belong to one body. Such
// pairs must not be reported, and they must not be counted either, also when the body carries two
// colliders itself.
TEST_F(PhysicsTriggerTest, VolumesOfOneBodyNeverPair) {
  GameObject* player = Volume("player", Vec3(0));
  player->AddComponent<Rigidbody>()->isKinematic = true;
  Volume("s1", Vec3(0, 0, 0.5f), Vec3(1), kBox, player);
  Volume("s2", Vec3(0, 0, 1.0f), Vec3(1), kBox, player);
  GameObject* extra = scene.CreateObject("extra", player);
  extra->AddComponent<Collider>();  // a second volume on a body-less child
  player->AddComponent<Collider>()->size = Vec3(2);  // and a second one on the body itself
  for (int i = 0; i < 10; ++i) {
    // Moving the body moves all its volumes together, so the test also covers steps in which their
    // positions changed.
    player->transform().Translate(Vec3(0, 0, 0.1f));
    Step();
  }
  EXPECT_TRUE(Take().empty());
  EXPECT_EQ(world.pairCount(), 0u);
}

// The player enters first at k = 11: at z = -0.9 the distance to 0.05 is 0.95, below the limit of
// 1. From then on first rides 0.95 ahead. At k = 17 the player is at -0.3 and first at 0.65, which
// is 0.95 from second, so first touches it and the body is told too.
TEST_F(PhysicsTriggerTest, PickedUpItemStopsPairingAndCollectsForTheBody) {
  GameObject* player = Volume("player", Vec3(0, 0, -2));
  player->AddComponent<Rigidbody>()->isKinematic = true;
  GameObject* first = Volume("first", Vec3(0, 0, 0.05f));
  Volume("second", Vec3(0, 0, 1.6f));
  // Passing true keeps the world position, so a picked up item stays where it was touched.
  // Changing the parent inside the callback also changes the body of the item while its pair is
  // still being reported.
  Rec(player)->onEnter = [player](GameObject& other) { other.transform().SetParent(&player->transform(), true); };
  for (int k = 1; k <= 20; ++k) {
    player->transform().SetPosition(Vec3(0, 0, static_cast<float>(k - 20) / 10.0f));
    Step();
  }
  // The pickup is told once to the player; the item's own side is skipped (same body now).
  // Then the stacked item touches the next loose one and collects it for the player.
  const Log got = Take();
  ASSERT_GE(got.size(), 3u);
  EXPECT_EQ(got[0], "player enter first");
  EXPECT_EQ(got[1], "first enter second");
  EXPECT_EQ(got[2], "player enter second");
  for (const std::string& line : got) {
    EXPECT_NE(line, "first enter player");
    EXPECT_EQ(line.find("exit"), std::string::npos) << line;
  }
  EXPECT_EQ(first->transform().parent(), &player->transform());
}

// The volumes s1 and s2 overlap from the start and never move, so only the change of the body they
// belong to can make or end their pair.
TEST_F(PhysicsTriggerTest, LeavingOrJoiningABodyWithoutMovingChangesThePair) {
  GameObject* player = Volume("player", Vec3(0, 0, -5));
  player->AddComponent<Rigidbody>()->isKinematic = true;
  Volume("s1", Vec3(0, 0, 0), Vec3(1), kBox, player);
  GameObject* s2 = Volume("s2", Vec3(0, 0, 0.5f), Vec3(1), kBox, player);
  GameObject* garbage = scene.CreateObject("garbage");
  Step(2);
  EXPECT_TRUE(Take().empty());
  // The new parent has no body, so s2 now stands alone while s1 still reports to player, which
  // gives three lines and not four.
  s2->transform().SetParent(&garbage->transform(), true);  // knocked off where it stood
  Step();
  EXPECT_EQ(Take(), (Log{"s1 enter s2", "player enter s2", "s2 enter s1"}));
  // Joining the same body again drops the pair without exit lines, unlike volumes that move apart.
  s2->transform().SetParent(&player->transform(), true);  // picked up again: ends silently
  Step(2);
  EXPECT_TRUE(Take().empty());
  EXPECT_EQ(world.pairCount(), 0u);
  // A disabled Rigidbody counts as none: the pair appears although the parent has not changed.
  player->GetComponent<Rigidbody>()->SetEnabled(false);  // no body: the parts pair up
  Step();
  EXPECT_EQ(Take(), (Log{"s1 enter s2", "s2 enter s1"})) << "without the body nobody hears for the parent";
}

// A callback acts on a third volume; pairs: (m,a) then (m,b), m registered first.
struct CallbackCase {
  const char* name;
  std::function<void(GameObject& m, GameObject& a, GameObject& b)> act;  // run on "m enter a"
  // The complete log of the step in which m arrives, in order.
  Log expected;
};

class PhysicsCallbackTest : public PhysicsFixture, public ::testing::WithParamInterface<CallbackCase> {};

TEST_P(PhysicsCallbackTest, ChangesInsideACallbackAreSeenAtOnce) {
  GameObject* m = Volume("m", Vec3(0, 0, -5));
  GameObject* a = Volume("a", Vec3(0.6f, 0, 0));
  GameObject* b = Volume("b", Vec3(-0.6f, 0, 0));
  Recorder* second = m->AddComponent<Recorder>();  // a second receiver on m, after the first
  second->log = &log;
  second->onEnter = [](GameObject& other) { (void)other; };
  const auto& act = GetParam().act;
  // The check for a keeps the action from running again when b is reported.
  Rec(m)->onEnter = [&](GameObject& other) {
    if (&other == a) act(*m, *a, *b);
  };
  m->transform().SetPosition(Vec3(0));
  Step();
  EXPECT_EQ(Take(), GetParam().expected);
  // Later steps never call into what was removed, and nothing is reported twice.
  Step(3);
  EXPECT_TRUE(Take().empty());
}

// The missing lines show what each change cuts off. Destroying, deactivating or disabling the
// volume of b removes its whole pair, while disabling its recorder removes just its own line,
// because the volume still takes part. Destroying a also silences the second recorder on m for
// that pair, but not the pair with b. Deactivating m ends everything after the first line.
INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsCallbackTest,
    ::testing::Values(
        CallbackCase{"Nothing",
                     [](GameObject&, GameObject&, GameObject&) {},
                     {"m enter a", "m enter a", "a enter m", "m enter b", "m enter b", "b enter m"}},
        CallbackCase{"DestroyThird",
                     [](GameObject&, GameObject&, GameObject& b) { b.scene().Destroy(&b); },
                     {"m enter a", "m enter a", "a enter m"}},
        CallbackCase{"DeactivateThird",
                     [](GameObject&, GameObject&, GameObject& b) { b.SetActive(false); },
                     {"m enter a", "m enter a", "a enter m"}},
        CallbackCase{"DisableThirdCollider",
                     [](GameObject&, GameObject&, GameObject& b) { b.GetComponent<Collider>()->SetEnabled(false); },
                     {"m enter a", "m enter a", "a enter m"}},
        CallbackCase{"DisableThirdRecorder",
                     [](GameObject&, GameObject&, GameObject& b) { b.GetComponent<Recorder>()->SetEnabled(false); },
                     {"m enter a", "m enter a", "a enter m", "m enter b", "m enter b"}},
        CallbackCase{"DestroyOtherSide",
                     [](GameObject&, GameObject& a, GameObject&) { a.scene().Destroy(&a); },
                     {"m enter a", "m enter b", "m enter b", "b enter m"}},
        CallbackCase{"DeactivateSelf",
                     [](GameObject& m, GameObject&, GameObject&) { m.SetActive(false); },
                     {"m enter a"}},
        CallbackCase{"DisableLaterReceiver",
                     [](GameObject& m, GameObject&, GameObject&) {
                       for (const auto& c : m.components()) {
                         auto* r = dynamic_cast<Recorder*>(c.get());
                         // GetComponent gives the first recorder, so this disables the later one.
                         // It has not been called yet for the current event, and its line is
                         // therefore missing from both pairs.
                         if (r != nullptr && r != m.GetComponent<Recorder>()) r->SetEnabled(false);
                       }
                     },
                     {"m enter a", "a enter m", "m enter b", "b enter m"}}),
    [](const ::testing::TestParamInfo<CallbackCase>& inInfo) { return std::string(inInfo.param.name); });

// Switching a volume off, by its collider, by its object or by destroying it, drops the pair
// without exit lines. Because the pair is really gone, switching the volume on again reports a new
// enter although nothing moved.
TEST_F(PhysicsTriggerTest, DisabledVolumeLeavesSilentlyAndReentersWhenEnabled) {
  Volume("m", Vec3(0));
  GameObject* a = Volume("a", Vec3(0.5f, 0, 0));
  Step();
  EXPECT_EQ(Take(), (Log{"m enter a", "a enter m"}));
  Col(a)->SetEnabled(false);
  Step(2);
  EXPECT_TRUE(Take().empty());
  // A disabled volume is taken out of the world, not just skipped: only m is still counted.
  EXPECT_EQ(world.colliderCount(), 1u);
  Col(a)->SetEnabled(true);
  Step();
  EXPECT_EQ(Take(), (Log{"m enter a", "a enter m"}));
  a->SetActive(false);
  Step();
  EXPECT_TRUE(Take().empty());
  a->SetActive(true);
  Step();
  EXPECT_EQ(Take(), (Log{"m enter a", "a enter m"}));
  scene.Destroy(a);
  Step(2);
  EXPECT_TRUE(Take().empty());
  EXPECT_EQ(world.pairCount(), 0u);
}

// The order follows the registration of the volumes, not their positions or the order of their
// names. Here m registered last, so in each pair the gate's line comes first.
TEST_F(PhysicsTriggerTest, CallsComeInRegistrationOrderExitsFirst) {
  Volume("g1", Vec3(0, 0, 10));  // registered before g0, entered last
  Volume("g0", Vec3(0, 0, 0));
  for (int i = 2; i < 6; ++i) Volume("g" + std::to_string(i), Vec3(0.1f * static_cast<float>(i), 0, 0));
  GameObject* m = Volume("m", Vec3(0, 50, 0));
  Step();
  Take();  // the gates' own pairs
  m->transform().SetPosition(Vec3(0.2f, 0, 0));  // over g0, g2..g5 at once
  Step();
  const Log entered = Take();
  EXPECT_EQ(entered, (Log{"g0 enter m", "m enter g0", "g2 enter m", "m enter g2", "g3 enter m", "m enter g3",
                          "g4 enter m", "m enter g4", "g5 enter m", "m enter g5"}));
  // Registration order alone would put g1 first. It has to come last, since all five exits with
  // two lines each go before the one enter, which gives 10 + 2 lines.
  m->transform().SetPosition(Vec3(0, 0, 10));  // leaves them all, enters g1
  Step();
  const Log moved = Take();
  ASSERT_EQ(moved.size(), 12u);
  for (size_t i = 0; i < 10; ++i) EXPECT_NE(moved[i].find("exit"), std::string::npos) << moved[i];
  EXPECT_EQ(moved[10], "g1 enter m");
  EXPECT_EQ(moved[11], "m enter g1");
}

// No step runs before the move, so the step of zero length has to find the overlap itself.
TEST_F(PhysicsTriggerTest, PausedStepStillReportsWhatCodeMoved) {
  GameObject* m = Volume("m", Vec3(5, 0, 0));
  Volume("a", Vec3(0));
  m->transform().SetPosition(Vec3(0));
  world.Step(0.0f);
  EXPECT_EQ(Take(), (Log{"m enter a", "a enter m"}));
}

// The inner Step has to return without doing anything. If it ran the detection again, the callback
// could be entered a second time and the lines would double.
TEST_F(PhysicsTriggerTest, StepInsideACallbackIsRefused) {
  GameObject* m = Volume("m", Vec3(5, 0, 0));
  Volume("a", Vec3(0));
  int nested = 0;
  Rec(m)->onEnter = [&](GameObject&) {
    ++nested;
    world.Step(kDt);
  };
  m->transform().SetPosition(Vec3(0));
  Step();
  EXPECT_EQ(nested, 1);
  EXPECT_EQ(Take(), (Log{"m enter a", "a enter m"}));
}

// ---- bodies ------------------------------------------------------------------------------

using PhysicsBodyTest = PhysicsFixture;

struct FallCase {
  bool useGravity;
  float expectedDrop;  // after one second
};

class PhysicsFallTest : public PhysicsFixture, public ::testing::WithParamInterface<FallCase> {};

// Sixty steps add up to 9.81 / 3600 * (60 * 61 / 2) = 4.987, which is 0.082 more than the exact
// 4.905 and so within the tolerance of 0.1.
TEST_P(PhysicsFallTest, DynamicBodyFallsUnderGravity) {
  GameObject* o = Volume("ball", Vec3(2, 10, 0), Vec3(1), kSphere);
  auto* rb = o->AddComponent<Rigidbody>();
  rb->useGravity = GetParam().useGravity;
  Step(60);
  // Semi-implicit Euler drops a little more than 0.5 g t^2 (4.905): allow 2 %.
  EXPECT_NEAR(10.0f - o->transform().position().y, GetParam().expectedDrop, 0.1f);
  EXPECT_NEAR(o->transform().position().x, 2.0f, 1e-4f);
  EXPECT_NEAR(rb->velocity().y, GetParam().useGravity ? -9.81f : 0.0f, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Gravity, PhysicsFallTest, ::testing::Values(FallCase{true, 4.905f}, FallCase{false, 0.0f}));

// The body moves in world space, and its result has to be converted back through the parent.
// Written straight into the local position, the drop would come out turned by 90 degrees, along
// world x, and doubled by the scale.
TEST_F(PhysicsBodyTest, FallingChildOfARotatedParentMovesDownInWorld) {
  GameObject* parent = scene.CreateObject("parent");
  parent->transform().SetPosition(Vec3(5, 0, 0));
  parent->transform().SetEulerAngles(Vec3(0, 0, 90));
  parent->transform().SetLocalScale(Vec3(2));
  GameObject* o = Volume("ball", Vec3(5, 10, 0), Vec3(0.5f), kSphere, parent);
  o->AddComponent<Rigidbody>();
  // Set after the body was added, so gravity must be read when stepping; with a value fixed at
  // registration the ball would drop about 4.9 and not 1.
  world.gravity = Vec3(0, -2, 0);
  Step(60);
  const Vec3 p = o->transform().position();
  EXPECT_NEAR(p.x, 5.0f, 1e-3f);
  EXPECT_NEAR(p.y, 10.0f - 1.0f, 0.03f);  // 0.5 * 2 * 1^2
  EXPECT_NEAR(p.z, 0.0f, 1e-3f);
}

struct ImpulseCase {
  float mass;
  Vec3 impulse;
  Vec3 velocity;
};

class PhysicsImpulseTest : public PhysicsFixture, public ::testing::WithParamInterface<ImpulseCase> {};

TEST_P(PhysicsImpulseTest, ImpulseChangesVelocityByImpulseOverMass) {
  GameObject* o = Volume("ball", Vec3(0), Vec3(1), kSphere);
  auto* rb = o->AddComponent<Rigidbody>();
  rb->useGravity = false;
  rb->mass = GetParam().mass;  // a field changed just before the impulse counts
  // The new velocity must be readable at once, before any step: an impulse of 2 on a mass of 2
  // adds 1.
  rb->AddImpulse(GetParam().impulse);
  EXPECT_TRUE(NearlyEqual(rb->velocity(), GetParam().velocity, 1e-5f));
  // Thirty steps are half a second, hence the factor 0.5 for the distance covered.
  Step(30);
  EXPECT_TRUE(NearlyEqual(o->transform().position(), GetParam().velocity * 0.5f, 1e-3f));
}

INSTANTIATE_TEST_SUITE_P(Masses, PhysicsImpulseTest,
                         ::testing::Values(ImpulseCase{1, {0, 0, 2}, {0, 0, 2}}, ImpulseCase{2, {0, 0, 2}, {0, 0, 1}},
                                           ImpulseCase{0.5f, {1, -2, 0}, {2, -4, 0}}));

// A kinematic body drops the velocity it had and ignores impulses and set velocities, so nothing
// given to it while held may come out on release. Its reported velocity is taken from how code
// moves it: 0.1 per step of 1/60 s is 6 per second.
TEST_F(PhysicsBodyTest, KinematicBodyFollowsCodeAndStartsAtRestWhenReleased) {
  GameObject* o = Volume("held", Vec3(0, 5, 0), Vec3(1), kSphere);
  auto* rb = o->AddComponent<Rigidbody>();
  rb->SetVelocity(Vec3(3, 0, 0));
  rb->SetKinematic(true);
  rb->AddImpulse(Vec3(0, 0, 2));
  rb->SetVelocity(Vec3(1, 1, 1));
  EXPECT_TRUE(NearlyEqual(rb->velocity(), Vec3(0.0f)));
  for (int i = 0; i < 10; ++i) {
    o->transform().Translate(Vec3(0.1f, 0, 0));
    Step();
  }
  EXPECT_TRUE(NearlyEqual(o->transform().position(), Vec3(1, 5, 0), 1e-4f)) << "gravity moved a kinematic body";
  EXPECT_NEAR(rb->velocity().x, 6.0f, 0.01f) << "velocity of a kinematic body is its motion";
  // The 6 per second measured while held is not carried over; only the impulse given after the
  // release counts.
  rb->SetKinematic(false);
  EXPECT_TRUE(NearlyEqual(rb->velocity(), Vec3(0.0f)));
  rb->AddImpulse(Vec3(0, 0, 2));
  EXPECT_TRUE(NearlyEqual(rb->velocity(), Vec3(0, 0, 2)));
  // In one second the ball falls about 4.99 from y = 5 and moves 2 along z.
  Step(60);
  EXPECT_LT(o->transform().position().y, 0.5f);
  EXPECT_NEAR(o->transform().position().z, 2.0f, 0.01f);
}

// Taken as motion, the jump of 30 within one step would read as 1800 per second. The later move of
// 0.05 is real motion and gives 0.05 * 60 = 3.
TEST_F(PhysicsBodyTest, PlacingAKinematicBodyAfterItRegisteredIsNotMotion) {
  GameObject* o = Volume("player", Vec3(0));
  auto* rb = o->AddComponent<Rigidbody>();
  rb->SetKinematic(true);                      // registered kinematic at the origin ...
  o->transform().SetPosition(Vec3(0, 0, 30));  // ... then placed, as a recipe does
  Step();
  EXPECT_TRUE(NearlyEqual(rb->velocity(), Vec3(0.0f)));
  o->transform().Translate(Vec3(0, 0, 0.05f));
  Step();
  EXPECT_NEAR(rb->velocity().z, 3.0f, 0.01f);
}

struct LandingCase {
  bool floorIsTrigger;
  bool bodyFirst;  // Rigidbody added before the Collider
};

class PhysicsLandingTest : public PhysicsFixture, public ::testing::WithParamInterface<LandingCase> {};

// The floor is 1 high and centred on -0.5, so its top is at 0, and a box 2 high comes to rest with
// its centre at 1. Over a trigger floor nothing stops it, and three seconds of falling take it far
// below -10.
TEST_P(PhysicsLandingTest, BodyRestsOnSolidVolumesAndFallsThroughTriggers) {
  GameObject* floor = Volume("floor", Vec3(0, -0.5f, 0), Vec3(10, 1, 10));
  Col(floor)->isTrigger = GetParam().floorIsTrigger;
  // Made without Volume, the box has no recorder, so only the floor's lines can appear in the log.
  GameObject* box = scene.CreateObject("box");
  box->transform().SetPosition(Vec3(0, 3, 0));
  Rigidbody* rb = nullptr;
  if (GetParam().bodyFirst) rb = box->AddComponent<Rigidbody>();
  auto* c = box->AddComponent<Collider>();
  c->isTrigger = false;
  c->size = Vec3(1, 2, 1);
  // With the body added first, the collider has to join a body that already exists, and its size
  // and isTrigger are set later still.
  if (!GetParam().bodyFirst) rb = box->AddComponent<Rigidbody>();
  Step(180);
  if (GetParam().floorIsTrigger) {
    EXPECT_LT(box->transform().position().y, -10.0f);
    EXPECT_EQ(Take(), (Log{"floor enter box", "floor exit box"}));
  } else {
    EXPECT_NEAR(box->transform().position().y, 1.0f, 0.05f) << "the body's volume is its Collider";
    EXPECT_NEAR(rb->velocity().y, 0.0f, 0.05f);
    EXPECT_TRUE(Take().empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Floors, PhysicsLandingTest,
                         ::testing::Values(LandingCase{false, false}, LandingCase{false, true},
                                           LandingCase{true, false}));

// Ten steps at 6 per second cover 1 unit. After the jump the ball covers the same distance from
// its new place, so the jump neither adds to the velocity nor resets it.
TEST_F(PhysicsBodyTest, MovingADynamicBodyByCodeTeleportsItKeepingVelocity) {
  GameObject* o = Volume("ball", Vec3(0), Vec3(1), kSphere);
  auto* rb = o->AddComponent<Rigidbody>();
  rb->useGravity = false;
  rb->SetVelocity(Vec3(6, 0, 0));
  Step(10);
  EXPECT_NEAR(o->transform().position().x, 1.0f, 1e-3f);
  o->transform().SetPosition(Vec3(0, 5, 0));
  Step(10);
  EXPECT_TRUE(NearlyEqual(o->transform().position(), Vec3(1, 5, 0), 1e-3f));
  EXPECT_TRUE(NearlyEqual(rb->velocity(), Vec3(6, 0, 0), 1e-4f));
}

// Thirty steps drop the point by about 1.27, from y = 1 to below 0, and bring its speed to about
// 4.9.
TEST_F(PhysicsBodyTest, BodyWithoutAColliderStillFalls) {
  GameObject* o = scene.CreateObject("point");
  o->transform().SetPosition(Vec3(0, 1, 0));
  auto* rb = o->AddComponent<Rigidbody>();
  Step(30);
  EXPECT_LT(o->transform().position().y, 0.0f);
  EXPECT_LT(rb->velocity().y, -4.0f);
}

// Made without the fixture, because the fixture destroys the scene first. Here the world goes
// first, so the collider and the body must let go of it and keep working without one; the velocity
// last known stays readable.
TEST(PhysicsWorldLifetime, WorldDestroyedBeforeTheSceneDetachesEverything) {
  auto w = std::make_unique<PhysicsWorld>();
  auto s = std::make_unique<Scene>();
  GameObject* o = s->CreateObject("ball");
  o->AddComponent<Collider>();
  auto* rb = o->AddComponent<Rigidbody>();
  rb->useGravity = false;
  rb->SetVelocity(Vec3(1, 2, 3));
  w->Step(kDt);
  w.reset();
  EXPECT_EQ(PhysicsWorld::Get(), nullptr);
  EXPECT_EQ(o->GetComponent<Collider>()->world(), nullptr);
  EXPECT_TRUE(NearlyEqual(rb->velocity(), Vec3(1, 2, 3)));
  o->SetActive(false);
  o->SetActive(true);  // no world: nothing registers, nothing crashes
  s.reset();
}

// ---- ray casts ------------------------------------------------------------------------------

struct RayCase {
  const char* name;
  // Runs after the only step and right before the cast.
  std::function<void(GameObject& near, GameObject& far)> setUp;
  Vec3 direction;
  float maxDistance;
  uint32_t mask;
  const char* expected;  // name of the object hit, or null
  float distance;
};

class PhysicsRaycastTest : public PhysicsFixture, public ::testing::WithParamInterface<RayCase> {};

// The near box has its front face at 5 - 0.5 = 4.5 and the far sphere its front at 10 - 1 = 9.
// Both are triggers, so a cast must hit those as well.
TEST_P(PhysicsRaycastTest, PicksTheNearestVolumeItMayHit) {
  const RayCase& c = GetParam();
  GameObject* nearObj = Volume("near", Vec3(0, 0, 5));
  GameObject* farObj = Volume("far", Vec3(0, 0, 10), Vec3(2), kSphere);
  Step();
  // No step follows, so the cast itself must take account of moves, layers, inactive objects and
  // destroyed ones that are not flushed yet.
  c.setUp(*nearObj, *farObj);
  RaycastHit hit;
  const bool got = world.Raycast(Vec3(0), c.direction, c.maxDistance, hit, c.mask);
  if (c.expected == nullptr) {
    EXPECT_FALSE(got);
    // A miss must leave the hit empty, so callers may test the object as well as the result.
    EXPECT_EQ(hit.gameObject, nullptr);
    return;
  }
  ASSERT_TRUE(got);
  ASSERT_NE(hit.gameObject, nullptr);
  EXPECT_EQ(hit.gameObject->name(), c.expected);
  EXPECT_EQ(hit.collider, hit.gameObject->GetComponent<Collider>());
  EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
  // The expected hits all lie on a ray from the origin along +z, so the point is the distance on
  // that axis and the normal looks back at the origin.
  EXPECT_TRUE(NearlyEqual(hit.point, Vec3(0, 0, c.distance), 1e-3f));
  EXPECT_TRUE(NearlyEqual(hit.normal, Vec3(0, 0, -1), 1e-3f));
}

const auto kNoSetUp = [](GameObject&, GameObject&) {};
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr uint32_t kAll = ~0u;

// The limits are tight: a length of 4.4 ends just before the face at 4.5. A direction of length 7
// must still give 4.5, so the distance is in world units and not in multiples of the direction.
// The default mask leaves out layer 2, which only the full mask reaches.
INSTANTIATE_TEST_SUITE_P(
    Rays, PhysicsRaycastTest,
    ::testing::Values(
        RayCase{"FirstAlongTheRay", kNoSetUp, {0, 0, 1}, 100, PhysicsWorld::kDefaultRaycastMask, "near", 4.5f},
        RayCase{"UnlimitedLength", kNoSetUp, {0, 0, 1}, kInf, PhysicsWorld::kDefaultRaycastMask, "near", 4.5f},
        RayCase{"DirectionNeedNotBeUnit", kNoSetUp, {0, 0, 7}, 100, PhysicsWorld::kDefaultRaycastMask, "near",
                4.5f},
        RayCase{"TooShort", kNoSetUp, {0, 0, 1}, 4.4f, kAll, nullptr, 0},
        RayCase{"ZeroDirection", kNoSetUp, {0, 0, 0}, 100, kAll, nullptr, 0},
        RayCase{"SkipsLayerTwo", [](GameObject& n, GameObject&) { n.SetLayer(2); }, {0, 0, 1}, 100,
                PhysicsWorld::kDefaultRaycastMask, "far", 9.0f},
        RayCase{"LayerTwoWithFullMask", [](GameObject& n, GameObject&) { n.SetLayer(2); }, {0, 0, 1}, 100, kAll,
                "near", 4.5f},
        RayCase{"OnlyMaskedLayers", [](GameObject&, GameObject& f) { f.SetLayer(7); }, {0, 0, 1}, 100, 1u << 7,
                "far", 9.0f},
        RayCase{"SkipsInactive", [](GameObject& n, GameObject&) { n.SetActive(false); }, {0, 0, 1}, 100, kAll,
                "far", 9.0f},
        RayCase{"SkipsDestroyed", [](GameObject& n, GameObject&) { n.scene().Destroy(&n); }, {0, 0, 1}, 100, kAll,
                "far", 9.0f},
        RayCase{"SeesMovesSinceTheLastStep",
                [](GameObject& n, GameObject&) { n.transform().SetPosition(Vec3(0, 0, 2)); }, {0, 0, 1}, 100, kAll,
                "near", 1.5f},
        RayCase{"HitsABody",
                [](GameObject& n, GameObject&) {
                  n.AddComponent<Rigidbody>()->isKinematic = true;
                  n.GetComponent<Collider>()->isTrigger = false;
                },
                {0, 0, 1}, 100, kAll, "near", 4.5f}),
    [](const ::testing::TestParamInfo<RayCase>& inInfo) { return std::string(inInfo.param.name); });

}  // namespace
}  // namespace rs
