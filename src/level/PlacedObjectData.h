// One object as a level or environment file places it, after validation: its kind and
// settings, where it goes, and the scenery animators to put on it.
//
// Level objects stand on the track: `distance` path units from the start of the path,
// `offset` world units to the right of the centre line (negative: left), `height` above
// the road. Environment decorations stand at a world `position` with a `yaw`.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "level/PrefabParams.h"
#include "platform/base/Math.h"

namespace rs {

struct PlacedObjectData {
  std::string kind;
  std::string name;     // base of the object's name; empty: the name its kind gives it
  PrefabParams params;  // the kind's own settings
  // Scenery animators by component name ("ObjectMove", "SwingTween", ...) with their
  // settings, applied in file order.
  std::vector<std::pair<std::string, PrefabParams>> animators;

  float distance = 0.0f;  // path units
  float offset = 0.0f;    // world units, right of the centre line
  float height = 0.0f;    // world units above the path

  Vec3 position{0.0f};    // environment decorations: world position
  float yaw = 0.0f;       // environment decorations: degrees about world y

  std::string pointer;    // where the object was written in its file, for messages
};

}  // namespace rs
