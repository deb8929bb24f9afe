// A level template as its file describes it, after validation: candidate paths, the road
// meshes laid along the chosen path, the scatter settings, the placed objects and the
// finish. The level builder turns it into a recipe.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "level/PlacedObjectData.h"
#include "platform/base/Math.h"

namespace rs {

struct LevelData {
  // Settings of one road mesh (see SplineMesh for their meaning; world units).
  struct PathMesh {
    float roadWidth = 6.0f;
    float kerbWidth = 0.4f;
    float kerbHeight = 0.25f;
    float roadThickness = 0.2f;
    float segmentLength = 1.0f;
    Color roadColor{0.29f, 0.27f, 0.40f, 1.0f};  // deep plum: pale and painted masks stand out on it
    Color kerbColor{0.96f, 0.49f, 0.47f, 1.0f};
    Color kerbAltColor{0.98f, 0.97f, 0.95f, 1.0f};
  };

  std::string file;   // the file it came from, relative to the levels folder
  std::string id;     // the file name without extension ("01_first_steps")
  std::string name;   // the title the file gives, or the id

  std::vector<std::vector<Vec3>> paths;  // candidate paths: control points, world units
  std::vector<PathMesh> pathMeshes;
  float splineFollowSpeed = 8.0f;        // path units per second while playing

  std::vector<PlacedObjectData> scatter;  // templates drawn at random along the path
  int32_t scatterDistance = 0;            // path units between scattered objects

  std::vector<PlacedObjectData> objects;  // every placed object, repeats expanded
  PlacedObjectData finish;                // kind "finish"
};

}  // namespace rs
