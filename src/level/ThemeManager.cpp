/*
 * Switches the scene's look by writing a theme's sky and fog into the global render settings, and
 * reports the theme lists beside what is set there now.
 */
#include "level/ThemeManager.h"

#include <string>
#include <vector>

#include "platform/base/FieldWriter.h"
#include "platform/render/Material.h"
#include "platform/render/RenderSettings.h"

namespace rs {

void ThemeManager::ThemeExecute(int index) {
  // An index outside the list leaves the scene unchanged.
  if (index < 0 || static_cast<size_t>(index) >= ThemeList.size()) return;
  RenderSettings::skybox = ThemeList[static_cast<size_t>(index)].SkyboxMaterialItem;
  // fogColor can be shorter than ThemeList; the sky then changes and the old fog stays.
  if (static_cast<size_t>(index) < fogColor.size()) RenderSettings::fogColor = fogColor[static_cast<size_t>(index)];
}

void ThemeManager::Describe(FieldWriter& ioOut) const {
  ioOut.Field("RandomThemeSelect", RandomThemeSelect);
  std::vector<std::string> skies;
  skies.reserve(ThemeList.size());
  // A theme without a material keeps its place as an empty name.
  for (const ThemeSelectMenu& t : ThemeList) skies.push_back(t.SkyboxMaterialItem ? t.SkyboxMaterialItem->name : "");
  ioOut.Field("ThemeList", skies);
  ioOut.Field("fogColor", static_cast<int>(fogColor.size()));
  ioOut.Field("verticalFogColor", static_cast<int>(verticalFogColor.size()));
  ioOut.Field("skybox", RenderSettings::skybox ? std::string_view(RenderSettings::skybox->name) : std::string_view());
  ioOut.Field("sceneFogColor", RenderSettings::fogColor);
}

}  // namespace rs
