/*
 * Turns bus events into game states: a tap starts play, and a win or a loss ends it, each setting
 * GameActive before it changes the state. A level load only puts the player back at the start and
 * leaves both the flag and the state alone. The handlers use StateMachineGame without testing it,
 * so it must be set before the first tap, win or loss.
 */
#include "core/GameManager.h"

#include "core/EventManager.h"
#include "platform/base/Assert.h"
#include "platform/engine/Engine.h"
#include "platform/scene/EntryPoints.h"
#include "platform/base/FieldWriter.h"
#include "platform/spline/SplineFollower.h"

namespace rs {

void GameManager::Awake() {
  EntryPoints::Get().Register("StateMachineGame.ChangeState", [this](const EntryArgs& a) {
    const int index = a.Int(0, -1);
    // Does nothing when no machine is set or the arguments report an error.
    if (StateMachine* m = StateMachineGame.get(); m && !a.error()) m->ChangeState(index);
  });
}

void GameManager::Start() {
  // The tap, the win and the loss change the game state through it.
  RS_ASSERT(StateMachineGame.get() != nullptr, "GameManager has no StateMachineGame: the scene must set it");
}

// The registered callback captures this, so it must not outlive the component.
void GameManager::OnDestroy() { EntryPoints::Get().Unregister("StateMachineGame.ChangeState"); }

void GameManager::OnEnable() {
  Engine::SetTargetFrameRate(60);
  Engine::SetKeepScreenOn(true);
  // This override replaces the base one, so without this call no handler would be subscribed.
  BusListener::OnEnable();
}


void GameManager::Connect(EventManager& ioBus, bool inOn) {
  using Bus = EventManager;
  ioBus.ConnectOnLoadLevel(inOn, Bus::OnLoadLevelDelegate::Of<&GameManager::LoadLevel>(this));
  ioBus.ConnectOnGameWin(inOn, Bus::OnGameWinDelegate::Of<&GameManager::GameWin>(this));
  ioBus.ConnectOnGameLose(inOn, Bus::OnGameLoseDelegate::Of<&GameManager::GameLose>(this));
  ioBus.ConnectOnTapToPlay(inOn, Bus::OnTapToPlayDelegate::Of<&GameManager::TapToPlay>(this));
}

void GameManager::LoadLevel() {
  GameObject* player = PlayerObject.get();
  if (player) {
    player->SetActive(true);
    // The root moves before the body: if the body hangs under it, a later move of the root would
    // carry the body away from the origin.
    player->transform().SetPosition(Vec3(0.0f));
    if (GameObject* body = PlayerChildObject.get()) {
      body->SetActive(true);
      body->transform().SetPosition(Vec3(0.0f));
    }
  }
  // The scene must set PlayerObject; a scene without one is caught when it is built.
  if (player) {
    // A player without a follower is left at the origin.
    if (auto* follower = player->GetComponent<SplineFollower>()) follower->SetPercent(kStartPercent, false);
  }
}

void GameManager::TapToPlay() {
  // Set first, so code run by the state change already finds the level active.
  GameActive = true;
  StateMachineGame->ChangeState(1);
}

void GameManager::GameWin(int32_t) {
  GameActive = false;
  StateMachineGame->ChangeState(2);
}

void GameManager::GameLose(int32_t) {
  GameActive = false;
  StateMachineGame->ChangeState(3);
}

void GameManager::Describe(FieldWriter& ioOut) const {
  ioOut.Field("GameActive", GameActive);
  ioOut.Field("PlayerObject", PlayerObject.get());
  ioOut.Field("PlayerChildObject", PlayerChildObject.get());
  ioOut.Field("garbage", garbage.get());
}

}  // namespace rs
