// A component that records what the game's bus carries, in order, with the frame of each
// raise. Any headless test world can add one (TestWorld::RecordBus).
#pragma once

#include <string>
#include <vector>

#include "core/EventManager.h"
#include "platform/engine/Engine.h"
#include "platform/scene/Scene.h"

namespace rs::test {

// Records what the bus carries, in order: "OnAddMoney 1", "OnGameWin 50", ...
class BusRecorder : public Component {
 public:
  // Runs parallel to frames: Add appends to both, so events[i] was raised in frame frames[i]. A
  // test that empties one list must empty the other too, or FrameOf answers with the wrong frame.
  std::vector<std::string> events;
  std::vector<int> frames;  // frame of each event

  void OnEnable() override { Listen(true); }
  void OnDisable() override { Listen(false); }
  // Searching backwards from position 0 can only match at the very start, which makes this a
  // prefix test. Longer names match as well: "OnObstacle" also counts "OnObstacleHit ...", and
  // "OnAddMoney 1" also counts "OnAddMoney 10".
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
    // The bus must exist by the time the component is enabled. Without one nothing is connected,
    // and nothing tries again until the next enable.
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
  // The name is copied into the record at the raise, so the entry stays readable after the object
  // is gone.
  void CollectableHit(Transform* t) { Add("OnCollectableHit " + t->gameObject()->name()); }
  void Collectible(int32_t c) { Add("OnCollectible " + std::to_string(c)); }
  void JustGainCoin(int32_t c, Vec3) { Add("OnJustGainCoin " + std::to_string(c)); }
  void Obstacle() { Add("OnObstacle"); }
  // The cast drops the fraction: 2.75 is recorded as "OnAddMoney 2".
  void AddMoney(float m) { Add("OnAddMoney " + std::to_string(static_cast<int>(m))); }
  void ObstacleHit(Transform* t) { Add("OnObstacleHit " + t->gameObject()->name()); }
  void PutMask() { Add("OnPutMask"); }
};

}  // namespace rs::test
