/*
 * Does the entry and exit work of the game flow's states through managers that are looked up at
 * the moment of use and skipped when absent, with state 4 handing control back to state 0, which
 * asks for a level load.
 */
#include "core/GameStates.h"

#include "core/AnalyticsManager.h"
#include "core/EventManager.h"
#include "core/GameManager.h"
#include "core/LevelInPlay.h"
#include "platform/engine/Engine.h"
#include "platform/base/Log.h"
#include "platform/time/Tweens.h"

namespace rs {

int CurrentLevelNumber() {
  const LevelInPlay* level = LevelInPlay::Instance();
  // Without a level, index 0 stands in and the result is 1; index 4 gives 5.
  return (level ? level->levelIndex() : 0) + 1;
}

void State00GameEnabled::OnEnable() {
  Tweens::Get().KillAll();
  if (EventManager* bus = EventManager::Instance()) bus->LoadLevel();
}

void State01GameStart::OnEnable() {
  const int level = CurrentLevelNumber();
  // The one information line of the game flow, in every build.
  Log::Info("Game started " + std::to_string(level));
  if (AnalyticsManager* a = AnalyticsManager::Instance()) a->LevelStarted(level);
}

void State02GameWin::OnEnable() {
  if (AnalyticsManager* a = AnalyticsManager::Instance()) a->LevelCompleted(CurrentLevelNumber());
}

void State03GameLose::OnEnable() {
  if (AnalyticsManager* a = AnalyticsManager::Instance()) a->LevelFailed(CurrentLevelNumber());
  // Comes after the report, so the number sent is read before the loader is told.
  if (LevelInPlay* level = LevelInPlay::Instance()) level->RepeatOnNextLoad();
}

void State04GameDisabled::OnEnable() {
  if (GameManager* gm = GameManager::Instance(); gm && gm->StateMachineGame) gm->StateMachineGame->ChangeState(0);
}

void State04GameDisabled::OnDisable() { Engine::CollectMemory(); }

}  // namespace rs
