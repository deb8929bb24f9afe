// The throw mode while the finger holds a pull: every frame moves the 24 dots of the
// predicted flight and nothing is created. `BM_ThrowHoldFrame` runs whole engine frames of
// the throw scene (input, physics with the crate pyramid and can tower at rest, every
// component, tweens) with the pointer held and moving; `BM_ThrowHoldStep` runs only the
// throw manager's step (which moves the dots) for comparison. Both report the heap
// allocations per frame (`allocs_per_frame`, expected 0).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "AllocCounter.h"
#include "app/GameScene.h"
#include "controls/ThrowManager.h"
#include "controls/ThrowObject.h"
#include "platform/camera/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"

namespace rs {
namespace {

constexpr float kDt = 1.0f / 60.0f;

// The throw scene with a ball picked, landed and a pull under way (the finger down).
struct HoldingScene {
  std::unique_ptr<Engine> engine;
  ThrowManager* manager = nullptr;
  Vec2 finger{360.0f, 1100.0f};
  int phase = 0;  // what the input hook feeds: 0 nothing, 1 press, 2 release, 3 hold and wiggle
  Vec2 target{0.0f};

  HoldingScene() {
    engine = std::make_unique<Engine>(Engine::Config{});
    std::string report;
    if (!GameScene::BuildThrow(engine->scene(), &report)) return;
    engine->onInput = [this](int inFrame) {
      switch (phase) {
        case 1:
          Input::FeedPointerDown(target);
          break;
        case 2:
          Input::FeedPointerUp(target);
          break;
        case 3:  // a pull that keeps moving a little, down and up again
          Input::FeedPointerMove(finger + Vec2(0.0f, (inFrame % 2 == 0) ? -3.0f : 0.0f));
          break;
        default:
          break;
      }
    };
    engine->Frame(kDt);  // frame 0: the game starts
    manager = engine->scene().FindComponent<ThrowManager>();
    GameObject* ball = engine->scene().Find("Ball_1");
    const Vec3 p = Camera::main()->WorldToScreenPoint(ball->transform().position());
    target = Vec2(p.x, p.y);
    Feed(1);  // pick: the ball hops to the throw position
    Feed(2);
    for (int i = 0; i < 40; ++i) Feed(0);
    target = finger;
    Feed(1);  // the pull begins
    phase = 3;
    for (int i = 0; i < 10; ++i) engine->Frame(kDt);  // the dots show and every part is warm
  }
  ~HoldingScene() {
    engine.reset();
    Input::Reset();
  }
  void Feed(int inPhase) {
    phase = inPhase;
    engine->Frame(kDt);
  }
  bool pulling() const { return manager != nullptr && manager->isDragging && manager->isCanThrow; }
};

void BM_ThrowHoldFrame(benchmark::State& state) {
  HoldingScene s;
  if (!s.pulling()) {
    state.SkipWithError("the pull did not start");
    return;
  }
  const uint64_t before = bench::AllocCount();
  for (auto _ : state) {
    s.engine->Frame(kDt);
    benchmark::ClobberMemory();
  }
  const uint64_t allocs = bench::AllocCount() - before;
  if (!s.pulling()) state.SkipWithError("the pull ended during the run");
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_ThrowHoldFrame);

void BM_ThrowHoldStep(benchmark::State& state) {
  HoldingScene s;
  if (!s.pulling()) {
    state.SkipWithError("the pull did not start");
    return;
  }
  // The pointer stays held (the last frame's input), so each step is a hold step.
  const uint64_t before = bench::AllocCount();
  for (auto _ : state) {
    s.manager->Update();
    benchmark::ClobberMemory();
  }
  const uint64_t allocs = bench::AllocCount() - before;
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_ThrowHoldStep);

}  // namespace
}  // namespace rs
