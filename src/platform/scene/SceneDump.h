// Writes the object tree as JSON (--dump-scene): names, active flags, layers, tags, world
// positions, and each component with the public fields it describes.
#pragma once

#include <string>

namespace rs {

class Scene;

class SceneDump {
 public:
  static std::string ToJson(const Scene& inScene);
  static bool WriteFile(const Scene& inScene, const std::string& inPath, std::string* outError);
};

}  // namespace rs
