#include "level/ThemeManager.h"

#include "platform/FieldWriter.h"
#include "platform/Material.h"
#include "platform/RenderSettings.h"

namespace rs {

void ThemeManager::ThemeExecute(int index) {
  if (index < 0 || static_cast<size_t>(index) >= ThemeList.size()) return;
  RenderSettings::skybox = ThemeList[static_cast<size_t>(index)].SkyboxMaterialItem;
  if (static_cast<size_t>(index) < fogColor.size()) RenderSettings::fogColor = fogColor[static_cast<size_t>(index)];
}

void ThemeManager::Describe(FieldWriter& ioOut) const {
  ioOut.Field("RandomThemeSelect", RandomThemeSelect);
  ioOut.Field("ThemeList", static_cast<int>(ThemeList.size()));
  ioOut.Field("fogColor", static_cast<int>(fogColor.size()));
}

}  // namespace rs
