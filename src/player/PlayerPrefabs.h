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
// Settings (default): "obstacle" and "knock_obstacle" size ([1.6, 1.2, 1], [2.4, 1, 0.5]);
// gates width (6), "gate_shape" isDiamond (false), "gate_paint" isBlue (true); "finish"
// characters (6), maskPoints (required), spacing (1). Gate volumes are boxes width x 3 x 0.6
// standing on the road; every gameplay object faces along the path (+z is the running
// direction). Moving parts sit in a child named "Pivot", where a level file's scenery
// animators go.
//
// The finish, along its own +z from the entry: "FinishEntry" at z 0 (box 8 x 3 x 0.5), the
// characters beside the road at x -4.2 / +4.2 from z 4 every 4 units, then `maskPoints`
// volumes "MaskPoint_00".. from z 14, `spacing` apart (box 6 x 3 x 0.3), and 4 units to
// stop in: the path needs 14 + maskPoints x spacing + 4 units from the finish on.
#pragma once

namespace rs {

class PrefabRegistry;

// Registers every kind above whole: builder, settings, description, extent (replacing
// earlier registrations of the same names).
void RegisterPlayerPrefabs(PrefabRegistry& ioRegistry);

}  // namespace rs
