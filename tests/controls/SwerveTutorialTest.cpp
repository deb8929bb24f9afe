// The first level's swerve hint in the real runner game, read through the trace and the
// scene: shown before the tap, hidden a fixed real time after it, never on later levels.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ControlsFixture.h"
#include "controls/SwerveTutorial.h"
#include "ui/UIManager.h"

namespace rs::test {
namespace {

class SwerveHint : public ControlsWorld {
 protected:
  std::filesystem::path tracePath;
  GameObject* tutorial = nullptr;

  void SetUp() override {
    // The process id keeps parallel test processes apart (heap addresses repeat under ASan).
    tracePath = std::filesystem::temp_directory_path() /
                ("runstack-swerve-" + std::to_string(::getpid()) + "-" +
                 std::to_string(reinterpret_cast<uintptr_t>(this)) + ".jsonl");
    ASSERT_TRUE(Trace::Open(tracePath.string()));
  }
  void TearDown() override {
    Trace::Close();
    std::filesystem::remove(tracePath);
    ControlsWorld::TearDown();
  }
  void Build(int inSavedLevel) {
    BuildRunner(inSavedLevel);
    tutorial = scene().Find("SwerveTutorial");
    ASSERT_NE(tutorial, nullptr);
    ASSERT_EQ(tutorial->transform().parent()->gameObject()->name(), "Canvas");
    Step();  // frame 0: the first load, then the tutorial's start
  }
  bool ChildrenShown() const {
    if (!tutorial->activeInHierarchy() || tutorial->childCount() == 0) return false;
    for (int i = 0; i < tutorial->childCount(); ++i) {
      if (!tutorial->child(i)->activeSelf()) return false;
    }
    return true;
  }
  // The tutorial's trace lines as (frame, shown).
  std::vector<std::pair<int, bool>> Lines() {
    Trace::Close();
    std::vector<std::pair<int, bool>> out;
    std::ifstream in(tracePath);
    std::string line;
    while (std::getline(in, line)) {
      const auto j = nlohmann::json::parse(line);
      if (j["kind"] == "tutorial" && j["name"] == "SwerveTutorial") out.emplace_back(j["frame"], j["shown"]);
    }
    return out;
  }
  void TapAtFrame() { Step([] { EntryPoints::Get().Call("UIManager.GameStart"); }); }
};

TEST_F(SwerveHint, OnTheFirstLevelItShowsUntilItsPlayTimeInRealSecondsAfterTheTap) {
  Build(0);
  const float playTime = tutorial->GetComponent<SwerveTutorial>()->tutorialAnimationPlayTime;
  ASSERT_GT(playTime, 1.0f);
  EXPECT_TRUE(ChildrenShown()) << "shown while the start panel waits";
  Seconds(1.0f);
  EXPECT_TRUE(ChildrenShown());
  // Game time runs at half speed: the hint still counts real seconds.
  Time::SetTimeScale(0.5f);
  const int tapFrame = engine->frame();
  TapAtFrame();
  const int frames = static_cast<int>(std::lround(playTime * 60.0f));
  Frames(frames - 1);
  EXPECT_TRUE(ChildrenShown()) << "still playing one frame before the end";
  Step();
  EXPECT_FALSE(tutorial->activeSelf());
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], std::make_pair(0, true));
  EXPECT_EQ(lines[1], std::make_pair(tapFrame + frames, false));
}

TEST_F(SwerveHint, OnALaterLevelItIsHiddenBeforeItsFirstFrameAndNeverListens) {
  Build(1);
  EXPECT_FALSE(tutorial->activeSelf());
  Step();  // the level's own objects (its plaza's switch listens for the tap) in place
  const size_t listeners = bus().OnTapToPlayCount();
  TapAtFrame();
  Seconds(3.0f);
  EXPECT_FALSE(tutorial->activeSelf());
  for (int i = 0; i < tutorial->childCount(); ++i) EXPECT_FALSE(tutorial->child(i)->activeSelf());
  EXPECT_EQ(bus().OnTapToPlayCount(), listeners);
  for (const auto& [frame, shown] : Lines()) EXPECT_FALSE(shown) << "frame " << frame;
}

TEST_F(SwerveHint, ALostFirstLevelRestartsWithoutTheHint) {
  Build(0);
  TapAtFrame();
  Seconds(3.0f);
  ASSERT_FALSE(tutorial->activeSelf());
  Step([] { EntryPoints::Get().Call("EventManager.GameLose", std::vector<std::string>{"50"}); });
  Step([] { EntryPoints::Get().Call("StateMachineGame.ChangeState", std::vector<std::string>{"4"}); });
  ASSERT_EQ(gameState(), 0);
  ASSERT_EQ(UIManager::Instance()->level, 0) << "still the first level";
  Seconds(1.0f);
  EXPECT_FALSE(tutorial->activeSelf());
  EXPECT_EQ(Lines().size(), 2u) << "shown once, hidden once";
}

TEST_F(SwerveHint, AWinBeforeTheHintEndsLeavesNoRegistrationBehind) {
  Build(0);
  const size_t listening = bus().OnTapToPlayCount();
  TapAtFrame();
  Step([] { EntryPoints::Get().Call("EventManager.GameWin", std::vector<std::string>{"50"}); });
  ASSERT_EQ(UIManager::Instance()->level, 1) << "the win has saved the next level";
  Seconds(3.0f);
  ASSERT_FALSE(tutorial->activeSelf());
  EXPECT_EQ(bus().OnTapToPlayCount(), listening - 1);
}

}  // namespace
}  // namespace rs::test
