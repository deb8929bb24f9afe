// The gameplay kinds of object that level files place, with their real behaviour:
//
//   kind             object tree (root first)                                 behaviour
//   "item"           item: layer 6, trigger box, kinematic Rigidbody,          ObjectFollower,
//                    formations 0..2 with looks 0..2 (+ feathers), effects 3..5 ObjectFormations
//   "coin"           coin: trigger sphere; Pivot spinning                      CollectibleManager
//   "obstacle"       obstacle: kinematic Rigidbody; Pivot with the trigger box ObstacleManager
//   "knock_obstacle" knock_obstacle: kinematic Rigidbody; Pivot with the       ObstacleHit
//                    trigger bar, spinning about the running direction
//   "gate_shape"     translucent purple arch with the target shape as icon     ObjectChanger
//   "gate_paint"     translucent blue or pink arch with a paint-drop icon      PaintBlue
//   "gate_shimmer"   translucent gold arch with a pulsing gem icon             ShimmerCollision
//   "gate_feather"   translucent green arch with a feather machine on top      FeatherMachine
//   "finish"         entry (layer 10), six figures with Animator + effect +    LevelFinish
//                    stickPos, three mask poses, mask points (layer 11)
//
// The settings and volume sizes are those the level format already accepts for these
// kinds (size, isDiamond, isBlue, width, characters, maskPoints, spacing): a kind the
// registry already knows keeps its settings and only gets the new builder; a kind it does
// not know yet is registered with the same settings. Moving parts sit in a child named
// "Pivot", where a level file's scenery animators go.
#pragma once

namespace rs {

class PrefabRegistry;

void RegisterPlayerPrefabs(PrefabRegistry& ioRegistry);

}  // namespace rs
