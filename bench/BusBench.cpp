// Raising an event to N handlers: the bus against plain function pointers (the limit), a
// vector of std::function and Boost.Signals2.
#include <benchmark/benchmark.h>

#include <boost/signals2.hpp>
#include <functional>
#include <vector>

#include "AllocCounter.h"
#include "core/EventManager.h"
#include "platform/scene/Scene.h"

namespace rs {
namespace {

// The handler does a little work the optimiser cannot drop.
struct Sink : Component {
  // 64 bits wide, because it grows by 50 on each raise over a long run.
  int64_t total = 0;
  void GameWin(int32_t inCoins) { total += inCoins; }
};

// The void pointer must have been made from a Sink*, as the cast back does no adjustment or check.
void HandleFree(void* inSink, int32_t inCoins) { static_cast<Sink*>(inSink)->total += inCoins; }

// Sets the lower bound: one indirect call per handler, over a flat array, with no subscription
// logic.
void BM_RaiseDirect(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Scene scene;
  std::vector<Sink*> sinks;
  for (int i = 0; i < n; ++i) sinks.push_back(scene.CreateObject("s")->AddComponent<Sink>());
  struct Slot {
    void (*fn)(void*, int32_t);
    void* obj;
  };
  // Function and object sit side by side in contiguous memory, so the loop follows one pointer per
  // handler.
  std::vector<Slot> slots;
  for (Sink* s : sinks) slots.push_back({&HandleFree, s});
  for (auto _ : state) {
    for (const Slot& s : slots) s.fn(s.obj, 50);
    // Makes the compiler treat memory as read and written here, so it cannot merge the additions
    // of several iterations into one.
    benchmark::ClobberMemory();
  }
}
// Each Arg becomes state.range(0), the number of handlers, and the same three values are used for
// all four variants so that their rows compare directly.
BENCHMARK(BM_RaiseDirect)->Arg(1)->Arg(4)->Arg(12);

void BM_RaiseBus(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Scene scene;
  auto* bus = scene.CreateObject("bus")->AddComponent<EventManager>();
  for (int i = 0; i < n; ++i) {
    Sink* s = scene.CreateObject("s")->AddComponent<Sink>();
    // The member function is bound at compile time as a template argument; only the object is
    // passed at run time.
    bus->SubscribeOnGameWin(EventManager::OnGameWinDelegate::Of<&Sink::GameWin>(s));
  }
  // Read after the subscriptions, so that building the scene and the handler list is not charged
  // to the raises.
  const uint64_t allocsBefore = bench::AllocCount();
  int64_t raises = 0;
  for (auto _ : state) {
    bus->GameWin(50);
    benchmark::ClobberMemory();
    ++raises;
  }
  // The difference is taken after the loop; with no raises the counter reports 0 instead of
  // dividing by zero.
  state.counters["allocs_per_raise"] =
      raises ? static_cast<double>(bench::AllocCount() - allocsBefore) / static_cast<double>(raises) : 0.0;
}
BENCHMARK(BM_RaiseBus)->Arg(1)->Arg(4)->Arg(12);

void BM_RaiseStdFunction(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Scene scene;
  std::vector<std::function<void(int32_t)>> handlers;
  for (int i = 0; i < n; ++i) {
    Sink* s = scene.CreateObject("s")->AddComponent<Sink>();
    // The closure captures just the Sink pointer, so the handler does the same work as in the
    // other variants and the difference is the call through std::function.
    handlers.emplace_back([s](int32_t c) { s->GameWin(c); });
  }
  for (auto _ : state) {
    for (const auto& h : handlers) h(50);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_RaiseStdFunction)->Arg(1)->Arg(4)->Arg(12);

void BM_RaiseSignals2(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Scene scene;
  // Declared after the scene, so it is destroyed first and its slots do not outlive the sinks they
  // point to. The default signal type is thread-safe, and its locking is part of what is measured.
  boost::signals2::signal<void(int32_t)> signal;
  for (int i = 0; i < n; ++i) {
    Sink* s = scene.CreateObject("s")->AddComponent<Sink>();
    // Dropping the returned connection does not disconnect the slot; it stays for the life of the
    // signal.
    signal.connect([s](int32_t c) { s->GameWin(c); });
  }
  for (auto _ : state) {
    signal(50);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_RaiseSignals2)->Arg(1)->Arg(4)->Arg(12);

}  // namespace
}  // namespace rs
