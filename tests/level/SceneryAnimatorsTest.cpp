// A level file's animators on a placed object: which part they go on, what a file's
// settings change on an animator the kind already has and on one the file adds, and the
// settings the validator is told about against what the dump shows.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "level/ObjectMove.h"
#include "level/ObjectRotate.h"
#include "level/ObstacleTween.h"
#include "level/SceneryAnimators.h"
#include "platform/base/FieldWriter.h"
#include "platform/scene/Scene.h"

namespace rs {
namespace {

// Collects the names a component describes.
class NameWriter : public FieldWriter {
 public:
  using FieldWriter::Field;
  std::vector<std::string> names;
  void Field(std::string_view inName, bool) override { names.emplace_back(inName); }
  void Field(std::string_view inName, int) override { names.emplace_back(inName); }
  void Field(std::string_view inName, float) override { names.emplace_back(inName); }
  void Field(std::string_view inName, double) override { names.emplace_back(inName); }
  void Field(std::string_view inName, std::string_view) override { names.emplace_back(inName); }
  void Field(std::string_view inName, const Vec3&) override { names.emplace_back(inName); }
  void Field(std::string_view inName, const Color&) override { names.emplace_back(inName); }
  void Field(std::string_view inName, const GameObject*) override { names.emplace_back(inName); }
  void Field(std::string_view inName, const std::vector<int>&) override { names.emplace_back(inName); }
  void Field(std::string_view inName, const std::vector<std::string>&) override { names.emplace_back(inName); }
};

TEST(SceneryAnimatorsTest, AnAddedTweenIsSwitchedOnAndTakesEveryNamedSetting) {
  Scene scene;
  GameObject* root = scene.CreateObject("tree");
  GameObject* pivot = scene.CreateObject("Pivot", root);
  PrefabParams p;
  p.Set("rotateMode", std::string("FastBeyond360"));
  p.Set("valueY", 360.0);
  p.Set("time", 2.0);
  p.Set("ease", std::string("InOutSine"));
  p.Set("loopType", std::string("Yoyo"));
  p.Set("loopCount", -1.0);
  Component* c = SceneryAnimators::Apply(*root, "ObjectRotate", p);
  auto* spin = pivot->GetComponent<ObjectRotate>();
  ASSERT_NE(spin, nullptr);
  EXPECT_EQ(c, spin);
  EXPECT_TRUE(spin->isRotating);
  EXPECT_EQ(spin->rotateMode, RotateMode::FastBeyond360);
  EXPECT_FLOAT_EQ(spin->valueY, 360.0f);
  EXPECT_FLOAT_EQ(spin->valueX, 0.0f);
  EXPECT_FLOAT_EQ(spin->time, 2.0f);
  EXPECT_EQ(spin->ease, Ease::InOutSine);
  EXPECT_EQ(spin->loopType, LoopType::Yoyo);
  EXPECT_EQ(spin->loopCount, -1);
}

TEST(SceneryAnimatorsTest, AKindsOwnAnimatorKeepsWhatTheFileDoesNotName) {
  Scene scene;
  GameObject* root = scene.CreateObject("balloon");
  auto* bob = root->AddComponent<ObjectMove>();
  bob->isMoving = false;
  bob->valueY = 3.0f;
  bob->ease = Ease::InOutSine;
  bob->delayTime = 1.5f;
  PrefabParams p;
  p.Set("time", 4.0);
  p.Set("ease", std::string("NoSuchEase"));  // the validator refuses it; here it changes nothing
  SceneryAnimators::Apply(*root, "ObjectMove", p);
  EXPECT_FALSE(bob->isMoving);
  EXPECT_FLOAT_EQ(bob->valueY, 3.0f);
  EXPECT_FLOAT_EQ(bob->time, 4.0f);
  EXPECT_EQ(bob->ease, Ease::InOutSine);
  EXPECT_FLOAT_EQ(bob->delayTime, 1.5f);
  EXPECT_EQ(root->GetComponent<ObjectMove>(), bob);  // the same one, not a second
}

TEST(SceneryAnimatorsTest, ATweenMarkerIsMadeRelativeToTheObject) {
  Scene scene;
  GameObject* root = scene.CreateObject("cart");
  root->transform().SetLocalPosition(Vec3(5, 0, 0));
  PrefabParams p;
  p.Set("goPos", Vec3(0, 0, 3));
  p.Set("time", 1.5);
  SceneryAnimators::Apply(*root, "ObstacleTween", p);
  auto* go = root->GetComponent<ObstacleTween>();
  ASSERT_NE(go, nullptr);
  ASSERT_TRUE(go->goPos);
  EXPECT_EQ(go->goPos->gameObject()->name(), "goPos");
  EXPECT_EQ(go->goPos->position(), Vec3(5, 0, 3));
  EXPECT_EQ(go->tweenObj.get(), &root->transform());
  EXPECT_FLOAT_EQ(go->time, 1.5f);
  EXPECT_EQ(SceneryAnimators::Apply(*root, "Wobble", p), nullptr);
}

// Every setting a file may give shows in the dump under the same name, so a designer can
// check what a file set.
TEST(SceneryAnimatorsTest, EverySettingShowsInTheDump) {
  Scene scene;
  for (const SceneryAnimators::Spec& spec : SceneryAnimators::Specs()) {
    SCOPED_TRACE(spec.name);
    GameObject* o = scene.CreateObject(spec.name);
    Component* c = SceneryAnimators::Apply(*o, spec.name, PrefabParams());
    ASSERT_NE(c, nullptr);
    NameWriter out;
    c->Describe(out);
    const std::set<std::string> shown(out.names.begin(), out.names.end());
    for (const auto& field : spec.fields) EXPECT_TRUE(shown.count(field.name)) << field.name;
  }
}

}  // namespace
}  // namespace rs
