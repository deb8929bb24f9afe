// The track builder: the path draw, the scatter along the path, and the follower's speed
// through a level's events.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "LevelTestWorld.h"
#include "level/SplineLevelCreator.h"
#include "platform/base/Log.h"
#include "platform/ScratchDir.h"
#include "platform/spline/SplineMesh.h"
#include "platform/spline/SplinePath.h"
#include "platform/spline/SplinePositioner.h"

namespace rs {
namespace {

using test::LevelWorld;

// A template whose copies carry a path positioner, as every scatter template must.
LevelTemplate Marker() {
  return LevelTemplate{"marker", [](Scene& s, GameObject* p) {
                         GameObject* o = s.CreateObject("marker", p);
                         // Scattered recognises a copy by this component, and the builder writes
                         // the copy's path and distance into it.
                         o->AddComponent<SplinePositioner>();
                         return o;
                       }};
}

// Fixture with a level world and helpers to build a track by hand. MakeTrack only fills in the
// creator's fields; the draw, the scatter and the binding happen in the next world.Frame(). A test
// can therefore still add meshes or placed objects after MakeTrack, but must run a frame before it
// looks at results.
class TrackBuilder : public ::testing::Test {
 protected:
  void SetUp() override { world.Frame(); }  // the first load (nothing to build)

  // Each path becomes a child object of the track. An empty path list or a spacing of zero or less
  // is passed on as it is, since some tests need exactly that.
  SplineLevelCreator* MakeTrack(const std::vector<std::vector<Vec3>>& inPaths, int inSpacing,
                                std::vector<LevelTemplate> inTemplates) {
    GameObject* track = world.scene().CreateObject("Track");
    auto* creator = track->AddComponent<SplineLevelCreator>();
    for (size_t i = 0; i < inPaths.size(); ++i) {
      GameObject* p = world.scene().CreateObject("Path_" + std::to_string(i), track);
      auto* path = p->AddComponent<SplinePath>();
      path->SetPoints(inPaths[i]);
      creator->splinePaths.push_back(path);
    }
    creator->objectCreatorDistance = inSpacing;
    creator->objectCreator = std::move(inTemplates);
    creator->splineFollowSpeed = 9.0f;
    return creator;
  }
  // Looks at direct children only and returns them in child order, which the scatter test relies
  // on when it compares distances by index. The Path_ children have no positioner and are skipped.
  std::vector<GameObject*> Scattered(const SplineLevelCreator& inCreator) {
    std::vector<GameObject*> out;
    GameObject* track = inCreator.gameObject();
    for (int i = 0; i < track->childCount(); ++i) {
      if (track->child(i)->GetComponent<SplinePositioner>()) out.push_back(track->child(i));
    }
    return out;
  }

  LevelWorld world;
};

// Straight along z and 100 long, so a distance along the path equals the z coordinate. Point 1 at
// 10 is where the scatter begins.
const std::vector<Vec3> kStraight = {{0, 0, 0}, {0, 0, 10}, {0, 0, 100}};

// Starting at 10 and adding 20 gives 10, 30, 50, 70 and 90; the next would be 110, past the last
// point at 100.
TEST_F(TrackBuilder, ScattersFromPointOneAtTheSpacingUntilTheLastPoint) {
  SplineLevelCreator* creator = MakeTrack({kStraight}, 20, {Marker()});
  world.Frame();
  const std::vector<GameObject*> copies = Scattered(*creator);
  ASSERT_EQ(copies.size(), 5u);
  const float expected[] = {10, 30, 50, 70, 90};
  for (size_t i = 0; i < copies.size(); ++i) {
    SCOPED_TRACE(i);
    const SplinePositioner* p = copies[i]->GetComponent<SplinePositioner>();
    EXPECT_FLOAT_EQ(p->distance, expected[i]);
    EXPECT_EQ(p->path.get(), creator->chosenPath());
    EXPECT_NEAR(copies[i]->transform().position().z, expected[i], 1e-3f);
    EXPECT_TRUE(copies[i]->activeInHierarchy());
    EXPECT_EQ(copies[i]->transform().parent(), &creator->transform());
  }
  EXPECT_EQ(copies[0]->name(), "marker_01");
  // The creator's field is left on the last copy it placed.
  EXPECT_EQ(creator->_pathPositioner.get(), copies.back()->GetComponent<SplinePositioner>());
}

TEST_F(TrackBuilder, PlacesNothingWhenPointOneIsNotBeforeTheLastPoint) {
  // Each entry is a whole candidate list holding one path, so the draw has no choice to make.
  const std::vector<std::vector<Vec3>> paths[] = {
      {{{0, 0, 0}, {0, 0, 60}, {8, 0, 60}}},  // point 1 at the z of the last point
      {{{0, 0, 0}, {0, 0, 60}, {0, 0, 30}}},  // beyond it
  };
  for (const auto& p : paths) {
    SplineLevelCreator* creator = MakeTrack(p, 20, {Marker()});
    world.Frame();
    EXPECT_TRUE(Scattered(*creator).empty());
  }
}

TEST_F(TrackBuilder, WithoutTemplatesNothingIsPlacedButTheFollowerIsBound) {
  SplineLevelCreator* creator = MakeTrack({kStraight}, 20, {});
  world.Frame();
  EXPECT_TRUE(Scattered(*creator).empty());
  EXPECT_EQ(creator->_pathFollower.get(), world.follower);
  EXPECT_EQ(world.follower->path.get(), creator->chosenPath());
  // The load put the follower at 0.03 of the path; binding placed the player there.
  EXPECT_NEAR(world.follower->gameObject()->transform().position().z, 3.0f, 1e-3f);
}

// A spacing of 0 would stay at distance 10 and one of -5 would walk backwards, so neither would
// ever reach the last point.
TEST_F(TrackBuilder, ASpacingOfZeroOrLessIsReportedInsteadOfLoopingForEver) {
  for (int spacing : {0, -5}) {
    test::LogCapture log;
    SplineLevelCreator* creator = MakeTrack({kStraight}, spacing, {Marker()});
    world.Frame();
    EXPECT_TRUE(Scattered(*creator).empty());
    // The track of the first round is still in the scene during the second, so a count of one also
    // shows that it does not report again.
    ASSERT_EQ(log.Messages(Severity::Error).size(), 1u);
    EXPECT_NE(log.Messages(Severity::Error)[0].find("objectCreatorDistance"), std::string::npos);
  }
}

TEST_F(TrackBuilder, NoCandidatePathIsReportedAndHarmless) {
  test::LogCapture log;
  SplineLevelCreator* creator = MakeTrack({}, 20, {Marker()});
  // Several frames, so that an error repeated each frame would push the count above one.
  world.Frame(3);
  EXPECT_EQ(creator->chosenPath(), nullptr);
  EXPECT_EQ(log.Messages(Severity::Error).size(), 1u);
}

// With an even draw among three paths, the chance that 20 rounds miss one of them is about 3 *
// (2/3)^20, or one in a thousand.
TEST_F(TrackBuilder, DrawsOnePathAndBindsTheRoadMeshesToIt) {
  std::set<int> drawn;
  for (int i = 0; i < 20; ++i) {
    SplineLevelCreator* creator =
        MakeTrack({kStraight, {{0, 0, 0}, {0, 0, 10}, {4, 0, 80}}, {{0, 0, 0}, {0, 0, 10}, {-4, 0, 80}}}, 20, {});
    GameObject* m = world.scene().CreateObject("PathMesh_0", creator->gameObject());
    // Starts hidden, so the active check below can only pass if the build switched it on.
    m->SetActive(false);
    creator->pathMeshes.push_back(m->AddComponent<SplineMesh>());
    world.Frame();
    ASSERT_GE(creator->randomSplinePath, 0);
    ASSERT_LT(creator->randomSplinePath, 3);
    drawn.insert(creator->randomSplinePath);
    EXPECT_TRUE(m->activeSelf());
    EXPECT_EQ(creator->pathMeshes[0]->path.get(), creator->chosenPath());
    // Shows that the mesh was built from the path and not merely pointed at it.
    EXPECT_GT(creator->pathMeshes[0]->version(), 0);
    EXPECT_EQ(world.follower->path.get(), creator->chosenPath());
    // The track is removed before the next round makes its own, while the world's follower stays
    // and has to be bound anew each time.
    world.scene().Destroy(creator->gameObject());
  }
  EXPECT_EQ(drawn.size(), 3u);
}

TEST_F(TrackBuilder, TheFollowerStopsAtTheEndRewindsOnLoadAndRunsAfterTheTap) {
  SplineLevelCreator* creator = MakeTrack({kStraight}, 20, {});
  world.Frame();
  world.Call("EventManager.TapToPlay");
  EXPECT_FLOAT_EQ(world.follower->followSpeed, 9.0f);
  world.Frame(60);
  // The follower starts at 3, which is 0.03 of 100, so passing 8 takes real travel and not just
  // the start position.
  EXPECT_GT(world.follower->distance(), 8.0f);
  world.Call("EventManager.GameLose", {"50"});
  EXPECT_FLOAT_EQ(world.follower->followSpeed, 0.0f);
  world.Call("StateMachineGame.ChangeState", {"4"});  // the next load
  // The expected value goes through float because 0.03f widened to double differs from the double
  // 0.03 by more than this comparison allows.
  EXPECT_DOUBLE_EQ(world.follower->percent, static_cast<double>(0.03f));
  world.Call("EventManager.TapToPlay");
  // Stopping sets only the follower's speed to 0; the creator's splineFollowSpeed survives for the
  // next run.
  EXPECT_FLOAT_EQ(world.follower->followSpeed, 9.0f);
  world.Call("EventManager.GameWin", {"50"});
  EXPECT_FLOAT_EQ(world.follower->followSpeed, 0.0f);
  (void)creator;
}

TEST_F(TrackBuilder, PlacedObjectsWaitHiddenUntilTheirPlaceIsKnown) {
  SplineLevelCreator* creator = MakeTrack({kStraight}, 20, {});
  GameObject* objects = world.scene().CreateObject("Objects", creator->gameObject());
  // An inactive parent hides the item whatever the item's own flag says, so it does not show at
  // the origin before the path is known.
  objects->SetActive(false);
  creator->placedObjects = objects;
  GameObject* item = world.scene().CreateObject("item_01", objects);
  auto* p = item->AddComponent<SplinePositioner>();
  // No path is set here, so the creator has to supply the chosen one. On the straight path,
  // distance 40 with a sideways offset of 1.5 gives (1.5, 0, 40).
  p->distance = 40.0f;
  p->offset = Vec2(1.5f, 0.0f);
  EXPECT_FALSE(item->activeInHierarchy());
  world.Frame();
  EXPECT_TRUE(item->activeInHierarchy());
  EXPECT_TRUE(NearlyEqual(item->transform().position(), Vec3(1.5f, 0.0f, 40.0f), 1e-3f)) << item->transform().position().z;
}

}  // namespace
}  // namespace rs
