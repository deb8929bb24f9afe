// The level loop's owner: whether a level is being played, the player's objects, and the
// game-flow machine `StateMachineGame` (states 0 load, 1 play, 2 won, 3 lost, 4 tear-down).
#pragma once

#include "platform/base/Manager.h"
#include "core/BusListener.h"
#include "platform/scene/StateMachine.h"

namespace rs {

class GameManager : public BusListener, public Manager<GameManager> {
 public:
  bool GameActive = false;         // true from the tap that starts a level until it ends
  ObjRef PlayerObject;             // the player's root; carries the path follower
  ObjRef PlayerChildObject;        // the player's body
  Ref<StateMachine> StateMachineGame;
  ObjRef garbage;                  // items that leave the stack go under this object

  // The follower's start on every load: the single-precision 0.03 widened to double.
  static constexpr double kStartPercent = static_cast<double>(0.03f);

  void Awake() override;
  void OnEnable() override;
  void Start() override;  // checks the scene set StateMachineGame
  void OnDestroy() override;
  void Describe(FieldWriter& ioOut) const override;

 private:
  void Connect(EventManager& ioBus, bool inOn) override;
  void LoadLevel();
  void GameWin(int32_t GainedCoin);
  void GameLose(int32_t GainedCoin);
  void TapToPlay();
};

}  // namespace rs
