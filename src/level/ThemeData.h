// A visual theme as its file describes it: the sky gradient, the scene's fog colour and
// the height-fog colour of the environment material.
#pragma once

#include <string>

#include "platform/base/Math.h"

namespace rs {

struct ThemeData {
  std::string file;  // relative to the levels folder
  std::string id;    // file name without extension
  std::string name;
  Color skyTop;
  Color skyBottom;
  Color fog;
  Color heightFog;  // alpha = strength of the haze
};

}  // namespace rs
