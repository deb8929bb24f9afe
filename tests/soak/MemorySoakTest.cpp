// What the game holds does not grow with the levels played: a long session on a phone or
// in a browser tab must stay in the memory it needed for its first levels.
//
// The autopilot plays one session (every fourth level lost, so restarts come round too).
// Two frames into every load the test takes a sample: the bytes held through operator new
// (AllocationCounter, which replaces the global operator new and delete: hence a binary of
// its own) and the live entries of the engine's registries (scene objects, physics bodies,
// colliders and overlapping pairs, live tweens and running sequences, materials, sprites,
// canvas images, entry points). Bullet and SDL allocate with malloc, past operator new:
// the physics counts stand for what Bullet holds.
//
// Levels differ in what they hold (a long extra level holds some hundred kilobytes more than
// a short one), so samples are only compared for the same level in the same environment:
// for every such pair seen both in the early window and in the late window, its first
// early sample against its last late one. The median over the pairs must not grow by more
// than the allowances below. The early window starts once every pool and scratch buffer has
// grown to what the levels ask (the largest levels and all environments have come round).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "alloc/AllocationCounter.h"
#include "level/LevelManager.h"
#include "platform/engine/Engine.h"
#include "platform/feedback/Audio.h"
#include "platform/feedback/Haptics.h"
#include "platform/physics/Physics.h"
#include "platform/render/Canvas2D.h"
#include "platform/render/Material.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/scene/EntryPoints.h"
#include "platform/time/Sequences.h"
#include "platform/time/Tweens.h"
#include "soak/LevelLoopWatch.h"
#include "soak/RunnerSession.h"

namespace rs::test {
namespace {

// Level ends that bound the two windows. 100 levels lie between them: a leak of 17 KB a
// level shows as 1.7 MB, more than ten times the byte allowance. Each window holds 30
// levels: drawn from some two dozen extra levels in four environments, about seven pairs
// come round in both. The 170 levels take about 20 s in a release build and under two
// minutes on one core of the sanitizer build.
constexpr int kEarlyFrom = 40;
constexpr int kEarlyTo = 70;
constexpr int kLateFrom = 140;
constexpr int kLateTo = 170;
constexpr int kLoseEvery = 4;
constexpr int kFramesPerLevelLimit = 20000;
// The saved level from which on the bundled campaign draws extra levels.
constexpr int kFirstExtraLevel = 100;
// Pairs of level and environment seen in both windows: fewer means the comparison says little.
constexpr size_t kMinPairs = 4;

// The same level in the same environment, 100 levels later, holds within a few kilobytes of
// what it held before (what was measured: medians of 2..8 KB, single pairs up to 16 KB,
// from the tweens' and sequences' pools holding a few more or fewer entries, a coin total
// with one more digit, the saved file's text). 128 KB is well above that noise and catches
// any leak from about 1.3 KB a level on.
constexpr long long kHeldAllowance = 128 * 1024;
// Registry entries: the same level loads the same objects; a few come and go with the
// stack and the effects that are still running two frames in (measured: up to 18 objects
// either way for single pairs, a median of 0). A leak of one entry a level shows as 100.
constexpr long long kCountAllowance = 8;

struct Sample {
  int levelEnds = 0;
  char pair[96] = {};  // "level|environment"
  long long held = 0;
  long long counts[9] = {};
};
constexpr const char* kCountNames[9] = {"scene objects",     "physics bodies",    "colliders",
                                        "overlapping pairs", "live tweens",       "running sequences",
                                        "materials",         "sprites and images", "entry points"};

Sample TakeSample(RunnerSession& ioSession, int inLevelEnds) {
  Sample s;
  // Bytes first: the rest below allocates (and frees) on its own.
  s.held = static_cast<long long>(AllocationCounter::heldBytes());
  s.levelEnds = inLevelEnds;
  const LevelManager* levels = LevelManager::Instance();
  if (levels != nullptr) {
    std::snprintf(s.pair, sizeof s.pair, "%s|%s", levels->currentLevelName().c_str(),
                  levels->currentEnvironmentName().c_str());
  }
  const PhysicsWorld& physics = ioSession.engine().physics();
  const long long counts[9] = {static_cast<long long>(ioSession.scene().ObjectCount()),
                               static_cast<long long>(physics.bodyCount()),
                               static_cast<long long>(physics.colliderCount()),
                               static_cast<long long>(physics.pairCount()),
                               static_cast<long long>(Tweens::Get().ActiveCount()),
                               static_cast<long long>(Sequences::Get().RunningCount()),
                               static_cast<long long>(MaterialLibrary::Get().count()),
                               static_cast<long long>(SpriteLibrary::count()) +
                                   static_cast<long long>(Canvas2D::Get().imageCount()),
                               static_cast<long long>(EntryPoints::Get().Names().size())};
  std::copy(std::begin(counts), std::end(counts), std::begin(s.counts));
  return s;
}

long long Median(std::vector<long long> inValues) {
  std::sort(inValues.begin(), inValues.end());
  return inValues[inValues.size() / 2];
}

TEST(MemorySoak, WhatTheGameHoldsDoesNotGrowWithTheLevelsPlayed) {
  // Every buffer of the test's own is reserved up front, so it holds the same at every sample.
  std::vector<Sample> samples;
  samples.reserve(4 * kLateTo);

  // From the extra levels on: they are drawn at random from a couple of dozen, so the same
  // level comes round in both windows (the hundred ordinary ones would not).
  RunnerSession session(RunnerSession::Options{7, true, kFirstExtraLevel});
  ASSERT_TRUE(session.built());
  Autopilot* pilot = session.pilot();
  ASSERT_NE(pilot, nullptr);
  pilot->loseEvery = kLoseEvery;
  pilot->startDelay = 0.3f;
  pilot->nextDelay = 2.0f;

  LevelLoopWatch watch(session.scene());
  watch.StartFromSavedLevel(kFirstExtraLevel);
  int sampledLoads = 0;
  while (watch.levelEnds() < kLateTo) {
    const int endsBefore = watch.levelEnds();
    int frames = 0;
    while (watch.levelEnds() == endsBefore && frames < kFramesPerLevelLimit) {
      session.Frame();
      watch.AfterFrame();
      ++frames;
      if (watch.loads() == sampledLoads) continue;
      sampledLoads = watch.loads();
      // The plays and haptic requests are recorded for tests and tools, kept to the latest
      // 1,024 of each in storage taken at the first record; emptied at every load all the
      // same, so a record filling up never reads as growth.
      Audio::Get().ClearRecord();
      Haptics::Get().ClearRecord();
      if (watch.levelEnds() >= kEarlyFrom && samples.size() < samples.capacity()) {
        samples.push_back(TakeSample(session, watch.levelEnds()));
      }
    }
    ASSERT_LT(frames, kFramesPerLevelLimit) << "level end " << endsBefore + 1 << " never came; " << watch.Summary();
  }
  for (const std::string& p : watch.problems()) ADD_FAILURE() << p;

  // Per pair: its first sample in the early window against its last one in the late window.
  std::vector<long long> heldGrowth;
  std::vector<long long> countGrowth[9];
  long long worstHeld = 0;
  const char* worstPair = "";
  for (const Sample& early : samples) {
    if (early.levelEnds >= kEarlyTo) break;
    const bool firstOfPair = std::none_of(samples.begin(), samples.end(), [&](const Sample& s) {
      return &s < &early && std::strcmp(s.pair, early.pair) == 0;
    });
    if (!firstOfPair) continue;
    const Sample* late = nullptr;
    for (const Sample& s : samples) {
      if (s.levelEnds >= kLateFrom && std::strcmp(s.pair, early.pair) == 0) late = &s;
    }
    if (late == nullptr) continue;
    const long long grown = late->held - early.held;
    heldGrowth.push_back(grown);
    if (grown > worstHeld) {
      worstHeld = grown;
      worstPair = early.pair;
    }
    for (int k = 0; k < 9; ++k) countGrowth[k].push_back(late->counts[k] - early.counts[k]);
  }
  ASSERT_GE(heldGrowth.size(), kMinPairs) << "too few levels came round in both windows to compare";

  const long long held = Median(heldGrowth);
  const int levelsApart = kLateFrom - kEarlyFrom;
  EXPECT_LE(held, kHeldAllowance) << "the same levels hold " << held << " bytes more after " << levelsApart
                                  << " further levels (about " << held / levelsApart << " bytes a level)";
  for (int k = 0; k < 9; ++k) {
    const long long grown = Median(countGrowth[k]);
    EXPECT_LE(grown, kCountAllowance) << kCountNames[k] << ": " << grown << " more for the same levels after "
                                      << levelsApart << " further levels";
  }
  std::printf("[ memory   ] %zu level/environment pairs compared; held bytes grew by a median of %lld (at most %lld, "
              "\"%s\"); %s\n",
              heldGrowth.size(), held, worstHeld, worstPair, watch.Summary().c_str());
}

}  // namespace
}  // namespace rs::test
