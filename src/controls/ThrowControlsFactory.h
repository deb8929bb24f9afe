// Builds the throw scene (--scene throw) in code, on top of the game core: ground, a bench
// with four throwable balls, the throw position, two tables with a crate pyramid and a can
// tower (dynamic bodies that topple when hit), the dotted trajectory, ThrowManager, a fixed
// camera, and AutoStart so the game is active from frame 0 (there is no start panel).
//
//   ThrowRange           ground, bench, backstop, tables; ThrowScore (hits, instruction, reset)
//     Targets            Crate_0..5, Can_0..5: dynamic bodies with a ThrowTarget each
//     Throwables         Ball_0..3: the throwable balls
//   ThrowCanvas          "Hits: N" top left, "Reset" top right, the instruction under them
#pragma once

#include <string>

namespace rs {

class Scene;

// The throw-mode scene, after the game core (GameScene::BuildCore). False with a report
// when the core or the physics world is missing.
bool BuildThrowScene(Scene& ioScene, std::string* outReport);

}  // namespace rs
