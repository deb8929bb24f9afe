// Levels built from their files: the object tree under the level container, objects at
// their places on the path, and the bundled levels as the game loads them.
#include <gtest/gtest.h>

#include "app/GameScene.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "LevelTestWorld.h"
#include "level/LevelLibrary.h"
#include "level/ObjectMove.h"
#include "level/ObstacleRotation.h"
#include "level/SplineLevelCreator.h"
#include "level/SceneryPrefabs.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/render/RenderSettings.h"
#include "platform/ScratchDir.h"
#include "platform/spline/SplineMesh.h"
#include "platform/spline/SplinePath.h"
#include "platform/spline/SplinePositioner.h"
#include "player/PlayerPrefabs.h"

namespace rs {
namespace {

// Counts the volumes that touch its object's volume.
struct TouchRecorder : Component {
  // Names in the order of contact, with repeats kept, so a second touch of the same object would
  // show.
  std::vector<std::string> touched;
  void OnTriggerEnter(GameObject& inOther) override { touched.push_back(inOther.name()); }
};

// The path runs straight along +z for 120 units, so an object's distance is its z and its offset
// is its x. The item group unrolls to three: distances 20, 22 and 24 with offsets -1.5, 0 and 1.5.
// The positions, names and lamp distances expected in the tests below follow from these numbers,
// so a change here must be carried over to them.
constexpr const char* kSmallLevel = R"({
  "name": "Small",
  "splineFollowSpeed": 9,
  "paths": [{"points": [[0, 0, 0], [0, 0, 10], [0, 0, 120]]}],
  "pathMeshes": [{"roadWidth": 6}],
  "scatter": {"distance": 25, "templates": [{"kind": "lamp", "pair": true}]},
  "objects": [
    {"kind": "item", "distance": 20, "offset": -1.5, "count": 3, "spacing": 2, "offsetStep": 1.5},
    {"kind": "coin", "distance": 30, "offset": 1},
    {"kind": "gate_paint", "distance": 40, "isBlue": true},
    {"kind": "gate_paint", "distance": 50, "isBlue": false},
    {"kind": "knock_obstacle", "distance": 55, "offset": 1.2},
    {"kind": "windmill", "distance": 45, "offset": -9, "animators": {"ObstacleRotation": {"speed": 33}}},
    {"kind": "tree", "distance": 35, "offset": 8, "animators": {"ObjectMove": {"valueY": 1, "time": 2}}}
  ],
  "finish": {"distance": 70, "maskPoints": 5, "spacing": 1.5}
})";

// SetUp writes a complete folder with one level, one environment and one theme, so whatever the
// managers pick, the result is known. Each test makes its own LevelWorld, fills it through Load
// and then runs frames, because the level is built by the frames and not by Load.
class BuiltLevel : public ::testing::Test {
 protected:
  void SetUp() override {
    auto write = [&](const std::string& inRelative, std::string_view inText) {
      const std::filesystem::path p = std::filesystem::path(dir.path()) / inRelative;
      // Each file goes into a subfolder that does not exist yet in a fresh scratch folder.
      std::filesystem::create_directories(p.parent_path());
      test::WriteText(p.string(), inText);
    };
    // The file's stem, and not the "name" inside it, gives the built object its name:
    // Level_01_small.
    write("levels/01_small.json", kSmallLevel);
    write("environments/plain.json", R"({"ground": {"color": "#88cc88"}, "decorations": [{"kind": "bush", "x": 9, "z": 10, "count": 2, "stepZ": 10}]})");
    write("themes/day.json", R"({"skyTop": "#3366ff", "skyBottom": "#ffeedd", "fog": "#ffeeee", "heightFog": "#ff880080"})");
    kinds.Clear();
    // The level uses kinds from the registry passed to Load, so both sets have to be registered
    // before any test loads the folder.
    RegisterLevelPrefabs(kinds);
    RegisterPlayerPrefabs(kinds);
  }

  void Load(test::LevelWorld& ioWorld) {
    LevelLibrary lib;
    ASSERT_TRUE(lib.Load(dir.path(), kinds)) << lib.Report();
    // The library is gone when this function returns, while the level is built in later frames, so
    // the managers must have all they need after Apply.
    lib.Apply(ioWorld.levels(), ioWorld.themes(), kinds);
  }
  // Null until the level has been built, so call it after the first frames. Call it again after a
  // reload, because the old pointer belongs to the level that was removed.
  GameObject* Level(test::LevelWorld& ioWorld) { return ioWorld.container().FindChild("Level_01_small"); }

  test::ScratchDir dir;
  PrefabRegistry kinds;
};

TEST_F(BuiltLevel, HasItsTrackEnvironmentAndNamedObjects) {
  test::LevelWorld world;
  Load(world);
  world.Frame(2);  // frame 0 loads, frame 1 starts the level's objects
  // The environment comes before the level on a first load. After a restart the order is the other
  // way round, as the lost-level test expects.
  EXPECT_EQ(world.Built(), (std::vector<std::string>{"Environment_plain", "Level_01_small"}));
  GameObject* track = Level(world)->FindChild("Track");
  ASSERT_NE(track, nullptr);
  auto* creator = track->GetComponent<SplineLevelCreator>();
  ASSERT_NE(creator, nullptr);
  EXPECT_FLOAT_EQ(creator->splineFollowSpeed, 9.0f);
  SplinePath* path = creator->chosenPath();
  ASSERT_NE(path, nullptr);
  EXPECT_NEAR(path->length(), 120.0f, 1e-3f);

  GameObject* road = track->FindChild("PathMesh_0");
  ASSERT_NE(road, nullptr);
  EXPECT_TRUE(road->activeSelf());
  EXPECT_FALSE(road->GetComponent<SplineMesh>()->mesh().empty());
  EXPECT_EQ(road->GetComponent<SplineMesh>()->path.get(), path);
  EXPECT_FLOAT_EQ(road->GetComponent<SplineMesh>()->roadWidth, 6.0f);

  GameObject* objects = track->FindChild("Objects");
  ASSERT_NE(objects, nullptr);
  std::vector<std::string> names;
  for (int i = 0; i < objects->childCount(); ++i) names.push_back(objects->child(i)->name());
  // Numbers start at 01 and count per name, not per kind: the blue and the pink gate are both 01.
  // The finish comes last, after the objects of the list.
  EXPECT_EQ(names, (std::vector<std::string>{"item_01", "item_02", "item_03", "coin_01", "gate_paint_blue_01",
                                             "gate_paint_pink_01", "knock_obstacle_01", "windmill_01", "tree_01",
                                             "Finish"}));
  // Scattered lamps from the z of point 1 (10) every 25 units up to the end (120).
  std::vector<float> lamps;
  for (int i = 0; i < track->childCount(); ++i) {
    GameObject* c = track->child(i);
    // rfind with position 0 can match only at the start, so this is a prefix test.
    if (c->name().rfind("scatter_lamp_", 0) == 0) lamps.push_back(c->GetComponent<SplinePositioner>()->distance);
  }
  // 10 + 4 * 25 = 110 is the last that fits, as 135 would lie beyond the end at 120. Each distance
  // appears once although the template asks for a pair, so a pair counts as one object here.
  EXPECT_EQ(lamps, (std::vector<float>{10, 35, 60, 85, 110}));
}

TEST_F(BuiltLevel, PlacesEveryObjectOnThePathWithItsLayerAndVolume) {
  test::LevelWorld world;
  Load(world);
  world.Frame(2);
  GameObject* objects = Level(world)->FindDescendant("Objects");
  struct Expect {
    const char* name;
    Vec3 position;
    int layer;
  };
  // The second item shows the unrolling: offset -1.5 + 1.5 = 0 and distance 20 + 2 = 22. Only the
  // items are on layer 6.
  const Expect cases[] = {
      {"item_01", {-1.5f, 0, 20}, 6},       {"item_02", {0, 0, 22}, 6}, {"item_03", {1.5f, 0, 24}, 6},
      {"coin_01", {1, 0, 30}, 0},           {"gate_paint_blue_01", {0, 0, 40}, 0},
      {"knock_obstacle_01", {1.2f, 0, 55}, 0}, {"windmill_01", {-9, 0, 45}, 0}, {"Finish", {0, 0, 70}, 0},
  };
  for (const Expect& e : cases) {
    SCOPED_TRACE(e.name);
    GameObject* o = objects->FindChild(e.name);
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(NearlyEqual(o->transform().position(), e.position, 1e-3f));
    EXPECT_EQ(o->layer(), e.layer);
  }
  EXPECT_EQ(objects->FindChild("gate_paint_blue_01")->GetComponent<Collider>()->size, Vec3(6, 3, 0.6f));
  // The finish: its entry, six characters and the mask points, laid along the path.
  GameObject* finish = objects->FindChild("Finish");
  EXPECT_EQ(finish->FindDescendant("FinishEntry")->layer(), 10);
  EXPECT_EQ(finish->FindChild("Characters")->childCount(), 6);
  EXPECT_NE(finish->FindDescendant("Character_5")->FindDescendant("stickPos"), nullptr);
  GameObject* points = finish->FindChild("MaskPoints");
  ASSERT_EQ(points->childCount(), 5);
  EXPECT_EQ(points->child(4)->layer(), 11);
  // Child 4 is the fifth point. The first lies 14 past the finish at 70, and four spacings of 1.5
  // follow, which gives z = 90.
  EXPECT_NEAR(points->child(4)->transform().position().z, 70.0f + 14.0f + 4 * 1.5f, 1e-3f);
  // Animators from the file: the windmill's own one changed, the tree's one added.
  EXPECT_FLOAT_EQ(objects->FindChild("windmill_01")->FindDescendant("Pivot")->GetComponent<ObstacleRotation>()->speed, 33.0f);
  // The component sits on the tree object itself, whereas the windmill's is found on its Pivot
  // child.
  auto* bob = objects->FindChild("tree_01")->GetComponent<ObjectMove>();
  ASSERT_NE(bob, nullptr);
  EXPECT_TRUE(bob->isMoving);
  EXPECT_FLOAT_EQ(bob->valueY, 1.0f);
}

TEST_F(BuiltLevel, NoVolumeTouchesThePlayerBeforeItIsInPlace) {
  test::LevelWorld world;
  Load(world);
  // The runner's body at the origin, where a copy is first made.
  GameObject* body = world.scene().Find("Body");
  auto* volume = body->AddComponent<Collider>();
  volume->size = Vec3(1.0f, 2.0f, 1.0f);
  // Half the height of 2, so the volume stands on the body's position and spans y from 0 to 2.
  volume->center = Vec3(0, 1, 0);
  auto* touches = body->AddComponent<TouchRecorder>();
  world.Frame(5);
  // The message is evaluated only when the expectation fails, so front() is never called on an
  // empty list.
  EXPECT_TRUE(touches->touched.empty()) << touches->touched.front();
  // Sanity: the body does feel an item once it stands on it.
  body->transform().SetPosition(Level(world)->FindDescendant("item_02")->transform().position());
  // Contacts are found during a frame, so the move alone would record nothing.
  world.Frame();
  EXPECT_EQ(touches->touched, (std::vector<std::string>{"item_02"}));
}

TEST_F(BuiltLevel, ALostLevelComesBackWithTheSameEnvironmentAndTheme) {
  test::LevelWorld world;
  Load(world);
  world.Frame(2);
  const Material* sky = RenderSettings::skybox;
  ASSERT_NE(sky, nullptr);
  EXPECT_EQ(sky->name, "sky_day");
  world.LoseAndRestart();
  world.Frame(2);
  // Both are there once: the lost level was removed and not left beside its new copy.
  EXPECT_EQ(world.Built(), (std::vector<std::string>{"Level_01_small", "Environment_plain"}));
  EXPECT_EQ(RenderSettings::skybox, sky);
  EXPECT_NE(Level(world)->FindDescendant("item_01"), nullptr);
  // The follower must be on the path of the new copy. The path it held before the restart belonged
  // to the level that was replaced.
  EXPECT_EQ(world.follower->path.get(), Level(world)->FindChild("Track")->GetComponent<SplineLevelCreator>()->chosenPath());
}

TEST_F(BuiltLevel, RepeatedLoadsDoNotGrowTheScene) {
  test::LevelWorld world;
  Load(world);
  world.Frame(2);
  const size_t objects = world.scene().ObjectCount();
  for (int i = 0; i < 5; ++i) {
    world.WinAndNext();
    world.Frame(2);
  }
  // With one level and one environment in the folder each load builds the same objects, so a
  // higher count means that something of an earlier level stayed behind.
  EXPECT_EQ(world.scene().ObjectCount(), objects);
}

// ---- the bundled levels --------------------------------------------------------------------

TEST(BundledLevelBuild, TheFirstLevelIsBuiltWithItsObjectsOnThePath) {
  test::LevelWorld world;
  std::string report;
  GameScene::RegisterPrefabs();  // the bundled files place every kind the game knows
  // Reads the registry that RegisterPrefabs has just filled, so the two calls cannot change
  // places.
  ASSERT_TRUE(LoadLevelLibrary(RUNSTACK_TEST_ASSETS, world.levels(), world.themes(), &report)) << report;
  world.Frame(10);
  ASSERT_EQ(world.Built().size(), 2u);
  // Only the prefix is fixed here, since the bundled content has several environments and the test
  // does not depend on which one is chosen.
  EXPECT_EQ(world.Built()[0].rfind("Environment_", 0), 0u);
  EXPECT_EQ(world.Built()[1], "Level_001_first_steps");
  GameObject* objects = world.container().FindChild("Level_001_first_steps")->FindDescendant("Objects");
  ASSERT_NE(objects, nullptr);
  ASSERT_TRUE(objects->activeSelf());
  // Straight along +z: every placed object stands at z = its distance, x = its offset.
  int checked = 0;
  for (int i = 0; i < objects->childCount(); ++i) {
    const GameObject* o = objects->child(i);
    const SplinePositioner* p = o->GetComponent<SplinePositioner>();
    ASSERT_NE(p, nullptr) << o->name();
    EXPECT_TRUE(NearlyEqual(o->transform().position(), Vec3(p->offset.x, p->offset.y, p->distance), 1e-3f)) << o->name();
    ++checked;
  }
  // Keeps the loop above from passing on an empty or nearly empty list.
  EXPECT_GE(checked, 10);
  EXPECT_NE(objects->FindChild("item_10"), nullptr);
  EXPECT_NE(objects->FindChild("gate_paint_blue_01"), nullptr);
}

TEST(BundledLevelBuild, AfterTheLastOrdinaryLevelTheExtraLevelsAreDrawn) {
  test::LevelWorld world;
  std::string report;
  GameScene::RegisterPrefabs();  // the bundled files place every kind the game knows
  ASSERT_TRUE(LoadLevelLibrary(RUNSTACK_TEST_ASSETS, world.levels(), world.themes(), &report)) << report;
  // Levels count from 0, so the size of the list is the first number past the last ordinary level.
  // It must be stored before the first frame, which reads it when it loads.
  PreferenceStore::Get().SetInt("level", static_cast<int>(world.levels().levelList.size()));
  world.Frame(2);
  EXPECT_TRUE(world.levels().currentFromProList());
  // _level is an index into the extra list here and not into levelList, which is why
  // currentFromProList is checked first.
  const std::string name = "Level_" + world.levels().levelProList[static_cast<size_t>(world.levels()._level)].name;
  EXPECT_NE(world.container().FindChild(name), nullptr) << name;
}

TEST(BundledLevelBuild, TheHeadlessRunDumpsTheBuiltLevel) {
  // A fresh data folder holds no saved progress, so the run begins with the first level.
  test::ScratchDir data;
  const std::string dump = data / "scene.json";
  const std::string cmd = std::string(RUNSTACK_BINARY) + " --headless --data-dir " + data.path() +
                          " --frames 10 --dump-scene " + dump + " > /dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  const std::string text = test::ReadText(dump);
  // The quotes make each entry match a whole name and not a part of one. The environment's has no
  // closing quote because its full name is left open.
  for (const char* name : {"\"Level\"", "\"Level_001_first_steps\"", "\"Environment_", "\"Track\"", "\"Path_0\"",
                           "\"PathMesh_0\"", "\"item_01\"", "\"gate_paint_blue_01\"", "\"Finish\"", "\"MaskPoint_00\"",
                           "\"scatter_lamp_01\"", "\"SplineLevelCreator\"", "\"SplinePositioner\"", "\"randomSplinePath\""}) {
    EXPECT_NE(text.find(name), std::string::npos) << name;
  }
}

}  // namespace
}  // namespace rs
