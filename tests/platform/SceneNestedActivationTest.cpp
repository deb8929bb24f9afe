// Activation hooks that activate, deactivate or destroy other objects while an activation
// walk is under way. The walks share one scratch list of the scene (so that steady play
// allocates nothing); a nested walk large enough to make that list grow must not disturb
// the walk it interrupts.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "platform/scene/Scene.h"

namespace rs {
namespace {

// Counts its enable and disable hooks and runs an action in OnEnable.
class Counter : public Component {
 public:
  Counter(std::map<std::string, int>* inEnables, std::map<std::string, int>* inDisables, std::function<void()> inOnEnable)
      : enables_(inEnables), disables_(inDisables), onEnable_(std::move(inOnEnable)) {}
  void OnEnable() override {
    ++(*enables_)[gameObject()->name()];
    if (onEnable_) onEnable_();
  }
  void OnDisable() override { ++(*disables_)[gameObject()->name()]; }

 private:
  std::map<std::string, int>* enables_;
  std::map<std::string, int>* disables_;
  std::function<void()> onEnable_;
};

TEST(SceneNestedActivation, HooksThatChangeOtherTreesMidWalkLeaveEveryObjectInStep) {
  std::map<std::string, int> enables, disables;
  Scene scene;
  // "outer" with three children; "big" with 300 children (its walk outgrows any small list);
  // "victim", destroyed mid-walk; "late", deactivated by a hook before the walk reaches it.
  GameObject* outer = scene.CreateObject("outer");
  outer->SetActive(false);
  GameObject* big = scene.CreateObject("big");
  big->SetActive(false);
  GameObject* victim = scene.CreateObject("victim");
  GameObject* late = nullptr;
  auto add = [&](GameObject* inObject, std::function<void()> inAction = {}) {
    inObject->AddComponent<Counter>(&enables, &disables, std::move(inAction));
  };
  add(outer);
  add(scene.CreateObject("outer_0", outer), [&] {
    big->SetActive(true);
    scene.Destroy(victim);
    late->SetActive(false);
  });
  add(scene.CreateObject("outer_1", outer));
  late = scene.CreateObject("outer_2", outer);
  add(late);
  add(big);
  for (int i = 0; i < 300; ++i) add(scene.CreateObject("big_" + std::to_string(i), big));
  add(victim);
  enables.clear();

  outer->SetActive(true);

  EXPECT_EQ(enables["outer"], 1);
  EXPECT_EQ(enables["outer_0"], 1);
  EXPECT_EQ(enables["outer_1"], 1) << "the walk went on after the nested one";
  EXPECT_EQ(enables["outer_2"], 0) << "deactivated before the walk reached it";
  EXPECT_EQ(enables["big"], 1);
  for (int i = 0; i < 300; ++i) EXPECT_EQ(enables["big_" + std::to_string(i)], 1) << i;
  EXPECT_TRUE(victim->isPendingDestroy());
  EXPECT_TRUE(big->activeInHierarchy());
  EXPECT_FALSE(late->activeSelf());

  // The way back: deactivating runs every disable hook once, the nested tree included.
  big->SetActive(false);
  outer->SetActive(false);
  EXPECT_EQ(disables["big"], 1);
  EXPECT_EQ(disables["big_299"], 1);
  EXPECT_EQ(disables["outer"], 1);
  EXPECT_EQ(disables["outer_1"], 1);
  EXPECT_EQ(disables["outer_2"], 0);
  scene.FlushDestroyed();
  EXPECT_EQ(scene.Find("victim"), nullptr);
}

}  // namespace
}  // namespace rs
