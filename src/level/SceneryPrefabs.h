// The kinds of object that level and environment files can name, as the level subsystem
// builds them.
//
// Gameplay kinds (stand-ins until the player subsystem registers the real ones; they keep
// these names, settings, layers and volume sizes, so a level reads the same either way):
//
//   kind            settings (default)                  object, layer, trigger volume
//   "item"          -                                   "item", layer 6, box 1 x 0.8 x 0.6
//   "coin"          -                                   "coin", sphere of diameter 1 at y 1
//   "obstacle"      size [1.6, 1.2, 1]                  "obstacle", box `size`
//   "knock_obstacle" size [2.4, 1, 0.5]                 "knock_obstacle", box `size`
//   "gate_shape"    isDiamond (false), width (6)        "gate_shape_diamond" / "gate_shape_cateye"
//   "gate_paint"    isBlue (true), width (6)            "gate_paint_blue" / "gate_paint_pink"
//   "gate_shimmer"  width (6)                           "gate_shimmer"
//   "gate_feather"  width (6)                           "gate_feather"
//   "finish"        characters (6), maskPoints,         "Finish": entry (layer 10), characters,
//                   spacing (1)                         mask points (layer 11)
//
// Gate volumes are boxes `width` x 3 x 0.6 standing on the road. Every gameplay object
// stands on the road and faces along the path (+z is the running direction).
//
// The finish, laid out along its own +z from the entry: "FinishEntry" at z 0 (box 8 x 3 x
// 0.5), characters "Character_0".. beside the road at x -4.2 / +4.2 and z 4, 8, 12 (each
// with a "stickPos" child and a ParticleSystem), then `maskPoints` volumes "MaskPoint_00"..
// from z 14, `spacing` apart (box 6 x 3 x 0.3). It needs `FinishLength` path units.
//
// Scenery kinds (real): "tree", "bush", "rock", "hill", "cloud", "lamp", "flag", "arch",
// "windmill" (ObstacleRotation), "banner" (SwingTween), "balloon" (ObjectMove +
// BlendShapeAnimator), "conveyor" (SimAnimation on the shared "conveyor" material),
// "blocks" (MpbController per block), "beacon" (ObjectScale), "cart" (ObstacleTween),
// "confetti" (AnimationReference), "flowerbed" (Paintpink). Their settings are listed in
// docs/levels.md. Animated kinds keep their moving part in a child named "Pivot", which is
// where a file's "animators" go.
#pragma once

#include "level/PrefabParams.h"
#include "level/PrefabRegistry.h"

namespace rs {

// Registers every kind above (replacing earlier registrations of the same names).
void RegisterLevelPrefabs(PrefabRegistry& ioRegistry);

// Path units a finish with these settings occupies from its distance on: entry and
// characters (14), the mask points (maskPoints x spacing) and 4 units to stop in.
float FinishLength(const PrefabParams& inParams);

}  // namespace rs
