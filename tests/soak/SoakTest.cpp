// The soak: 300 levels in one game session, played by the autopilot on the bundled levels
// with a fixed seed, every fourth one played to lose, so wins, losses and the restarts
// that follow them all come round many times (the ordinary levels, then the extra ones
// drawn at random). LevelLoopWatch checks after every frame, level end and load that the
// game holds together: no lost head, a valid state, saved coins that never go down, a
// saved level that follows the wins exactly, nothing left over from earlier levels and no
// pile-up of tweens or sequences.
//
// RUNSTACK_SOAK_LEVELS overrides the number of levels (a longer soak: see the README).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "soak/LevelLoopWatch.h"
#include "soak/RunnerSession.h"

namespace rs::test {
namespace {

constexpr int kDefaultLevels = 300;
constexpr int kLoseEvery = 4;
// No level takes this long, even lost and restarted; more means the game got stuck.
constexpr int kFramesPerLevelLimit = 20000;

int LevelsToPlay() {
  if (const char* v = std::getenv("RUNSTACK_SOAK_LEVELS")) {
    const int n = std::atoi(v);
    if (n > 0) return n;
  }
  return kDefaultLevels;
}

TEST(Soak, ThreeHundredLevelsWithLossesAndRestartsKeepTheGameWhole) {
  const int levels = LevelsToPlay();
  RunnerSession session(RunnerSession::Options{20241222, true, 0});
  ASSERT_TRUE(session.built());
  Autopilot* pilot = session.pilot();
  ASSERT_NE(pilot, nullptr);
  pilot->loseEvery = kLoseEvery;
  // Presses as soon as a quick player would make them: the screens' own timings still run.
  pilot->startDelay = 0.3f;
  pilot->nextDelay = 2.0f;

  LevelLoopWatch watch(session.scene());
  while (watch.levelEnds() < levels) {
    const int endsBefore = watch.levelEnds();
    int frames = 0;
    while (watch.levelEnds() == endsBefore && frames < kFramesPerLevelLimit) {
      session.Frame();
      watch.AfterFrame();
      ++frames;
    }
    ASSERT_LT(frames, kFramesPerLevelLimit) << "level end " << endsBefore + 1 << " never came; " << watch.Summary();
    if (watch.levelEnds() % 50 == 0) {
      std::printf("[ soak     ] %s\n", watch.Summary().c_str());
      std::fflush(stdout);
    }
  }
  // Let the last level end run into the next load, so its unload is checked too.
  for (int i = 0; i < 600 && watch.loads() <= levels; ++i) {
    session.Frame();
    watch.AfterFrame();
  }

  for (const std::string& p : watch.problems()) ADD_FAILURE() << p;
  EXPECT_EQ(watch.problemCount(), 0u);
  // Not every level played to lose is lost: a level whose masks lie in every lane, or whose
  // last hazards knock masks past the finish entry only from some lanes, can still be won.
  // A third of the attempts is plenty of losses and restarts for the checks above.
  EXPECT_GE(watch.losses(), levels / (3 * kLoseEvery)) << "too few losses to call this a soak of losses and restarts";
  EXPECT_GE(watch.wins(), levels / 2);
  std::printf("[ soak     ] %s\n", watch.Summary().c_str());
}

}  // namespace
}  // namespace rs::test
