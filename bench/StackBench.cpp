// One frame of the runner with a long stack: the largest bundled level mid-run with 40
// items in the stack, the finger swinging the runner from side to side so the whole chain
// sways. A frame is the engine's full headless frame (input, physics step with trigger
// calls, component updates, timed sequences, tweens, end of frame).
//
// The runner holds its place on the path (follower speed 0) so every measured frame sees
// the same scene; the hazards' knocking and the gates' decorating are switched off for the
// same reason (a knock would shorten the stack, a repaint would change the looks), while
// their volumes stay in the physics world. Reports the level, the stack size and the heap
// allocations per frame (expected 0 once warm).
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "AllocCounter.h"
#include "app/GameScene.h"
#include "core/EventManager.h"
#include "core/GameManager.h"
#include "level/LevelManager.h"
#include "level/PrefabRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/scene/EntryPoints.h"
#include "platform/input/Input.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/spline/SplineFollower.h"
#include "player/FeatherMachine.h"
#include "player/ObjectChanger.h"
#include "player/ObjectFormations.h"
#include "player/ObstacleHit.h"
#include "player/PaintBlue.h"
#include "player/PlayerController.h"
#include "player/ShimmerCollision.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kStackItems = 40;

template <class T>
void DisableAll(rs::Scene& ioScene) {
  std::vector<T*> found;
  ioScene.FindComponents(found, true);
  for (T* c : found) c->SetEnabled(false);
}

void BM_FrameFullStack(benchmark::State& state) {
  rs::Engine engine(rs::Engine::Config{});
  rs::Scene& scene = engine.scene();
  std::string report;
  if (!rs::GameScene::BuildRunner(scene, rs::GameSceneOptions{RUNSTACK_BENCH_ASSETS}, &report)) {
    state.SkipWithError(report.c_str());
    return;
  }
  rs::LevelManager& levels = *rs::LevelManager::Instance();
  for (rs::LevelTemplate& t : levels.levelProList) levels.levelList.push_back(std::move(t));
  levels.levelProList.clear();
  rs::EventManager& bus = *rs::EventManager::Instance();
  rs::PreferenceStore& prefs = rs::PreferenceStore::Get();
  engine.Frame(kFrame);  // frame 0: the first load

  // The largest level: the one that builds the most objects.
  const size_t base = scene.ObjectCount();
  int largest = 0;
  size_t most = 0;
  for (size_t i = 0; i < levels.levelList.size(); ++i) {
    prefs.SetInt("level", static_cast<int>(i));
    bus.LoadLevel();
    engine.Frame(kFrame);
    engine.Frame(kFrame);
    if (scene.ObjectCount() > most) {
      most = scene.ObjectCount();
      largest = static_cast<int>(i);
    }
  }
  prefs.SetInt("level", largest);
  bus.LoadLevel();
  for (int i = 0; i < 30; ++i) engine.Frame(kFrame);
  const char* start =
      rs::EntryPoints::Get().Has("UIManager.GameStart") ? "UIManager.GameStart" : "EventManager.TapToPlay";
  rs::EntryPoints::Get().Call(start);

  // Run to the middle of the track, then fill the stack up to 40 items.
  rs::PlayerController& player = *rs::PlayerController::Instance();
  auto* follower = player.GetComponent<rs::SplineFollower>();
  for (int i = 0; i < 60 * 60 && follower->percent < 0.35; ++i) engine.Frame(kFrame);
  follower->followSpeed = 0.0f;
  DisableAll<rs::ObstacleHit>(scene);
  DisableAll<rs::ObjectChanger>(scene);
  DisableAll<rs::PaintBlue>(scene);
  DisableAll<rs::ShimmerCollision>(scene);
  DisableAll<rs::FeatherMachine>(scene);
  rs::GameObject* container = rs::GameManager::Instance()->garbage.get();
  while (player.ReturnIndex() - 1 < kStackItems) {
    rs::GameObject* item = scene.Instantiate(
        [](rs::Scene& s, rs::GameObject* p) { return rs::PrefabRegistry::Get().Build("item", s, p, {}); }, container);
    item->transform().SetPosition(player.transform().position() + rs::Vec3(0, 0, -20));
    engine.Frame(kFrame);
    bus.CollectableHit(&item->transform());
    bus.AddMoney(item->GetComponent<rs::ObjectFormations>()->Money);
    item->SetLayer(7);
  }

  // The finger: down once, then swinging across a third of the screen and back.
  int frame = 0;
  rs::Vec2 finger(360.0f, 380.0f);
  bool down = false;
  engine.onInput = [&](int) {
    if (!down) {
      rs::Input::FeedPointerDown(finger);
      down = true;
      return;
    }
    finger.x = 360.0f + 120.0f * std::sin(static_cast<float>(frame) * 0.05f);
    rs::Input::FeedPointerMove(finger);
    ++frame;
  };
  for (int i = 0; i < 240; ++i) engine.Frame(kFrame);  // warm: pools and tables at size

  uint64_t allocs = 0;
  for (auto _ : state) {
    const uint64_t before = rs::bench::AllocCount();
    engine.Frame(kFrame);
    allocs += rs::bench::AllocCount() - before;
  }
  state.counters["stack"] = benchmark::Counter(static_cast<double>(player.ReturnIndex() - 1));
  state.counters["objects"] = benchmark::Counter(static_cast<double>(scene.ObjectCount()));
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(state.iterations()));
  state.SetLabel(levels.levelList[static_cast<size_t>(largest)].name);
  (void)base;
  engine.onInput = nullptr;
}
BENCHMARK(BM_FrameFullStack)->Unit(benchmark::kMillisecond);

}  // namespace
