// 1,000 timed sequences started, waiting 0.1 s and finishing: coroutines with pooled
// frames against plain callbacks in a min-heap.
#include <benchmark/benchmark.h>

#include <functional>
#include <queue>
#include <vector>

#include "AllocCounter.h"
#include "platform/scene/Scene.h"
#include "platform/time/Sequences.h"

namespace rs {
namespace {

// Compares two ways to run a batch of short delays: coroutines driven by Sequences and callbacks
// in a priority queue. Each iteration starts the whole batch and then steps time by kDt until
// nothing is pending, so both the start and the waiting are timed. Only the coroutine variant
// counts allocations, and only around its starts.
constexpr int kSequences = 1000;
constexpr float kDt = 1.0f / 60.0f;

struct Host : Component {
  int done = 0;
  // The coroutine suspends at the wait and runs the increment when resumed, so done counts
  // finished sequences, including those of the warm-up.
  Sequence WaitAndMark() {
    co_await Wait(0.1f);
    ++done;
  }
};

void BM_SequenceStart(benchmark::State& state) {
  Scene scene;
  // Declared after the scene, so it is destroyed before the scene whose address it holds.
  Sequences seq(&scene);
  Host* host = scene.CreateObject("host")->AddComponent<Host>();
  // Warm the pool and the slot table.
  for (int i = 0; i < kSequences; ++i) seq.Start(host, host->WaitAndMark());
  while (seq.RunningCount() > 0) seq.Step(kDt, kDt);
  uint64_t allocs = 0;
  int64_t starts = 0;
  for (auto _ : state) {
    const uint64_t before = bench::AllocCount();
    for (int i = 0; i < kSequences; ++i) seq.Start(host, host->WaitAndMark());
    // Closed before the stepping loop, so allocations made while stepping are left out of the
    // figure.
    allocs += bench::AllocCount() - before;
    starts += kSequences;
    while (seq.RunningCount() > 0) seq.Step(kDt, kDt);
  }
  benchmark::DoNotOptimize(host->done);
  state.counters["allocs_per_start"] = starts ? static_cast<double>(allocs) / static_cast<double>(starts) : 0.0;
}
BENCHMARK(BM_SequenceStart);

void BM_SequenceCallback(benchmark::State& state) {
  struct Timer {
    double due;
    uint64_t order;
    std::function<void()> fn;
    // Ordering by > puts the earliest timer on top. One batch shares a single due time, so the
    // rising order number makes ties run in start order.
    bool operator>(const Timer& o) const { return due != o.due ? due > o.due : order > o.order; }
  };
  int done = 0;
  std::vector<Timer> storage;
  storage.reserve(kSequences);
  // Moving the vector in hands over its reserved buffer, so a batch of kSequences pushes does not
  // regrow the heap.
  std::priority_queue<Timer, std::vector<Timer>, std::greater<>> heap(std::greater<>(), std::move(storage));
  uint64_t order = 0;
  double now = 0;
  for (auto _ : state) {
    for (int i = 0; i < kSequences; ++i) heap.push(Timer{now + 0.1, order++, [&done] { ++done; }});
    while (!heap.empty()) {
      now += kDt;
      // now is a running sum of rounded steps; the small tolerance keeps a timer due after six
      // steps from slipping to a seventh.
      while (!heap.empty() && heap.top().due <= now + 1e-5) {
        // Called in place before the pop, which destroys it. This works because the callback does
        // not touch the heap.
        heap.top().fn();
        heap.pop();
      }
    }
  }
  benchmark::DoNotOptimize(done);
}
BENCHMARK(BM_SequenceCallback);

}  // namespace
}  // namespace rs
