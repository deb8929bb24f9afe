// Visual themes: a sky material and fog colours per theme, applied by the level loader.
#pragma once

#include <vector>

#include "level/ThemeSelectMenu.h"
#include "platform/base/Manager.h"
#include "platform/base/Math.h"
#include "platform/scene/Scene.h"

namespace rs {

class ThemeManager : public Component, public Manager<ThemeManager> {
 public:
  bool RandomThemeSelect = false;        // draw a theme on each fresh load
  std::vector<Color> fogColor;           // scene fog colour per theme
  std::vector<Color> verticalFogColor;   // height-fog colour per theme
  std::vector<ThemeSelectMenu> ThemeList;

  // Makes theme `index` the scene's sky and fog.
  void ThemeExecute(int index);
  void Describe(FieldWriter& ioOut) const override;
};

}  // namespace rs
