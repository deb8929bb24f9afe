// A level or environment template: the recipe that builds a fresh copy of it, and the name
// it was loaded under (the file's name without extension, e.g. "01_first_steps").
#pragma once

#include <string>

#include "platform/scene/Scene.h"

namespace rs {

struct LevelTemplate {
  std::string name;
  Recipe recipe;
};

}  // namespace rs
