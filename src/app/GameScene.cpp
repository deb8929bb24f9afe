/*
 * Assembles the game's scenes in code. BuildCore lays the ground that both scenes share: art,
 * preference rules, managers, state machine and level container. BuildRunner then adds the
 * prefabs, the levels, the player and everything around it, and the market, while BuildThrow hands
 * over to BuildThrowScene straight after the core. The order matters, because later steps look up
 * what earlier ones made, through the managers' Instance() or by object name. Level or market data
 * that fails to load ends BuildRunner with false, and nothing here removes the objects made up to
 * then.
 */
#include "app/GameScene.h"

#include <cstdint>
#include <limits>

#include "art/GameMeshes.h"
#include "art/GameSprites.h"
#include "core/AnalyticsManager.h"
#include "core/DataManager.h"
#include "core/EventManager.h"
#include "core/GameManager.h"
#include "core/GameStates.h"
#include "core/JsonManager.h"
#include "level/LevelManager.h"
#include "level/ThemeManager.h"
#include "platform/base/Assert.h"
#include "platform/scene/Scene.h"
#include "platform/scene/StateMachine.h"

#include "controls/ControlsFactory.h"
#include "feedback/FeedbackFactory.h"
#include "level/LevelLibrary.h"
#include "level/SceneryPrefabs.h"
#include "market/Market.h"
#include "market/MarketState.h"
#include "player/PlayerFactory.h"
#include "player/PlayerPrefabs.h"
#include "ui/MarketPanel.h"
#include "ui/UiFactory.h"

namespace rs {

void GameScene::RegisterArt() {
  GameSprites::Register();
  GameMeshes::Register();
}

PreferenceStore::KeyRules GameScene::PreferenceRules() {
  constexpr int kMax = std::numeric_limits<int32_t>::max();
  // The market's two prefixes come from MarketState's own constants, so a change there carries
  // over to these rules.
  return {.knownPrefixes = {"level", "coin", "sound", "vibrate", MarketState::kOwnedPrefix, MarketState::kEquipPrefix},
          .ranges = {{"level", 0, kMax}, {"coin", 0, kMax}}};
}

void GameScene::BuildCore(Scene& ioScene) {
  RegisterArt();
  // Set before any manager exists, so the rules already hold for whatever the managers read or
  // write as they start.
  PreferenceStore::Get().SetRules(PreferenceRules());
  GameObject* managers = ioScene.CreateObject("Managers");
  // The bus first: everything after it subscribes as it is enabled.
  managers->AddComponent<EventManager>();
  auto* game = managers->AddComponent<GameManager>();
  auto* data = managers->AddComponent<DataManager>();
  // Tuning of the stack: items chain ahead of the runner and sway behind its moves.
  data->OffsetBetweenCollectables = Vec3(0.0f, 0.0f, 1.15f);
  data->LerpSpeed = 14.0f;
  data->ScaleBuffer = 0.35f;
  data->ScaleTime = 0.08f;
  data->ScaleEase = Ease::OutQuad;
  data->TweenDelayTime = 0.04f;
  data->JumpValue = 0.9f;
  data->JumpTime = 0.15f;
  managers->AddComponent<AnalyticsManager>();
  auto* json = managers->AddComponent<JsonManager>();
  json->jsonSaveDataClassObject.VarString = "runstack";
  auto* levels = managers->AddComponent<LevelManager>();
  managers->AddComponent<ThemeManager>();

  GameObject* machineObject = ioScene.CreateObject("StateMachineGame");
  auto* machine = machineObject->AddComponent<StateMachine>();
  machine->machineName = "StateMachineGame";
  // The position in this list is the index used below: names[2] is "State02GameWin", and states[2]
  // gets the State02GameWin component. Keep the two in step.
  const char* names[] = {"State00GameEnabled", "State01GameStart", "State02GameWin", "State03GameLose",
                         "State04GameDisabled"};
  GameObject* states[5];
  for (int i = 0; i < 5; ++i) {
    states[i] = ioScene.CreateObject(names[i], machineObject);
    states[i]->SetActive(false);  // entry actions run only when the machine enters them
  }
  // The components go on only after the loop has switched their objects off; on an active object
  // they could be enabled before the machine enters the state.
  states[0]->AddComponent<State00GameEnabled>();
  states[1]->AddComponent<State01GameStart>();
  states[2]->AddComponent<State02GameWin>();
  states[3]->AddComponent<State03GameLose>();
  states[4]->AddComponent<State04GameDisabled>();
  game->StateMachineGame = machine;

  GameObject* level = ioScene.CreateObject("Level");
  // LevelManager and GameManager are given the same container, so both work on one "Level" object.
  levels->GarbageObject = level;
  game->garbage = level;
}

void GameScene::RegisterPrefabs() {
  // BuildRunner has already done this through BuildCore; repeating it lets a level check call
  // RegisterPrefabs alone, without a scene.
  RegisterArt();  // the prefabs' meshes and pictures
  RegisterLevelPrefabs(PrefabRegistry::Get());
  RegisterPlayerPrefabs(PrefabRegistry::Get());
  RegisterControlsPrefabs(PrefabRegistry::Get());
}

bool GameScene::BuildRunner(Scene& ioScene, const GameSceneOptions& inOptions, std::string* outReport) {
  BuildCore(ioScene);
  RegisterPrefabs();
  RS_ASSERT(LevelManager::Instance() != nullptr && ThemeManager::Instance() != nullptr,
            "the game core has no LevelManager or ThemeManager to load the levels into");
  // Comes after RegisterPrefabs, so the object kinds that a level names are known by the time it
  // is read.
  if (!LoadLevelLibrary(inOptions.levelsDir, *LevelManager::Instance(), *ThemeManager::Instance(), outReport)) {
    return false;
  }
  BuildPlayer(ioScene);
  BuildCameras(ioScene);
  BuildUi(ioScene);
  BuildGameplayFeedback(ioScene);
  BuildTutorials(ioScene);
  if (!Market::Build(ioScene, inOptions.levelsDir, outReport)) return false;
  // The market panel's cells, made now so that opening the panel creates nothing.
  GameObject* marketObject = ioScene.Find("Market");
  // Both lookups go by name, so renaming either object where it is created ends in the assert
  // below.
  GameObject* window = ioScene.Find("MarketWindow");
  Market* market = marketObject != nullptr ? marketObject->GetComponent<Market>() : nullptr;
  MarketPanel* panel = window != nullptr ? window->GetComponent<MarketPanel>() : nullptr;
  RS_ASSERT(market != nullptr && panel != nullptr, "the runner scene has no Market or no MarketWindow panel");
  if (market != nullptr && panel != nullptr) panel->BuildCells(market->catalogue());
  return true;
}

// Registers no prefabs and loads no levels: only the core is built first, and the result and
// report of BuildThrowScene pass straight through.
bool GameScene::BuildThrow(Scene& ioScene, std::string* outReport) {
  BuildCore(ioScene);
  return BuildThrowScene(ioScene, outReport);
}

}  // namespace rs
