// A headless game for the user-interface tests: the engine, the game core (bus, managers,
// the game-flow machine, no level data) and the real user interface, run in fixed 1/60 s
// frames. Saved values can be put in the (memory-only) preference store before the first
// frame, which loads the first level.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "app/GameScene.h"
#include "support/TestWorld.h"
#include "core/EventManager.h"
#include "core/GameManager.h"
#include "platform/feedback/Audio.h"
#include "platform/ui/Button.h"
#include "platform/engine/Engine.h"
#include "platform/scene/EntryPoints.h"
#include "platform/feedback/Haptics.h"
#include "platform/ui/Image.h"
#include "platform/input/Input.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/scene/StateMachine.h"
#include "platform/ui/Text.h"
#include "platform/time/Tweens.h"
#include "platform/input/UiInput.h"
#include "ui/UIManager.h"
#include "ui/UiFactory.h"

namespace rs::test {

class UiScene : public ::testing::Test, public TestWorld {
 protected:
  UIManager* ui = nullptr;
  EventManager* bus = nullptr;

  // Builds the scene, writes inSaved into the store, lets inTune change the UI's scene
  // values, then runs frame 0 (the first load).
  void Build(std::initializer_list<std::pair<const char*, int>> inSaved = {},
             const std::function<void(UIManager&)>& inTune = {}) {
    BuildCore();
    BuildUi(engine->scene());
    for (const auto& [key, value] : inSaved) engine->prefs().SetInt(key, value);
    ui = UIManager::Instance();
    bus = EventManager::Instance();
    ASSERT_NE(ui, nullptr);
    if (inTune) inTune(*ui);
    Frames(1);
  }

  void TearDown() override { EndEngine(); }

  int Saved(const char* inKey) const { return PreferenceStore::Get().GetInt(inKey, 0); }
  int state() const {
    const GameManager* game = GameManager::Instance();
    const StateMachine* machine = game != nullptr ? game->StateMachineGame.get() : nullptr;
    return machine != nullptr ? machine->currentState() : -2;
  }

  template <class T>
  static GameObject* Obj(const Ref<T>& inRef) {
    if constexpr (std::is_same_v<T, GameObject>) {
      return inRef.get();
    } else {
      T* t = inRef.get();
      return t != nullptr ? t->gameObject() : nullptr;
    }
  }
  // The referenced component or object; a missing one ends the test binary with a message
  // (the scene under test is broken), so the tests below can use it without checks.
  template <class T>
  static T& At(const Ref<T>& inRef) {
    T* t = inRef.get();
    if (t == nullptr) {
      std::fprintf(stderr, "a scene reference under test is missing\n");
      std::abort();
    }
    return *t;
  }
  template <class T>
  static GameObject& O(const Ref<T>& inRef) {
    GameObject* o = Obj(inRef);
    if (o == nullptr) {
      std::fprintf(stderr, "a scene object under test is missing\n");
      std::abort();
    }
    return *o;
  }
  template <class T>
  static bool Shown(const Ref<T>& inRef) {
    GameObject* o = Obj(inRef);
    return o != nullptr && o->activeSelf();
  }
  template <class T>
  static Vec3 LocalPos(const Ref<T>& inRef) {
    return O(inRef).transform().localPosition();
  }
  static std::string TextOf(const Ref<Text>& inText) {
    const Text* t = inText.get();
    return t != nullptr ? t->text : std::string("<none>");
  }

  // Tap, win with inGained coins, and run until the reward panel offers collect.
  void WinToReward(int inGained = 50) {
    ASSERT_TRUE(Call("UIManager.GameStart"));
    Frames(1);
    bus->GameWin(inGained);
    ASSERT_TRUE(RunUntil([this] { return ui->collectOffered(); })) << "the reward panel never popped up";
  }
  void LoseToReward(int inGained = 50) {
    ASSERT_TRUE(Call("UIManager.GameStart"));
    Frames(1);
    bus->GameLose(inGained);
    ASSERT_TRUE(RunUntil([this] { return ui->collectOffered(); })) << "the reward panel never popped up";
  }
};

}  // namespace rs::test
