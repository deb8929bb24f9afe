// The scenery kinds that level and environment files can name. The gameplay kinds (items,
// coins, obstacles, gates, the finish) are the player subsystem's (PlayerPrefabs.h).
//
// Kinds: "tree", "bush", "rock", "hill", "cloud", "lamp", "flag", "arch",
// "windmill" (ObstacleRotation), "banner" (SwingTween), "balloon" (ObjectMove +
// BlendShapeAnimator), "conveyor" (SimAnimation on the shared "conveyor" material),
// "blocks" (MpbController per block), "beacon" (ObjectScale), "cart" (ObstacleTween),
// "confetti" (AnimationReference), "flowerbed" (Paintpink). Their settings are listed in
// docs/levels.md. Animated kinds keep their moving part in a child named "Pivot", which is
// where a file's "animators" go.
#pragma once

#include "level/PrefabRegistry.h"

namespace rs {

// Registers every kind above (replacing earlier registrations of the same names).
void RegisterLevelPrefabs(PrefabRegistry& ioRegistry);

}  // namespace rs
