// Builds the scenes the executable can start: the runner game (default) and the throw mode.
#pragma once

#include <string>

#include "platform/storage/PreferenceStore.h"

namespace rs {

class Scene;

struct GameSceneOptions {
  std::string levelsDir;  // where levels, environments and themes are read from
};

class GameScene {
 public:
  // The permanent objects of the runner game: managers, the game-flow machine, the level
  // container, the player, cameras, the user interface, feedback and tutorials. The first
  // level loads in frame 0. False with a report when the level data is invalid.
  static bool BuildRunner(Scene& ioScene, const GameSceneOptions& inOptions, std::string* outReport);
  // The throw-mode scene.
  static bool BuildThrow(Scene& ioScene, std::string* outReport);
  // Only the core: bus, managers, state machine and level container (tests build on it).
  static void BuildCore(Scene& ioScene);
  // The game's preference keys: "level", "coin", "sound", "vibrate" and the market's looks
  // are kept whatever else a file holds; "level" (levels won) and "coin" (the balance)
  // lie in 0 to 2147483647, so a bad file never shows "Level -2" or a debt.
  static PreferenceStore::KeyRules PreferenceRules();
  // Registers the game's sprites and meshes with the engine's libraries (BuildCore and
  // RegisterPrefabs do it first; again changes nothing).
  static void RegisterArt();
  // Registers every kind of object a level file may place (level, player and controls
  // kinds), so loading and checking levels know them all.
  static void RegisterPrefabs();
};

}  // namespace rs
