// Level load cost: the whole OnLoadLevel handling of a load that tears down the largest
// bundled level and builds the next one (destroying the old objects, building the level
// and environment copies), plus the frame in which the new level lays itself out (path
// draw, road mesh, placement of every object, scatter). The way back to the largest level
// is not timed. The busiest environment is used every time. Reports the objects that the
// largest level and its environment build, and the heap allocations per load.
#include <benchmark/benchmark.h>

#include <string>

#include "AllocCounter.h"
#include "app/GameScene.h"
#include "core/EventManager.h"
#include "core/GameManager.h"
#include "level/LevelLibrary.h"
#include "level/LevelManager.h"
#include "level/ThemeManager.h"
#include "platform/engine/Engine.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/spline/SplineFollower.h"

#if __has_include("player/PlayerPrefabs.h")
#include "player/PlayerPrefabs.h"
#define RS_BENCH_PLAYER_PREFABS 1
#endif

namespace {

constexpr float kFrame = 1.0f / 60.0f;

void BM_LevelLoad(benchmark::State& state) {
  rs::Engine engine(rs::Engine::Config{});
  rs::Scene& scene = engine.scene();
  rs::GameScene::BuildCore(scene);
  rs::GameObject* player = scene.CreateObject("Player");
  player->AddComponent<rs::SplineFollower>();
  rs::GameManager::Instance()->PlayerObject = player;

  rs::PrefabRegistry& kinds = rs::PrefabRegistry::Get();
  // Every kind the bundled files place, with the real gameplay components, as the game
  // builds them.
  rs::GameScene::RegisterPrefabs();
  rs::LevelLibrary library;
  if (!library.Load(RUNSTACK_BENCH_ASSETS, kinds)) {
    state.SkipWithError(library.Report().c_str());
    return;
  }
  rs::LevelManager& levels = *rs::LevelManager::Instance();
  library.Apply(levels, *rs::ThemeManager::Instance(), kinds);
  // The busiest environment every time, so loads differ only by their level.
  size_t busiest = 0;
  for (size_t i = 0; i < library.environments().size(); ++i) {
    if (library.environments()[i]->decorations.size() > library.environments()[busiest]->decorations.size()) busiest = i;
  }
  if (!levels.enviromentObjects.empty()) {
    rs::LevelTemplate env = levels.enviromentObjects[busiest];
    levels.enviromentObjects = {env};
  }
  // Every bundled level in one list, so the saved level number picks any of them.
  for (rs::LevelTemplate& t : levels.levelProList) levels.levelList.push_back(std::move(t));
  levels.levelProList.clear();
  std::vector<const rs::LevelData*> all;
  for (const auto& l : library.levels()) all.push_back(l.get());
  for (const auto& l : library.proLevels()) all.push_back(l.get());

  // Build every level once; the one with the most objects is the largest.
  rs::EventManager& bus = *rs::EventManager::Instance();
  rs::PreferenceStore& prefs = rs::PreferenceStore::Get();
  engine.Frame(kFrame);  // frame 0: the first load
  int largest = 0;
  size_t most = 0;
  size_t empty = 0;
  {
    std::vector<rs::LevelTemplate> saved = levels.levelList;
    levels.levelList.clear();
    bus.LoadLevel();
    engine.Frame(kFrame);
    empty = scene.ObjectCount();
    levels.levelList = std::move(saved);
  }
  for (size_t i = 0; i < all.size(); ++i) {
    prefs.SetInt("level", static_cast<int>(i));
    bus.LoadLevel();
    engine.Frame(kFrame);
    engine.Frame(kFrame);
    const size_t built = scene.ObjectCount() - empty;
    if (built > most) {
      most = built;
      largest = static_cast<int>(i);
    }
  }
  const int next = (largest + 1) % static_cast<int>(all.size());
  auto load = [&](int inLevel) {
    prefs.SetInt("level", inLevel);
    bus.LoadLevel();
    engine.Frame(kFrame);
  };
  load(largest);
  engine.Frame(kFrame);

  uint64_t allocs = 0;
  for (auto _ : state) {
    const uint64_t before = rs::bench::AllocCount();
    load(next);
    allocs += rs::bench::AllocCount() - before;
    state.PauseTiming();
    load(largest);
    state.ResumeTiming();
  }
  state.counters["objects_built"] = benchmark::Counter(static_cast<double>(most));
  state.counters["allocs_per_load"] =
      benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(state.iterations()));
  state.SetLabel(all[static_cast<size_t>(largest)]->id + " -> " + all[static_cast<size_t>(next)]->id);
}
BENCHMARK(BM_LevelLoad)->Unit(benchmark::kMillisecond);

}  // namespace
