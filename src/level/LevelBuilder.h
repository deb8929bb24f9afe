// Turns validated level and environment data into recipes: functions that build a fresh
// copy of the level or environment under a parent each time they are called.
//
// A level copy:
//
//   Level_<id>                      root, at the parent's origin
//     Track                         SplineLevelCreator (lays the rest out at start-up)
//       Path_0 .. Path_n            SplinePath: the candidate paths
//       PathMesh_0 ..               SplineMesh (drawn by the renderer), inactive until
//                                   the creator binds it to the chosen path
//       Objects                     inactive until the creator has placed them
//         item_01, coin_01, ...     built by their kind, each with a SplinePositioner
//         gate_paint_blue_01, ...   (distance along the path, sideways offset, height)
//         Finish
//       scatter_lamp_01, ...        scattered at start-up
//
// An environment copy: Environment_<id> with a Ground plane in the shared environment
// material (its colour per environment through a property block) and Decorations at their
// world positions.
//
// Objects are named after their kind (or the name the file gives) with a two-digit count
// per name, in file order: "item_01", "item_02", "gate_paint_blue_01"; the finish is
// "Finish". Recipes keep the data alive; the kind registry must outlive them.
#pragma once

#include <memory>
#include <string>

#include "level/EnvironmentData.h"
#include "level/LevelData.h"
#include "level/PlacedObjectData.h"
#include "level/PrefabRegistry.h"
#include "platform/scene/Scene.h"

namespace rs {

class Material;

class LevelBuilder {
 public:
  static Recipe LevelRecipe(std::shared_ptr<const LevelData> inLevel, const PrefabRegistry& inKinds);
  static Recipe EnvironmentRecipe(std::shared_ptr<const EnvironmentData> inEnvironment, const PrefabRegistry& inKinds,
                                  Material* inGroundMaterial);
  // One object built by its kind under inParent, with its scenery animators (not yet
  // placed or named with its count). Null when the kind is unknown or builds nothing.
  static GameObject* BuildPlaced(Scene& ioScene, GameObject* inParent, const PlacedObjectData& inObject,
                                 const PrefabRegistry& inKinds);
  // "Level_01_first_steps", "Environment_meadow".
  static std::string LevelObjectName(const LevelData& inLevel) { return "Level_" + inLevel.id; }
  static std::string EnvironmentObjectName(const EnvironmentData& inEnv) { return "Environment_" + inEnv.id; }
};

}  // namespace rs
