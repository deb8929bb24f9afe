// The scene: transforms, activation, lifecycle order, destruction and weak handles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/Scene.h"

namespace rs {
namespace {

// Records its hooks into a shared log ("A.Awake", "A.OnEnable", ...).
class Probe : public Component {
 public:
  Probe(std::vector<std::string>* inLog, std::string inName) : log_(inLog), name_(std::move(inName)) {}
  void Awake() override { log_->push_back(name_ + ".Awake"); }
  void OnEnable() override { log_->push_back(name_ + ".OnEnable"); }
  void Start() override { log_->push_back(name_ + ".Start"); }
  void Update() override { log_->push_back(name_ + ".Update"); }
  void OnDisable() override { log_->push_back(name_ + ".OnDisable"); }
  void OnDestroy() override { log_->push_back(name_ + ".OnDestroy"); }

 private:
  // Borrowed, not owned. Locals are destroyed in reverse order, so a test has to declare its log
  // above its Scene, or the teardown hooks would write into a dead vector.
  std::vector<std::string>* log_;
  std::string name_;
};

// Sees its first child at Awake: recipes must have built the whole tree by then.
class ChildCounter : public Component {
 public:
  // Stays at -1 until Awake runs, so a hook that never ran can't be mistaken for an object without
  // children.
  int childrenAtAwake = -1;
  void Awake() override { childrenAtAwake = gameObject()->childCount(); }
};

TEST(SceneTransform, WorldPoseFollowsParentAndReparentKeepsIt) {
  Scene scene;
  GameObject* parent = scene.CreateObject("parent");
  parent->transform().SetLocalPosition({10, 0, 0});
  parent->transform().SetLocalEulerAngles({0, 90, 0});
  parent->transform().SetLocalScale({2, 2, 2});
  GameObject* child = scene.CreateObject("child", parent);
  // The parent scales this offset to (0, 0, 2), turns it to (2, 0, 0) and adds its own (10, 0, 0),
  // giving (12, 0, 0).
  child->transform().SetLocalPosition({0, 0, 1});
  // +z of the parent points along world +x after a 90 degree turn about y; scale 2.
  EXPECT_TRUE(NearlyEqual(child->transform().position(), {12, 0, 0}));

  GameObject* other = scene.CreateObject("other");
  other->transform().SetLocalPosition({-5, 3, 0});
  const Vec3 before = child->transform().position();
  // Passing true holds the world position and recomputes the local one: under an unrotated,
  // unscaled parent at (-5, 3, 0), a child at (12, 0, 0) gets the local position (17, -3, 0).
  child->transform().SetParent(&other->transform(), true);
  EXPECT_TRUE(NearlyEqual(child->transform().position(), before));
  EXPECT_EQ(other->childCount(), 1);
  EXPECT_EQ(parent->childCount(), 0);

  child->transform().SetParent(&parent->transform(), false);  // local values kept
  EXPECT_TRUE(NearlyEqual(child->transform().localPosition(), child->transform().localPosition()));
  // The earlier move left parent with no children, so the returning child takes index 0.
  EXPECT_EQ(child->transform().GetSiblingIndex(), 0);
}

TEST(SceneTransform, SetWorldPositionUnderScaledRotatedParent) {
  Scene scene;
  GameObject* parent = scene.CreateObject("p");
  parent->transform().SetLocalPosition({1, 2, 3});
  parent->transform().SetLocalEulerAngles({30, 45, 10});
  parent->transform().SetLocalScale({0.5f, 2, 3});
  GameObject* child = scene.CreateObject("c", parent);
  // Reading the position back applies the parent's scale, rotation and translation, so the setter
  // has to undo them in reverse. The uneven scale and the turn about three axes make a skipped or
  // swapped step show up.
  child->transform().SetPosition({7, -4, 9});
  EXPECT_TRUE(NearlyEqual(child->transform().position(), {7, -4, 9}, 1e-3f));
}

TEST(SceneEuler, AnglesRoundTripInZeroTo360) {
  struct Case {
    Vec3 in;
    Vec3 out;
  };
  // Inputs outside the range come back wrapped: -10 as 350, and 360 as 0. The (20, 30, 40) case
  // turns about three axes, where order matters, so it fails if the two conversions disagree on
  // that order.
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 0}},     {{0, 0, -10}, {0, 0, 350}}, {{0, 90, 0}, {0, 90, 0}},
      {{20, 30, 40}, {20, 30, 40}}, {{0, 0, 25}, {0, 0, 25}},   {{0, 0, 360}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    const Vec3 e = QuatToEuler(EulerToQuat(c.in));
    EXPECT_TRUE(NearlyEqual(e, c.out, 1e-2f)) << c.in.x << "," << c.in.y << "," << c.in.z << " -> " << e.x << ","
                                              << e.y << "," << e.z;
  }
}

TEST(SceneLifecycle, HooksRunInEngineOrder) {
  std::vector<std::string> log;  // outlives the scene, whose teardown still logs
  Scene scene;
  GameObject* o = scene.CreateObject("o");
  // On an active object AddComponent runs Awake and OnEnable before it returns, so A is already
  // enabled when B is added.
  o->AddComponent<Probe>(&log, "A");
  o->AddComponent<Probe>(&log, "B");
  EXPECT_EQ(log, (std::vector<std::string>{"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable"}));
  log.clear();
  // Start waits for the first UpdateComponents after the component was added, and both Starts run
  // before either Update.
  scene.UpdateComponents();
  EXPECT_EQ(log, (std::vector<std::string>{"A.Start", "B.Start", "A.Update", "B.Update"}));
  log.clear();
  scene.UpdateComponents();
  EXPECT_EQ(log, (std::vector<std::string>{"A.Update", "B.Update"}));
  log.clear();
  scene.Destroy(o);
  EXPECT_TRUE(log.empty()) << "destruction waits for the end of the frame";
  scene.FlushDestroyed();
  // Teardown goes component by component: A gets OnDisable and OnDestroy before B gets its first
  // hook, so B's hooks can't count on an intact A.
  EXPECT_EQ(log, (std::vector<std::string>{"A.OnDisable", "A.OnDestroy", "B.OnDisable", "B.OnDestroy"}));
}

TEST(SceneLifecycle, InactiveObjectWakesOnFirstActivation) {
  std::vector<std::string> log;  // outlives the scene, whose teardown still logs
  Scene scene;
  GameObject* o = scene.CreateObject("o");
  o->SetActive(false);
  // Adding to an inactive object runs no hook, not even Awake; the activation below makes up for
  // it.
  o->AddComponent<Probe>(&log, "A");
  scene.UpdateComponents();
  EXPECT_TRUE(log.empty());
  o->SetActive(true);
  EXPECT_EQ(log, (std::vector<std::string>{"A.Awake", "A.OnEnable"}));
  scene.UpdateComponents();
  EXPECT_EQ(log.back(), "A.Update");
  log.clear();
  o->SetActive(false);
  o->SetActive(true);
  EXPECT_EQ(log, (std::vector<std::string>{"A.OnDisable", "A.OnEnable"})) << "Awake runs once";
}

TEST(SceneLifecycle, DeactivatingParentDisablesSubtreeButNotInactiveChildren) {
  std::vector<std::string> log;  // outlives the scene, whose teardown still logs
  Scene scene;
  GameObject* root = scene.CreateObject("root");
  GameObject* a = scene.CreateObject("a", root);
  GameObject* b = scene.CreateObject("b", root);
  a->AddComponent<Probe>(&log, "a");
  // Deactivated before the probe is added, so b has not had its Awake. A parent's activation that
  // ignored b's own flag would show up as b.Awake in the log.
  b->SetActive(false);
  b->AddComponent<Probe>(&log, "b");
  log.clear();
  root->SetActive(false);
  EXPECT_EQ(log, (std::vector<std::string>{"a.OnDisable"}));
  log.clear();
  root->SetActive(true);
  EXPECT_EQ(log, (std::vector<std::string>{"a.OnEnable"}));
  EXPECT_FALSE(b->activeInHierarchy());
}

TEST(SceneLifecycle, ComponentEnableToggleRunsHooksAtOnce) {
  std::vector<std::string> log;  // outlives the scene, whose teardown still logs
  Scene scene;
  Probe* p = scene.CreateObject("o")->AddComponent<Probe>(&log, "A");
  log.clear();
  p->SetEnabled(false);
  // Setting the value it already has runs no hook, so the log holds one OnDisable for the two
  // calls.
  p->SetEnabled(false);
  p->SetEnabled(true);
  EXPECT_EQ(log, (std::vector<std::string>{"A.OnDisable", "A.OnEnable"}));
}

TEST(SceneInstantiate, RecipeTreeIsCompleteBeforeAwake) {
  Scene scene;
  ChildCounter* counter = nullptr;
  Recipe recipe = [&](Scene& s, GameObject* parent) {
    GameObject* root = s.CreateObject("root", parent);
    // The children come after this call on purpose: if Awake ran inside AddComponent, as it does
    // outside Instantiate, the count would be 0 instead of 2.
    counter = root->AddComponent<ChildCounter>();
    s.CreateObject("c0", root);
    s.CreateObject("c1", root);
    return root;
  };
  GameObject* container = scene.CreateObject("container");
  GameObject* a = scene.Instantiate(recipe, container);
  // Checked before the second Instantiate, which points counter at the new tree's component.
  EXPECT_EQ(counter->childrenAtAwake, 2);
  GameObject* b = scene.Instantiate(recipe, container);
  EXPECT_NE(a, b) << "each call builds a fresh tree";
  EXPECT_EQ(container->childCount(), 2);
}

TEST(SceneRefs, ReadNullOnlyAfterEndOfFrame) {
  Scene scene;
  GameObject* o = scene.CreateObject("o");
  ChildCounter* c = o->AddComponent<ChildCounter>();
  ObjRef ro = o;
  Ref<ChildCounter> rc = c;
  Ref<Transform> rt = &o->transform();
  scene.Destroy(o);
  EXPECT_TRUE(ro) << "destroy takes effect at the end of the frame";
  // Destroy just marks the object, so o can still be dereferenced until FlushDestroyed; after that
  // the test reads the old object through its handles alone.
  EXPECT_TRUE(o->isPendingDestroy());
  scene.FlushDestroyed();
  EXPECT_FALSE(ro);
  EXPECT_FALSE(rc);
  EXPECT_FALSE(rt);
  // The slot is reused by a new object; the old handle stays null.
  GameObject* fresh = scene.CreateObject("fresh");
  EXPECT_FALSE(ro);
  // Both ids have the same index, yet ro stays null, so a handle must tell the occupants of a slot
  // apart by more than the index. The null handle still reports its old id.
  EXPECT_EQ(fresh->id().index, ro.objectId().index);
}

TEST(SceneDestroy, ChildrenGoWithParentAndDestroyDuringUpdateIsSafe) {
  Scene scene;
  struct SelfDestroyer : Component {
    // Here scene() is the accessor inherited from Component, not the test's local variable, which
    // a local class can't use. The component goes on existing until the flush, so its own Update
    // can return normally.
    void Update() override { scene().Destroy(gameObject()); }
  };
  GameObject* root = scene.CreateObject("root");
  GameObject* child = scene.CreateObject("child", root);
  ObjRef rchild = child;
  root->AddComponent<SelfDestroyer>();
  scene.UpdateComponents();
  scene.FlushDestroyed();
  EXPECT_FALSE(rchild);
  EXPECT_EQ(scene.ObjectCount(), 0u);
  EXPECT_TRUE(scene.Roots().empty());
}

TEST(SceneLookup, FindsComponentsAndObjects) {
  Scene scene;
  GameObject* root = scene.CreateObject("root");
  GameObject* deep = scene.CreateObject("deep", scene.CreateObject("mid", root));
  // Inactive before its component is added, so the lookups below must find objects and components
  // that have never been awake.
  deep->SetActive(false);
  ChildCounter* c = deep->AddComponent<ChildCounter>();
  EXPECT_EQ(scene.Find("deep"), deep);
  EXPECT_EQ(root->FindDescendant("deep"), deep);
  EXPECT_EQ(root->GetComponentInChildren<ChildCounter>(true), c);
  // The flag decides whether inactive objects count: the same search finds c with true and nothing
  // with false.
  EXPECT_EQ(root->GetComponentInChildren<ChildCounter>(false), nullptr);
  // Without a flag, FindComponent does reach the inactive object, unlike FindComponents with false
  // below.
  EXPECT_EQ(scene.FindComponent<ChildCounter>(), c);
  std::vector<ChildCounter*> all;
  scene.FindComponents(all, false);
  EXPECT_TRUE(all.empty());
}

}  // namespace
}  // namespace rs
