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
#include "support/BusRecorder.h"
#include "support/TestWorld.h"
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

class PlayerScene : public ::testing::Test, public TestWorld {
 protected:
  PrefabRegistry kinds;
  GameObject* playerRoot = nullptr;
  GameObject* body = nullptr;
  PlayerController* player = nullptr;
  BusRecorder* bus = nullptr;
  // Spawned objects live here, under the level container (which a level load empties, so
  // it is made again when needed).
  ObjRef track;

  void SetUp() override {
    BuildCore();
    RegisterPlayerPrefabs(kinds);
    playerRoot = BuildPlayer(scene());
    body = playerRoot->child(0);
    player = PlayerController::Instance();
    bus = RecordBus();
    Step();  // frame 0: state 0, the first load
  }
  void TearDown() override { EndEngine(); }

  static constexpr float kDt = kFrame;
  EventManager& events() { return *EventManager::Instance(); }
  DataManager& data() { return *DataManager::Instance(); }
  // Runs one frame with inAction done at its start, as a trigger or a button would within
  // the frame (waits started there count from that frame, as in the game).
  void InFrame(std::function<void()> inAction) { Step(std::move(inAction)); }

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
  int Stack() const { return player->ReturnIndex(); }
  Transform* Entry(int i) const { return player->stackObjects[static_cast<size_t>(i)].get(); }
};

}  // namespace rs::test
