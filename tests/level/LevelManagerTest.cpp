// Which level, environment and theme a load builds: fresh loads by the saved level, random
// draws past the ordinary list, restarts after a loss, and the theme's colours.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "LevelTestWorld.h"
#include "level/LevelManager.h"
#include "level/ThemeManager.h"
#include "platform/render/Material.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/base/Random.h"
#include "platform/render/RenderSettings.h"

namespace rs {
namespace {

using test::LevelWorld;
using test::NamedList;

// Runs whole level loads in a headless world and checks which level, environment and theme come
// out. SetUp fills the lists before the first frame, because that frame performs the first load; a
// saved level or an extra list must likewise be set before it. After that WinAndNext leads to a
// fresh load and LoseAndRestart to a restart. BuiltLevel and BuiltEnvironment then read the
// outcome from the names of the container's children.
class LevelLoading : public ::testing::Test {
 protected:
  void SetUp() override {
    world.levels().levelList = NamedList("level_", 10);
    world.levels().enviromentObjects = NamedList("env_", 3);
    // The tests read _HeightFogColor back through this same pointer.
    world.levels().enviromentObjectMaterial = material;
    ThemeManager& t = world.themes();
    t.RandomThemeSelect = true;
    // Sky, fog and vertical fog are parallel lists, and the index is worked into the colours so
    // that a mix-up shows: theme 2 has fog red 0.4 and vertical fog green 0.2.
    for (int i = 0; i < 4; ++i) {
      t.ThemeList.push_back(
          ThemeSelectMenu{MaterialLibrary::Get().GetOrCreate("test_sky_" + std::to_string(i), Color(0.1f * i, 0, 0, 1))});
      t.fogColor.push_back(Color(0.2f * i, 0.5f, 0.5f, 1));
      t.verticalFogColor.push_back(Color(0.5f, 0.1f * i, 0.5f, 1));
    }
  }
  void SavedLevel(int inLevel) { PreferenceStore::Get().SetInt("level", inLevel); }
  // The level copy among the built objects (environments come first on a fresh load).
  std::string BuiltLevel() {
    for (const std::string& n : world.Built()) {
      // rfind with position 0 can match just at the start, which makes it a prefix test.
      if (n.rfind("level_", 0) == 0 || n.rfind("pro_", 0) == 0) return n;
    }
    return "";
  }
  std::string BuiltEnvironment() {
    for (const std::string& n : world.Built()) {
      if (n.rfind("env_", 0) == 0) return n;
    }
    return "";
  }

  LevelWorld world;
  Material* material = MaterialLibrary::Get().GetOrCreate("test_environment");
};

TEST_F(LevelLoading, SavedLevelZeroBuildsTheFirstLevel) {
  world.Frame();
  EXPECT_EQ(world.levels()._level, 0);
  EXPECT_EQ(BuiltLevel(), "level_0");
  EXPECT_FALSE(world.levels().LevelRestart);
  // A fresh load: environment first, then the level, both at the container's origin.
  ASSERT_EQ(world.Built().size(), 2u);
  EXPECT_EQ(world.Built()[1], "level_0");
  EXPECT_EQ(world.container().child(1)->transform().position(), Vec3(0.0f));
}

TEST_F(LevelLoading, PastTheOrdinaryLevelsTheExtraLevelsAreDrawn) {
  world.levels().levelProList = NamedList("pro_", 5);
  // SetUp makes levels 0 to 9, so 10 is the first saved level past the ordinary list.
  SavedLevel(10);
  world.Frame();
  std::set<std::string> drawn;
  // An even draw would miss a given one of the five levels in 30 tries with a chance of 0.8 to the
  // 30th, about 0.1%. The world's fixed seed makes the run repeatable.
  for (int i = 0; i < 30; ++i) {
    const int index = world.levels()._level;
    ASSERT_GE(index, 0);
    ASSERT_LT(index, 5);
    EXPECT_EQ(BuiltLevel(), "pro_" + std::to_string(index));
    EXPECT_TRUE(world.levels().currentFromProList());
    drawn.insert(BuiltLevel());
    world.WinAndNext();  // the saved level stays 10 here: the win is not saved without the UI
    world.Frame();
  }
  EXPECT_EQ(drawn.size(), 5u) << "every extra level comes up in 30 draws";
}

TEST_F(LevelLoading, PastTheOrdinaryLevelsWithoutExtraLevelsTheOrdinaryOnesAreDrawn) {
  SavedLevel(10);
  world.Frame();
  EXPECT_GE(world.levels()._level, 0);
  EXPECT_LT(world.levels()._level, 10);
  EXPECT_EQ(BuiltLevel(), "level_" + std::to_string(world.levels()._level));
  EXPECT_FALSE(world.levels().currentFromProList());
}

TEST_F(LevelLoading, ARestartRebuildsTheSameLevelEnvironmentAndThemeWithoutADraw) {
  SavedLevel(3);
  world.Frame();
  const std::string env = BuiltEnvironment();
  const int theme = world.levels()._theme;
  const Material* sky = RenderSettings::skybox;
  const Color fog = RenderSettings::fogColor;
  const Color haze = material->GetColor("_HeightFogColor");
  world.LoseAndRestart();  // the load runs inside this call
  EXPECT_FALSE(world.levels().LevelRestart);
  // Nothing was drawn: the generator is where it was before the restart.
  Random before = Engine::random();
  world.LoseAndRestart();
  Random after = Engine::random();
  // Both values are copies of the generator, so drawing from them leaves the engine's own
  // untouched. Equal first draws show that the restart in between used up no random number.
  EXPECT_EQ(before.Range(0, 1 << 30), after.Range(0, 1 << 30));
  // A restart builds the level first, then the environment.
  EXPECT_EQ(world.Built(), (std::vector<std::string>{"level_3", env}));
  EXPECT_EQ(world.levels()._level, 3);
  EXPECT_EQ(world.levels()._theme, theme);
  EXPECT_EQ(RenderSettings::skybox, sky);
  EXPECT_EQ(RenderSettings::fogColor, fog);
  EXPECT_EQ(material->GetColor("_HeightFogColor"), haze);
}

TEST_F(LevelLoading, ALossAtAnExtraLevelDrawsAgainFromTheExtraLevels) {
  world.levels().levelProList = NamedList("pro_", 5);
  SavedLevel(12);
  world.Frame();
  // A restart here may pick another extra level, so the test checks the list it came from and not
  // that the level stays the same.
  for (int i = 0; i < 10; ++i) {
    world.LoseAndRestart();
    EXPECT_TRUE(world.levels().currentFromProList());
    EXPECT_EQ(BuiltLevel(), "pro_" + std::to_string(world.levels()._level));
    EXPECT_FALSE(world.levels().LevelRestart);
  }
}

TEST_F(LevelLoading, WithBothListsEmptyTheOldLevelGoesAndNothingIsBuilt) {
  world.Frame();
  ASSERT_EQ(world.Built().size(), 2u);
  world.levels().levelList.clear();
  // Sets the restart mark by hand and sends the load directly, which reaches the restart case
  // without playing a round.
  world.levels().LevelRestart = true;
  EventManager::Instance()->LoadLevel();
  EXPECT_TRUE(world.Built().empty());
  EXPECT_TRUE(world.levels().LevelRestart) << "nothing was built, so the restart mark stays";
  // Built leaves out children waiting to be destroyed, so it is empty at once; childCount still
  // includes them until a frame has run.
  world.Frame();
  EXPECT_EQ(world.container().childCount(), 0);
}

TEST_F(LevelLoading, ALoadRemovesEverythingTheContainerHolds) {
  world.Frame();
  // Knocked-off items end up in the container too.
  world.scene().CreateObject("knocked_item", &world.container());
  world.scene().CreateObject("knocked_item", &world.container());
  world.WinAndNext();
  world.Frame();
  // One environment and one level. The two knocked items and the previous pair must be gone.
  EXPECT_EQ(world.container().childCount(), 2);
  EXPECT_EQ(BuiltLevel(), "level_0");
}

TEST_F(LevelLoading, AFreshLoadAppliesTheDrawnTheme) {
  world.Frame();
  for (int i = 0; i < 12; ++i) {
    world.WinAndNext();
    const size_t t = static_cast<size_t>(world.levels()._theme);
    // Guards the indexing below. A negative _theme becomes a huge value in the cast, so it fails
    // here too.
    ASSERT_LT(t, 4u);
    EXPECT_EQ(RenderSettings::skybox, world.themes().ThemeList[t].SkyboxMaterialItem);
    EXPECT_EQ(RenderSettings::fogColor, world.themes().fogColor[t]);
    EXPECT_EQ(material->GetColor("_HeightFogColor"), world.themes().verticalFogColor[t]);
  }
}

TEST_F(LevelLoading, WithoutThemesTheSkyFogAndMaterialAreNeverTouched) {
  // Must come before the first frame, whose load would otherwise apply a theme.
  world.themes().RandomThemeSelect = false;
  material->SetColor("_HeightFogColor", Color(0.3f, 0.3f, 0.3f, 1));
  const Color fog = RenderSettings::fogColor;
  world.Frame();
  world.LoseAndRestart();
  world.WinAndNext();
  EXPECT_EQ(RenderSettings::skybox, nullptr);
  EXPECT_EQ(RenderSettings::fogColor, fog);
  EXPECT_EQ(material->GetColor("_HeightFogColor"), Color(0.3f, 0.3f, 0.3f, 1));
}

}  // namespace
}  // namespace rs
