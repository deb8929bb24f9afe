// An environment as its file describes it, after validation: the ground plane and the
// decorations around the track. Environments do not depend on a level's path; they are
// laid out in world coordinates along +z, clear of the road.
#pragma once

#include <string>
#include <vector>

#include "level/PlacedObjectData.h"
#include "platform/base/Math.h"

namespace rs {

struct EnvironmentData {
  std::string file;  // relative to the levels folder
  std::string id;    // file name without extension
  std::string name;

  Color groundColor{0.66f, 0.85f, 0.64f, 1.0f};
  float groundWidth = 120.0f;   // world units along x
  float groundLength = 500.0f;  // world units along z
  float groundStart = -40.0f;   // world z of the ground's near edge
  float groundHeight = -0.3f;   // world y of the ground

  std::vector<PlacedObjectData> decorations;  // repeats and mirrors expanded
};

}  // namespace rs
