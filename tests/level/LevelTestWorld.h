// Test helpers for the level subsystem: the shared headless test world with the game core
// (bus, managers, game-flow machine, level container) and a stand-in player whose root carries
// the path follower, plus small level folders written to a scratch directory.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/GameScene.h"
#include "support/TestWorld.h"
#include "core/EventManager.h"
#include "core/GameManager.h"
#include "level/LevelManager.h"
#include "level/ThemeManager.h"
#include "platform/engine/Engine.h"
#include "platform/scene/EntryPoints.h"
#include "platform/scene/Scene.h"
#include "platform/spline/SplineFollower.h"

namespace rs::test {

class LevelWorld : public TestWorld {
 public:
  // A core scene; the first frame (which loads the first level) is left to the test, so it
  // can fill the level lists first.
  explicit LevelWorld(uint64_t inSeed = 7) {
    Engine::Config config;
    config.seed = inSeed;
    BuildCore(config);
    GameObject* player = scene().CreateObject("Player");
    follower = player->AddComponent<SplineFollower>();
    GameObject* body = scene().CreateObject("Body", player);
    body->SetTag("Player");
    GameManager::Instance()->PlayerObject = player;
    GameManager::Instance()->PlayerChildObject = body;
  }
  LevelManager& levels() { return *LevelManager::Instance(); }
  ThemeManager& themes() { return *ThemeManager::Instance(); }
  GameObject& container() { return *levels().GarbageObject.get(); }

  void Frame(int inFrames = 1) { Frames(inFrames); }
  void Call(const std::string& inTarget, std::vector<std::string> inArgs = {}) {
    ASSERT_TRUE(EntryPoints::Get().Call(inTarget, inArgs)) << inTarget;
  }
  // Loses the running level and presses restart: state 3, then 4, whose entry loads again.
  void LoseAndRestart() {
    Call("EventManager.TapToPlay");
    Call("EventManager.GameLose", {"50"});
    Call("StateMachineGame.ChangeState", {"4"});
  }
  void WinAndNext() {
    Call("EventManager.TapToPlay");
    Call("EventManager.GameWin", {"50"});
    Call("StateMachineGame.ChangeState", {"4"});
  }

  // Names of the container's children that are not being destroyed, in order.
  std::vector<std::string> Built() {
    std::vector<std::string> names;
    for (int i = 0; i < container().childCount(); ++i) {
      GameObject* c = container().child(i);
      if (!c->isPendingDestroy()) names.push_back(c->name());
    }
    return names;
  }

  SplineFollower* follower = nullptr;
};

// A template whose copy is one empty object with the given name.
inline LevelTemplate Named(const std::string& inName) {
  return LevelTemplate{inName, [inName](Scene& ioScene, GameObject* inParent) { return ioScene.CreateObject(inName, inParent); }};
}

inline std::vector<LevelTemplate> NamedList(const std::string& inPrefix, int inCount) {
  std::vector<LevelTemplate> list;
  for (int i = 0; i < inCount; ++i) list.push_back(Named(inPrefix + std::to_string(i)));
  return list;
}

}  // namespace rs::test
