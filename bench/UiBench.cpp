// The user interface's per-frame work, on the runner's core and UI with the first level
// loaded: the collect caption following the swinging multiplier arrow, and the coin counter
// counting 50 coins up (several steps per frame). One frame of UI work is the UI manager's
// update, the timed sequences and the tween step. Both must allocate nothing
// (`allocs_per_frame`). `engine_allocs_per_frame` counts whole engine frames of the same
// scene, everything else included, for comparison.
#include <benchmark/benchmark.h>

#include <memory>

#include "AllocCounter.h"
#include "app/GameScene.h"
#include "core/EventManager.h"
#include "platform/engine/Engine.h"
#include "platform/time/Sequences.h"
#include "platform/ui/Text.h"
#include "platform/time/Tweens.h"
#include "ui/UIManager.h"
#include "ui/UiFactory.h"

namespace rs {
namespace {

constexpr float kDt = 1.0f / 60.0f;

// Allocations per whole engine frame over inFrames frames.
double EngineAllocsPerFrame(Engine& ioEngine, int inFrames) {
  const uint64_t before = bench::AllocCount();
  for (int i = 0; i < inFrames; ++i) ioEngine.Frame(kDt);
  return static_cast<double>(bench::AllocCount() - before) / static_cast<double>(inFrames);
}

// One frame of the user interface's own work.
void UiFrame(Engine& ioEngine, UIManager& ioUi) {
  ioUi.Update();
  ioEngine.sequences().Step(kDt, kDt);
  ioEngine.tweens().Step(kDt, kDt);
}

// The game core and the user interface, first level loaded.
std::unique_ptr<Engine> MakeGame() {
  auto engine = std::make_unique<Engine>(Engine::Config{});
  GameScene::BuildCore(engine->scene());
  BuildUi(engine->scene());
  engine->Frame(kDt);
  return engine;
}

void BM_CollectCaption(benchmark::State& state) {
  std::unique_ptr<Engine> engine = MakeGame();
  UIManager* ui = UIManager::Instance();
  Text* caption = ui->textCollect.get();
  EventManager::Instance()->TapToPlay();
  EventManager::Instance()->GameWin(50);
  for (int i = 0; i < 600 && !ui->collectOffered(); ++i) engine->Frame(kDt);
  // Let the pop, the count-up, the coin burst and the collect pulse run out: what is left
  // is the swing and the caption.
  for (int i = 0; i < 600; ++i) engine->Frame(kDt);
  uint64_t allocs = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    const uint64_t before = bench::AllocCount();
    UiFrame(*engine, *ui);
    allocs += bench::AllocCount() - before;
    ++frames;
  }
  if (caption != nullptr) benchmark::DoNotOptimize(caption->text.data());
  state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0.0;
  state.counters["engine_allocs_per_frame"] = EngineAllocsPerFrame(*engine, 60);
  if (!ui->_calculator) state.SkipWithError("the arrow is not swinging");
}
BENCHMARK(BM_CollectCaption);

void BM_CoinCount(benchmark::State& state) {
  std::unique_ptr<Engine> engine = MakeGame();
  UIManager* ui = UIManager::Instance();
  Text* counter = ui->textCoin.get();
  if (counter == nullptr) {
    state.SkipWithError("no coin counter");
    return;
  }
  GameObject* counterObject = counter->gameObject();
  auto countUp = [&](uint64_t* ioAllocs, int64_t* ioFrames) {
    const uint64_t before = bench::AllocCount();
    ui->CoinTextFullAnimation(0, 50);
    int frames = 0;
    while (Tweens::Get().IsTweening(counterObject) && frames < 600) {
      UiFrame(*engine, *ui);
      ++frames;
    }
    if (ioAllocs) *ioAllocs += bench::AllocCount() - before;
    if (ioFrames) *ioFrames += frames;
  };
  countUp(nullptr, nullptr);  // warm the pools and the label's buffer
  uint64_t allocs = 0;
  int64_t frames = 0;
  for (auto _ : state) countUp(&allocs, &frames);
  benchmark::DoNotOptimize(counter->text.data());
  state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0.0;
  state.counters["engine_allocs_per_frame"] = EngineAllocsPerFrame(*engine, 60);
  state.counters["frames_per_count"] =
      static_cast<double>(frames) / static_cast<double>(state.iterations() ? state.iterations() : 1);
  if (counter->text != "50") state.SkipWithError("the counter did not end at 50");
}
BENCHMARK(BM_CoinCount);

}  // namespace
}  // namespace rs
