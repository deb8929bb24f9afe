// Writing the preferences file: one flush of a store of N keys (every key one the game
// keeps, so none is dropped), on a memory file system when there is one. The time should
// grow linearly with N.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/storage/PreferenceStore.h"

namespace {

void BM_PreferencesFlush(benchmark::State& state) {
  std::string folder = std::filesystem::exists("/dev/shm") ? "/dev/shm/runstack-bench-XXXXXX" : "/tmp/runstack-bench-XXXXXX";
  if (::mkdtemp(folder.data()) == nullptr) {
    state.SkipWithError("no scratch folder");
    return;
  }
  {
    rs::PreferenceStore store;
    store.SetRules({.knownPrefixes = {"market."}, .ranges = {}});
    store.Load(folder + "/prefs.json");
    const int keys = static_cast<int>(state.range(0));
    for (int i = 0; i < keys; ++i) store.SetInt("market.owned.look_" + std::to_string(i), 1);
    int v = 0;
    for (auto _ : state) {
      store.SetInt("level", ++v);
      if (!store.Flush()) state.SkipWithError("flush failed");
    }
    state.SetComplexityN(state.range(0));
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_PreferencesFlush)->RangeMultiplier(4)->Range(256, 16384)->Complexity()->Unit(benchmark::kMicrosecond);

}  // namespace
