// A headless runner scene for the stack's tests: the core managers, the player, and a
// registry of the gameplay kinds, with helpers to spawn track objects, put items straight
// into the stack, step frames and read what the bus carried.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/GameScene.h"
#include "core/DataManager.h"
#include "core/EventManager.h"
#include "core/GameManager.h"
#include "level/PrefabParams.h"
#include "level/PrefabRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/feedback/Haptics.h"
#include "platform/input/Input.h"
#include "platform/scene/Scene.h"
#include "platform/time/Tweens.h"
#include "platform/input/UiInput.h"
#include "player/ObjectFollower.h"
#include "player/ObjectFormations.h"
#include "player/PlayerController.h"
#include "player/PlayerFactory.h"
#include "player/PlayerPrefabs.h"

namespace rs::test {

// Records what the bus carries, in order: "OnAddMoney 1", "OnGameWin 50", ...
class BusRecorder : public Component {
 public:
  std::vector<std::string> events;
  std::vector<int> frames;  // frame of each event

  void OnEnable() override { Listen(true); }
  void OnDisable() override { Listen(false); }
  int Count(const std::string& inPrefix) const {
    int n = 0;
    for (const std::string& e : events) n += e.rfind(inPrefix, 0) == 0 ? 1 : 0;
    return n;
  }
  // Frame of the first event starting with inPrefix, or -1.
  int FrameOf(const std::string& inPrefix) const {
    for (size_t i = 0; i < events.size(); ++i) {
      if (events[i].rfind(inPrefix, 0) == 0) return frames[i];
    }
    return -1;
  }

 private:
  void Listen(bool inOn) {
    using Bus = EventManager;
    Bus* bus = Bus::Instance();
    if (!bus) return;
    bus->ConnectOnGameWin(inOn, Bus::OnGameWinDelegate::Of<&BusRecorder::GameWin>(this));
    bus->ConnectOnGameLose(inOn, Bus::OnGameLoseDelegate::Of<&BusRecorder::GameLose>(this));
    bus->ConnectOnCollectableHit(inOn, Bus::OnCollectableHitDelegate::Of<&BusRecorder::CollectableHit>(this));
    bus->ConnectOnCollectible(inOn, Bus::OnCollectibleDelegate::Of<&BusRecorder::Collectible>(this));
    bus->ConnectOnJustGainCoin(inOn, Bus::OnJustGainCoinDelegate::Of<&BusRecorder::JustGainCoin>(this));
    bus->ConnectOnObstacle(inOn, Bus::OnObstacleDelegate::Of<&BusRecorder::Obstacle>(this));
    Bus::Connect(inOn, bus->OnAddMoney, Bus::OnAddMoneyDelegate::Of<&BusRecorder::AddMoney>(this));
    Bus::Connect(inOn, bus->OnObstacleHit, Bus::OnObstacleHitDelegate::Of<&BusRecorder::ObstacleHit>(this));
    Bus::Connect(inOn, bus->OnPutMask, Bus::PutMaskDelegate::Of<&BusRecorder::PutMask>(this));
  }
  void Add(std::string inEvent) {
    events.push_back(std::move(inEvent));
    frames.push_back(Engine::Get().frame());
  }
  void GameWin(int32_t c) { Add("OnGameWin " + std::to_string(c)); }
  void GameLose(int32_t c) { Add("OnGameLose " + std::to_string(c)); }
  void CollectableHit(Transform* t) { Add("OnCollectableHit " + t->gameObject()->name()); }
  void Collectible(int32_t c) { Add("OnCollectible " + std::to_string(c)); }
  void JustGainCoin(int32_t c, Vec3) { Add("OnJustGainCoin " + std::to_string(c)); }
  void Obstacle() { Add("OnObstacle"); }
  void AddMoney(float m) { Add("OnAddMoney " + std::to_string(static_cast<int>(m))); }
  void ObstacleHit(Transform* t) { Add("OnObstacleHit " + t->gameObject()->name()); }
  void PutMask() { Add("OnPutMask"); }
};

class PlayerScene : public ::testing::Test {
 protected:
  std::unique_ptr<Engine> engine;
  PrefabRegistry kinds;
  GameObject* playerRoot = nullptr;
  GameObject* body = nullptr;
  PlayerController* player = nullptr;
  BusRecorder* bus = nullptr;
  // Spawned objects live here, under the level container (which a level load empties, so
  // it is made again when needed).
  ObjRef track;

  void SetUp() override {
    engine = std::make_unique<Engine>(Engine::Config{});
    GameScene::BuildCore(scene());
    RegisterPlayerPrefabs(kinds);
    playerRoot = BuildPlayer(scene());
    body = playerRoot->child(0);
    player = PlayerController::Instance();
    bus = scene().CreateObject("recorder")->AddComponent<BusRecorder>();
    engine->onInput = [this](int) {
      if (!pending_) return;
      std::function<void()> action = std::move(pending_);
      pending_ = nullptr;
      action();
    };
    engine->Frame(kDt);  // frame 0: state 0, the first load
  }
  void TearDown() override {
    engine.reset();
  }

  static constexpr float kDt = 1.0f / 60.0f;
  Scene& scene() { return engine->scene(); }
  EventManager& events() { return *EventManager::Instance(); }
  DataManager& data() { return *DataManager::Instance(); }
  void Frames(int inCount) {
    for (int i = 0; i < inCount; ++i) engine->Frame(kDt);
  }
  // Runs one frame with inAction done at its start, as a trigger or a button would within
  // the frame (waits started there count from that frame, as in the game).
  void InFrame(std::function<void()> inAction) {
    pending_ = std::move(inAction);
    engine->Frame(kDt);
  }

  // A track object of a kind, at a world position (its tree wakes when it is built).
  GameObject* Spawn(const std::string& inKind, Vec3 inAt, const PrefabParams& inParams = {}) {
    if (!track) track = scene().CreateObject("Track", GameManager::Instance()->garbage.get());
    GameObject* o = scene().Instantiate(
        [&](Scene& s, GameObject* p) {
          GameObject* built = kinds.Build(inKind, s, p, inParams);
          built->transform().SetPosition(inAt);
          return built;
        },
        track.get());
    return o;
  }
  // A loose item far off the player, taken into the stack through the bus (as a touch does).
  GameObject* Collect(Vec3 inAt = Vec3(10.0f, 0.0f, 50.0f)) {
    GameObject* item = Spawn("item", inAt);
    Frames(1);  // its Start runs (value 1, resting scale)
    const float value = item->GetComponent<ObjectFormations>()->Money;
    events().CollectableHit(&item->transform());
    events().AddMoney(value);
    item->SetLayer(7);
    return item;
  }
  ObjectFormations* Formations(GameObject* inItem) { return inItem->GetComponent<ObjectFormations>(); }
  ObjectFollower* Follower(GameObject* inItem) { return inItem->GetComponent<ObjectFollower>(); }
  std::function<void()> pending_;
  int Stack() const { return player->ReturnIndex(); }
  Transform* Entry(int i) const { return player->stackObjects[static_cast<size_t>(i)].get(); }
};

}  // namespace rs::test
