// Builds the scenes the executable can start: the runner game (default) and the throw mode.
#pragma once

#include <string>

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
  // Registers the game's sprites and meshes with the engine's libraries (BuildCore and
  // RegisterPrefabs do it first; again changes nothing).
  static void RegisterArt();
  // Registers every kind of object a level file may place (level, player and controls
  // kinds), so loading and checking levels know them all.
  static void RegisterPrefabs();
};

}  // namespace rs
