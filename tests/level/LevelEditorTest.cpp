// The authoring helper: copies of its templates under the chosen parent, reached through
// its entry points.
#include <gtest/gtest.h>

#include <memory>

#include "level/LevelEditor.h"
#include "platform/engine/Engine.h"
#include "platform/scene/EntryPoints.h"

namespace rs {
namespace {

// A template with a pose of its own relative to whatever parent it is made under.
LevelTemplate Posed(const char* inName, Vec3 inPosition) {
  // Name and position are captured by value because the editor calls the maker long after Posed
  // has returned. The name is a bare pointer, so the text behind it must live as long as the
  // template; the tests pass literals.
  return LevelTemplate{inName, [inName, inPosition](Scene& s, GameObject* p) {
                         GameObject* o = s.CreateObject(inName, p);
                         o->transform().SetLocalPosition(inPosition);
                         o->transform().SetLocalEulerAngles(Vec3(0, 45, 0));
                         o->transform().SetLocalScale(Vec3(2.0f));
                         return o;
                       }};
}

TEST(LevelEditorTest, CopiesKeepTheirOwnLocalPoseUnderTheParent) {
  Engine engine(Engine::Config{});
  Scene& scene = engine.scene();
  GameObject* parent = scene.CreateObject("Objects");
  parent->transform().SetPosition(Vec3(0, 0, 50));
  // A quarter turn about y carries local +x to world -z. The coin at local (1, 1, 0) therefore
  // lands at (0, 1, 50 - 1) = (0, 1, 49).
  parent->transform().SetLocalEulerAngles(Vec3(0, 90, 0));
  auto* editor = scene.CreateObject("Editor")->AddComponent<LevelEditor>();
  editor->parentObject = parent;
  editor->collectibleObject = Posed("coin", Vec3(1, 1, 0));
  editor->obstacleObject = Posed("obstacle", Vec3(0, 0, 3));

  // No frame has run yet: the entry points answer as soon as the component is added.
  ASSERT_TRUE(EntryPoints::Get().Call("LevelEditor.CreateCollectible"));
  ASSERT_TRUE(EntryPoints::Get().Call("LevelEditor.CreateObstacle"));
  ASSERT_EQ(parent->childCount(), 2);
  const Transform& coin = parent->child(0)->transform();
  EXPECT_EQ(parent->child(0)->name(), "coin");
  EXPECT_EQ(coin.localPosition(), Vec3(1, 1, 0));
  EXPECT_NEAR(coin.localEulerAngles().y, 45.0f, 1e-3f);
  EXPECT_EQ(coin.localScale(), Vec3(2.0f));
  // In the world the copy follows its parent: turned 90 degrees and moved to z 50.
  EXPECT_TRUE(NearlyEqual(coin.position(), Vec3(0, 1, 49), 1e-4f));
  EXPECT_EQ(parent->child(1)->name(), "obstacle");
  // The coin was made first, so the obstacle has taken its place as the last object created.
  EXPECT_EQ(editor->lastCreated(), parent->child(1));
}

TEST(LevelEditorTest, TheNewestEditorAnswersUntilItGoes) {
  Engine engine(Engine::Config{});
  Scene& scene = engine.scene();
  GameObject* a = scene.CreateObject("A");
  GameObject* b = scene.CreateObject("B");
  auto* first = scene.CreateObject("Editor1")->AddComponent<LevelEditor>();
  first->parentObject = a;
  first->collectibleObject = Posed("coin", Vec3(0.0f));
  GameObject* second = scene.CreateObject("Editor2");
  auto* newer = second->AddComponent<LevelEditor>();
  newer->parentObject = b;
  newer->collectibleObject = Posed("coin", Vec3(0.0f));
  // Both editors use the same entry point name, and the one added later receives the call.
  EntryPoints::Get().Call("LevelEditor.CreateCollectible");
  EXPECT_EQ(a->childCount(), 0);
  EXPECT_EQ(b->childCount(), 1);
  scene.Destroy(first->gameObject());
  // No frame runs in this test, so the pending destruction is carried out by hand before the next
  // check.
  scene.FlushDestroyed();
  // An editor that goes must remove the entry only if it is still its own; otherwise the older one
  // would silence the newer.
  EXPECT_TRUE(EntryPoints::Get().Call("LevelEditor.CreateCollectible")) << "the older editor's end leaves the newer one";
  EXPECT_EQ(b->childCount(), 2);
  scene.Destroy(second);
  scene.FlushDestroyed();
  // With the owner gone the name itself must disappear, so no call can reach a destroyed editor.
  EXPECT_FALSE(EntryPoints::Get().Has("LevelEditor.CreateCollectible"));
}

}  // namespace
}  // namespace rs
