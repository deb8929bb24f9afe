// Tween step cost: 10,000 running local moves on 10,000 scene objects, one frame per
// iteration, against the limit of a bare struct-of-arrays eased lerp over the same data.
// Reports the heap allocations per step (expected 0 once the pools are warm).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "AllocCounter.h"
#include "platform/time/Ease.h"
#include "platform/scene/Scene.h"
#include "platform/time/Tweens.h"

namespace {

constexpr int kTweens = 10000;
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kLongDuration = 1.0e6f;  // seconds: no tween finishes during a run

rs::Vec3 EndOf(int inIndex) {
  return {static_cast<float>(inIndex % 100), 1.0f + static_cast<float>(inIndex % 7), static_cast<float>(inIndex / 100)};
}

void BM_TweenStep(benchmark::State& state) {
  rs::Scene scene;
  rs::Tweens tweens;
  for (int i = 0; i < kTweens; ++i) {
    rs::GameObject* o = scene.CreateObject("item" + std::to_string(i));
    tweens.MoveLocal(o, EndOf(i), kLongDuration);
  }
  tweens.Step(kFrame, kFrame);  // start values are read in the first step
  const uint64_t before = rs::bench::AllocCount();
  for (auto _ : state) {
    tweens.Step(kFrame, kFrame);
    benchmark::ClobberMemory();
  }
  const uint64_t allocs = rs::bench::AllocCount() - before;
  state.counters["allocs_per_step"] =
      benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(state.iterations()));
  state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_TweenStep);

// The limit: the same eased lerp written as a plain loop over arrays.
void BM_TweenLimit(benchmark::State& state) {
  std::vector<rs::Vec3> start(kTweens, rs::Vec3(0.0f)), end(kTweens), pos(kTweens);
  std::vector<float> elapsed(kTweens, kFrame), duration(kTweens, kLongDuration);
  for (int i = 0; i < kTweens; ++i) end[static_cast<size_t>(i)] = EndOf(i);
  const uint64_t before = rs::bench::AllocCount();
  for (auto _ : state) {
    for (size_t i = 0; i < static_cast<size_t>(kTweens); ++i) {
      elapsed[i] += kFrame;
      const float e = rs::Evaluate(rs::Ease::OutQuad, elapsed[i] / duration[i]);
      pos[i] = start[i] * (1.0f - e) + end[i] * e;
    }
    benchmark::DoNotOptimize(pos.data());
    benchmark::ClobberMemory();
  }
  const uint64_t allocs = rs::bench::AllocCount() - before;
  state.counters["allocs_per_step"] =
      benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(state.iterations()));
  state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_TweenLimit);

}  // namespace
