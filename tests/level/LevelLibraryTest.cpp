// Reading a levels folder: what a folder must hold, the report of everything wrong with
// it, the manifest, and the bundled content the game ships with.
#include <gtest/gtest.h>

#include "controls/ControlsFactory.h"

#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "level/LevelLibrary.h"
#include "level/LevelLimits.h"
#include "level/LevelManager.h"
#include "level/LevelValidator.h"
#include "level/SceneryPrefabs.h"
#include "player/PlayerPrefabs.h"
#include "level/ThemeManager.h"
#include "platform/render/Material.h"
#include "platform/ScratchDir.h"
#include "LevelTestWorld.h"

#include "support/RunGame.h"

namespace rs {
namespace {

// The smallest level the tests need: a path of length 100, one item at 20 and a finish at 60 with
// two mask points. Tests that need a broken file write their own text, so this one has to stay
// valid.
constexpr const char* kLevel = R"({"splineFollowSpeed": 8,
  "paths": [{"points": [[0, 0, 0], [0, 0, 10], [0, 0, 100]]}],
  "objects": [{"kind": "item", "distance": 20}], "finish": {"distance": 60, "maskPoints": 2}})";
constexpr const char* kEnvironment = R"({"decorations": [{"kind": "tree", "x": 9, "z": 0}]})";
constexpr const char* kTheme = R"({"skyTop": "#3366ff", "skyBottom": "#ffeedd", "fog": "#ffeeee", "heightFog": "#ff880080"})";

// Runs the game binary with inArgs; its output (stdout and stderr) and exit code.
std::string RunGame(const std::string& inArgs, int& outExit) {
  // Both streams are merged because tests search the output for problem reports without caring
  // which stream carries them.
  test::GameRun run = test::RunGame(inArgs, test::GameStderr::Merged);
  outExit = run.status;
  // A member of a local is not moved by a plain return, so without std::move the whole output
  // would be copied.
  return std::move(run.out);
}

// Each test starts from an empty scratch folder, writes the files it needs and either loads them
// through LevelLibrary or calls Check, which runs the same check as the command line and keeps
// both its text and its verdict. The usual pattern is a valid folder with a few files added or
// overwritten, so that every reported problem comes from those files.
class LevelFolder : public ::testing::Test {
 protected:
  LevelFolder() {
    RegisterLevelPrefabs(kinds);
    RegisterPlayerPrefabs(kinds);
  }
  // Creates the folders on the way and replaces a file that is already there, which the tests use
  // to swap a valid level or manifest for another.
  void Write(const std::string& inRelative, std::string_view inText) {
    const std::filesystem::path p = std::filesystem::path(dir.path()) / inRelative;
    std::filesystem::create_directories(p.parent_path());
    test::WriteText(p.string(), inText);
  }
  // Writes no manifest, so levels are taken in the order of their file names and every level file
  // in the folder counts. It removes nothing: files a test added before are still there
  // afterwards.
  void WriteValidFolder() {
    Write("levels/01_a.json", kLevel);
    Write("levels/02_b.json", kLevel);
    Write("levels/pro/p1.json", kLevel);
    Write("environments/green.json", kEnvironment);
    Write("themes/blue.json", kTheme);
  }
  // Returns the report and leaves the verdict in valid, so call this before reading valid; until
  // then it is false or holds the result of the check before.
  std::string Check() {
    std::ostringstream out;
    valid = CheckLevels(dir.path(), out, kinds);
    return out.str();
  }

  test::ScratchDir dir;
  PrefabRegistry kinds;
  bool valid = false;
};

TEST_F(LevelFolder, AValidFolderLoadsEveryList) {
  WriteValidFolder();
  LevelLibrary lib;
  ASSERT_TRUE(lib.Load(dir.path(), kinds)) << lib.Report();
  ASSERT_EQ(lib.levels().size(), 2u);
  // The id is the file's stem, while file is the path relative to the folder, with levels/ or
  // levels/pro/ in front.
  EXPECT_EQ(lib.levels()[0]->id, "01_a");
  EXPECT_EQ(lib.levels()[1]->file, "levels/02_b.json");
  ASSERT_EQ(lib.proLevels().size(), 1u);
  EXPECT_EQ(lib.proLevels()[0]->file, "levels/pro/p1.json");
  EXPECT_EQ(lib.environments().size(), 1u);
  EXPECT_EQ(lib.themes().size(), 1u);
  EXPECT_TRUE(lib.randomThemeSelect());  // themes exist and no manifest says otherwise
  // The counts are followed by fixed plural words, so a single environment reads "1 environments".
  // Only the number of problems switches between singular and plural.
  EXPECT_NE(Check().find("2 levels, 1 extra levels, 1 environments, 1 themes: no problems"), std::string::npos);
  EXPECT_TRUE(valid);
}

TEST_F(LevelFolder, AMissingOrEmptyFolderIsAClearError) {
  struct Case {
    const char* what;
    std::function<void()> setUp;
    std::string dirSuffix;
    const char* expected;
  };
  // The cases share one folder and build on each other: it is empty for the first, gets a theme
  // for the second and a levels folder for the third. In another order the second would find a
  // levels folder and report something else.
  const Case cases[] = {
      {"no such folder", [] {}, "/nowhere", "a levels folder holding levels/"},
      {"no levels folder", [this] { Write("themes/blue.json", kTheme); }, "", "a folder of level files"},
      {"an empty levels folder", [this] { std::filesystem::create_directories(dir / "levels/pro"); }, "",
       "at least one level file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.setUp();
    std::ostringstream out;
    // Only the first case has a suffix. It points the check at a folder that does not exist, below
    // one that does.
    EXPECT_FALSE(CheckLevels(dir.path() + c.dirSuffix, out, kinds));
    EXPECT_NE(out.str().find(c.expected), std::string::npos) << out.str();
    // With the line break the text cannot match "problems", so a missing folder has to give a
    // single error without a trail of others.
    EXPECT_NE(out.str().find("1 problem\n"), std::string::npos) << out.str();
  }
}

TEST_F(LevelFolder, TheReportListsEveryProblemOfEveryFile) {
  WriteValidFolder();
  // Three files, each with one mistake of a different sort: no candidate path, text that is no
  // JSON and a theme without its heightFog. The valid files around them add nothing, so the total
  // has to be 3.
  Write("levels/03_broken.json", R"({"splineFollowSpeed": 8, "paths": [], "finish": {"distance": 5, "maskPoints": 1}})");
  Write("levels/pro/p2.json", "{ not json");
  Write("themes/red.json", R"({"skyTop": "#ff0000", "skyBottom": "#ffffff", "fog": "#ffffff"})");
  const std::string report = Check();
  EXPECT_FALSE(valid);
  EXPECT_NE(report.find("levels/03_broken.json: /paths: expected a list of at least one candidate path"), std::string::npos)
      << report;
  EXPECT_NE(report.find("levels/pro/p2.json: (document): expected valid JSON"), std::string::npos) << report;
  EXPECT_NE(report.find("themes/red.json: /heightFog: expected"), std::string::npos) << report;
  EXPECT_NE(report.find("3 problems"), std::string::npos) << report;
}

TEST_F(LevelFolder, FilesThatAreNoPlainTextOfASaneSizeAreRefusedWithTheReason) {
  struct Case {
    const char* what;
    std::function<void()> setUp;
    const char* expected;
  };
  // The first three cases put something other than a regular file where a level or manifest
  // belongs; the reader has to look at the file type before opening it. The last writes one byte
  // more than allowed: 4 * 1024 * 1024 = 4194304 is the limit and 4194305 is refused.
  const Case cases[] = {
      {"a manifest that is a FIFO (a read would block start-up)",
       [this] { ::mkfifo((dir / "levels/manifest.json").c_str(), 0600); },
       "levels/manifest.json: (document): expected a readable file, found not a regular file (a FIFO)"},
      {"a level file that is a FIFO, in a folder without a manifest",
       [this] { ::mkfifo((dir / "levels/03_pipe.json").c_str(), 0600); },
       "levels/03_pipe.json: (document): expected a readable file, found not a regular file (a FIFO)"},
      {"a folder named like a level file",
       [this] { std::filesystem::create_directories(dir / "levels/pro/p2.json"); },
       "levels/pro/p2.json: (document): expected a readable file, found not a regular file (a directory)"},
      {"a level file over the size limit",
       [this] { Write("levels/03_huge.json", std::string(LevelLimits::kMaxFileBytes + 1, ' ')); },
       "levels/03_huge.json: (document): expected a readable file, found too large: 4194305 bytes, and the limit is "
       "4194304 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Something left over from the case before would keep the folder invalid, and
    // EXPECT_FALSE(valid) would then prove nothing about the current case.
    std::filesystem::remove_all(dir.path() + "/levels");
    WriteValidFolder();
    c.setUp();
    const std::string report = Check();
    EXPECT_FALSE(valid);
    EXPECT_NE(report.find(c.expected), std::string::npos) << report;
  }
}

TEST_F(LevelFolder, ABrokenFolderLeavesTheManagersUntouched) {
  test::LevelWorld world;
  // Recognisable contents that no file could produce, so the checks after the failed load can tell
  // an untouched list from an emptied or a refilled one.
  world.levels().levelList = test::NamedList("kept_", 2);
  // Set to the opposite of what the good folder gives, so the later EXPECT_TRUE shows that the
  // second load did change it.
  world.themes().RandomThemeSelect = false;
  WriteValidFolder();
  // One wrong value in one environment is enough: the levels and the theme are valid, yet nothing
  // of them may reach the managers.
  Write("environments/bad.json", R"({"decorations": [{"kind": "lamp", "x": "left"}]})");
  // The game's registry, which LoadLevelLibrary reads, as the game scene fills it.
  RegisterLevelPrefabs(PrefabRegistry::Get());
  RegisterPlayerPrefabs(PrefabRegistry::Get());
  std::string report;
  // The load is all or nothing. Problems go to the report, and the managers are filled only if
  // there are none.
  EXPECT_FALSE(LoadLevelLibrary(dir.path(), world.levels(), world.themes(), &report));
  EXPECT_NE(report.find("environments/bad.json: /decorations/0/x: expected a number"), std::string::npos) << report;
  ASSERT_EQ(world.levels().levelList.size(), 2u);
  EXPECT_EQ(world.levels().levelList[0].name, "kept_0");
  EXPECT_TRUE(world.levels().enviromentObjects.empty());
  EXPECT_TRUE(world.themes().ThemeList.empty());

  // A copy without the environments folder leaves the bad file behind. It also shows that a folder
  // without environments can be loaded.
  test::ScratchDir good;
  std::filesystem::copy(dir.path() + "/levels", good.path() + "/levels", std::filesystem::copy_options::recursive);
  std::filesystem::copy(dir.path() + "/themes", good.path() + "/themes", std::filesystem::copy_options::recursive);
  ASSERT_TRUE(LoadLevelLibrary(good.path(), world.levels(), world.themes(), &report)) << report;
  EXPECT_EQ(world.levels().levelList.size(), 2u);
  // The kept_ entries are gone: a successful load replaces the list and does not add to it.
  EXPECT_EQ(world.levels().levelList[0].name, "01_a");
  EXPECT_EQ(world.levels().levelProList.size(), 1u);
  EXPECT_TRUE(world.themes().RandomThemeSelect);
  ASSERT_EQ(world.themes().ThemeList.size(), 1u);
  const Material* sky = world.themes().ThemeList[0].SkyboxMaterialItem;
  ASSERT_NE(sky, nullptr);
  EXPECT_EQ(sky->name, "sky_blue");
  // The theme's skyBottom is #ffeedd, whose green part is ee, so 238 / 255 or about 0.933 is
  // expected.
  EXPECT_NEAR(sky->GetColor("_SkyBottom").g, 0xee / 255.0f, 1e-6f);
  EXPECT_EQ(world.themes().verticalFogColor.size(), 1u);
  EXPECT_EQ(world.levels().enviromentObjectMaterial, MaterialLibrary::Get().Find("environment"));
}

TEST_F(LevelFolder, TheManifestSetsTheOrderAndMustListEveryLevel) {
  WriteValidFolder();
  // Lists the files against their alphabetical order, so the test can tell the manifest's order
  // from the default one. It also turns the theme draw off although the folder has a theme, where
  // the default would be on.
  Write("levels/manifest.json", R"({"levels": ["02_b.json", "01_a.json"], "pro": ["pro/p1.json"], "randomThemeSelect": false})");
  LevelLibrary lib;
  ASSERT_TRUE(lib.Load(dir.path(), kinds)) << lib.Report();
  EXPECT_EQ(lib.levels()[0]->id, "02_b");
  EXPECT_EQ(lib.levels()[1]->id, "01_a");
  EXPECT_FALSE(lib.randomThemeSelect());

  Write("levels/03_new.json", kLevel);
  // Disagrees with the folder in both directions: 04_gone.json is listed but does not exist, and
  // 03_new.json exists but is not listed. The pointer /levels/2 counts from 0 and means the third
  // entry.
  Write("levels/manifest.json", R"({"levels": ["01_a.json", "02_b.json", "04_gone.json"], "pro": ["pro/p1.json"]})");
  const std::string report = Check();
  EXPECT_FALSE(valid);
  EXPECT_NE(report.find("levels/manifest.json: /levels/2: expected an existing level file"), std::string::npos) << report;
  EXPECT_NE(report.find("levels/03_new.json: (document): expected to be listed in levels/manifest.json"), std::string::npos)
      << report;
  EXPECT_NE(report.find("2 problems"), std::string::npos) << report;  // the missing file once, by the manifest

  // A listed file that is there but cannot be read is the file's problem, named by its reader.
  std::filesystem::remove(dir / "levels/03_new.json");
  ::mkfifo((dir / "levels/04_gone.json").c_str(), 0600);
  // The manifest and the folder now agree, because the listed path exists. The one problem left is
  // that the file is a FIFO, and it is reported under the file's own name and not the manifest's.
  const std::string fifo = Check();
  EXPECT_FALSE(valid);
  EXPECT_NE(fifo.find("levels/04_gone.json: (document): expected a readable file, found not a regular file (a FIFO)"),
            std::string::npos)
      << fifo;
  EXPECT_NE(fifo.find("1 problem\n"), std::string::npos) << fifo;
}

TEST_F(LevelFolder, DrawingThemesNeedsThemes) {
  Write("levels/01_a.json", kLevel);
  LevelLibrary lib;
  // A missing themes folder is no error by itself. It becomes one below, when the manifest asks
  // for themes to be drawn.
  ASSERT_TRUE(lib.Load(dir.path(), kinds));  // no themes and no manifest: themes are off
  EXPECT_FALSE(lib.randomThemeSelect());
  Write("levels/manifest.json", R"({"levels": ["01_a.json"], "randomThemeSelect": true})");
  const std::string report = Check();
  EXPECT_FALSE(valid);
  EXPECT_NE(report.find("themes/: (document): expected at least one theme file"), std::string::npos) << report;
}

// ---- the bundled content ------------------------------------------------------------------

class BundledLevels : public ::testing::Test {
 protected:
  BundledLevels() {
    // The bundled files may place every kind the game knows, the controls' too.
    RegisterLevelPrefabs(kinds);
    // Without the registrations around this line, Load would meet kinds it does not know, so they
    // have to come before it.
    RegisterPlayerPrefabs(kinds);
    RegisterControlsPrefabs(kinds);
    // A constructor cannot use ASSERT, so the result is kept and the tests that read lib assert it
    // first. The fixture is made anew for each test, so the bundled content is read again every
    // time.
    loaded = lib.Load(RUNSTACK_TEST_ASSETS, kinds);
  }
  static int Items(const LevelData& inLevel) {
    return static_cast<int>(std::count_if(inLevel.objects.begin(), inLevel.objects.end(),
                                          [](const PlacedObjectData& o) { return o.kind == "item"; }));
  }
  // Measures the first candidate path only, along straight lines between its control points. It
  // needs at least one path, which a loaded level has, since an empty list is refused.
  static float Length(const LevelData& inLevel) { return LevelValidator::PolylineLength(inLevel.paths[0]); }

  PrefabRegistry kinds;
  LevelLibrary lib;
  bool loaded = false;
};

TEST_F(BundledLevels, AreValidAndComplete) {
  ASSERT_TRUE(loaded) << lib.Report();
  EXPECT_GE(lib.levels().size(), 100u);
  EXPECT_GE(lib.proLevels().size(), 20u);
  EXPECT_GE(lib.environments().size(), 3u);
  EXPECT_GE(lib.themes().size(), 4u);
  EXPECT_TRUE(lib.randomThemeSelect());
  // Holds pointers to the two lists, so the same checks run over ordinary and extra levels without
  // copying either.
  for (const auto* list : {&lib.levels(), &lib.proLevels()}) {
    for (const auto& l : *list) {
      SCOPED_TRACE(l->file);
      EXPECT_EQ(l->finish.params.Int("characters"), 6);
      // There has to be at least one mask point for each item placed in the level, so adding items
      // to a level file may mean raising maskPoints too.
      EXPECT_GE(l->finish.params.Int("maskPoints"), Items(*l));
      const float length = Length(*l);
      EXPECT_GE(length, 100.0f);
      EXPECT_LE(length, 520.0f);
    }
  }
}

TEST_F(BundledLevels, FormADifficultyCurveFromAGentleStart) {
  ASSERT_TRUE(loaded) << lib.Report();
  const LevelData& first = *lib.levels().front();
  for (const PlacedObjectData& o : first.objects) {
    EXPECT_NE(o.kind, "obstacle");
    EXPECT_NE(o.kind, "knock_obstacle");
    if (o.kind == "item") {
      // The offset has a sign for the side of the path, hence the absolute value: -1.5 and 1.5
      // both pass.
      EXPECT_LE(std::fabs(o.offset), 1.5f) << "first-level items lie near the centre line";
    }
  }
  EXPECT_LE(Items(first), 16);
  // Faster from level to level, and longer from one stretch of ten to the next (a relief
  // level within a stretch is a little shorter than the one before it).
  float previousStretch = 0;
  for (size_t i = 0; i < lib.levels().size(); ++i) {
    SCOPED_TRACE(lib.levels()[i]->file);
    if (i > 0) {
      // Equal speeds pass, so neighbouring levels may share one, but no level may be slower than
      // the one before.
      EXPECT_GE(lib.levels()[i]->splineFollowSpeed, lib.levels()[i - 1]->splineFollowSpeed);
    }
    // True at the last level of each ten. At i = 19 the loop averages levels 10 to 19 and compares
    // them with the average of 0 to 9. Levels after the last full ten take part in the speed check
    // only.
    if (i % 10 == 9) {
      float stretch = 0;
      // Each length is divided by 10 before it is added, so the sum is already the average.
      for (size_t j = i - 9; j <= i; ++j) stretch += Length(*lib.levels()[j]) / 10;
      EXPECT_GT(stretch, previousStretch);
      previousStretch = stretch;
    }
  }
}

TEST_F(BundledLevels, UseEveryGameplayKindAndAnimator) {
  ASSERT_TRUE(loaded) << lib.Report();
  std::set<std::string> seen;
  for (const auto* list : {&lib.levels(), &lib.proLevels()}) {
    for (const auto& l : *list) {
      for (const PlacedObjectData& o : l->objects) {
        std::string k = o.kind;
        // Both forms of a gate share one kind and differ in a parameter, so the form is added to
        // the name; otherwise one form alone would pass for both. A paint gate that leaves isBlue
        // out counts as blue.
        if (k == "gate_shape") k += o.params.Bool("isDiamond") ? ":diamond" : ":cateye";
        if (k == "gate_paint") k += o.params.Bool("isBlue", true) ? ":blue" : ":pink";
        seen.insert(k);
        // Animator names go into the same set as kinds, so an animator has to be written in a
        // level file to be found here; one that a kind brings along by itself does not show.
        for (const auto& a : o.animators) seen.insert(a.first);
      }
      // The prefix keeps a kind that is only scattered from passing for one placed in the object
      // list.
      for (const PlacedObjectData& t : l->scatter) seen.insert("scatter:" + t.kind);
    }
  }
  for (const char* k : {"item", "coin", "obstacle", "knock_obstacle", "gate_shape:diamond", "gate_shape:cateye",
                        "gate_paint:blue", "gate_paint:pink", "gate_shimmer", "gate_feather",
                        // scenery whose kinds carry the animators
                        "windmill", "banner", "balloon", "conveyor", "blocks", "cart", "confetti", "beacon",
                        // animators written in the files
                        "ObstacleRotation", "ObstacleTween"}) {
    EXPECT_TRUE(seen.count(k)) << k;
  }
}

TEST_F(BundledLevels, PassTheCommandLineCheck) {
  // Starts at -1 so that a status that was not set cannot be taken for success.
  int status = -1;
  // Runs in a process of its own, so it relies on the kinds the game registers and not on those of
  // this fixture.
  const std::string out = RunGame(std::string("--check-levels --levels-dir ") + RUNSTACK_TEST_ASSETS, status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("no problems"), std::string::npos) << out;
}

TEST_F(LevelFolder, TheDocumentedExampleIsAValidLevel) {
  // docs/levels.md opens with a complete level, then an environment and a theme.
  const std::string doc = test::ReadText(std::string(RUNSTACK_TEST_ASSETS) + "/../docs/levels.md");
  std::vector<std::string> blocks;
  // Collects the text of each JSON block. The opening fence with its line break is 8 characters
  // long, so the text starts at + 8; at then moves behind the closing fence before the next
  // search.
  for (size_t at = doc.find("```json\n"); at != std::string::npos; at = doc.find("```json\n", at)) {
    const size_t start = at + 8;
    const size_t end = doc.find("```", start);
    // An unclosed block must end the test here: end + 3 would wrap round to a small number and the
    // search would start over.
    ASSERT_NE(end, std::string::npos);
    blocks.push_back(doc.substr(start, end - start));
    at = end + 3;
  }
  ASSERT_GE(blocks.size(), 3u);
  // The blocks are taken by position, so the document has to keep level, environment and theme as
  // its first three JSON blocks in that order. Further blocks are not checked.
  Write("levels/01_doc.json", blocks[0]);
  Write("environments/doc.json", blocks[1]);
  Write("themes/doc.json", blocks[2]);
  const std::string report = Check();
  EXPECT_TRUE(valid) << report;
}

TEST_F(LevelFolder, TheGameRefusesToStartOnInvalidLevels) {
  WriteValidFolder();
  Write("levels/02_b.json", R"({"splineFollowSpeed": 8, "paths": [], "finish": {"distance": 5, "maskPoints": 1}})");
  test::ScratchDir data;
  int status = -1;
  // The frame limit keeps the run short should the game accept the folder after all. The status
  // and the report below show that it did not.
  const std::string out = RunGame("--headless --frames 5 --data-dir " + data.path() + " --levels-dir " + dir.path(), status);
  EXPECT_EQ(status, 2) << out;
  EXPECT_NE(out.find("levels/02_b.json: /paths: expected a list of at least one candidate path"), std::string::npos) << out;
}

TEST_F(LevelFolder, ABrokenFolderFailsTheCommandLineCheck) {
  WriteValidFolder();
  // Three mistakes in one file: a path with a single point, a scatter distance below the minimum
  // of 1 and a template that is a bare string. Each is looked for below, so the check must not
  // stop at the first one.
  Write("levels/02_b.json", R"({"splineFollowSpeed": 8, "paths": [{"points": [[0, 0, 0]]}],
      "scatter": {"distance": 0, "templates": ["street_lamp"]}, "finish": {"distance": 5, "maskPoints": 1}})");
  int status = -1;
  const std::string out = RunGame("--check-levels --levels-dir " + dir.path(), status);
  EXPECT_EQ(status, 2) << out;
  EXPECT_NE(out.find("levels/02_b.json: /paths/0/points: expected a list of at least two control points"), std::string::npos)
      << out;
  EXPECT_NE(out.find("levels/02_b.json: /scatter/templates/0/kind: expected a template name"), std::string::npos) << out;
  EXPECT_NE(out.find("levels/02_b.json: /scatter/distance: expected a whole number from 1 to 10000"), std::string::npos)
      << out;
}

}  // namespace
}  // namespace rs
