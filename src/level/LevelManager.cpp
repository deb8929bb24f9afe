/*
 * Answers the bus's load event by emptying the container and building a level and an environment
 * into it. A fresh load draws a theme and an environment and remembers their indexes; a restart
 * reuses the environment index and leaves the theme's colours as they are. The level index is read
 * from the preferences on each load that has something to build, and is replaced by a drawn index
 * when it lies outside the ordinary list.
 */
#include "level/LevelManager.h"

#include "core/EventManager.h"
#include "level/ThemeManager.h"
#include "platform/engine/Engine.h"
#include "platform/base/FieldWriter.h"
#include "platform/render/Material.h"
#include "platform/storage/PreferenceStore.h"

namespace rs {

void LevelManager::Connect(EventManager& ioBus, bool inOn) {
  ioBus.ConnectOnLoadLevel(inOn, EventManager::OnLoadLevelDelegate::Of<&LevelManager::LoadLevel>(this));
}

void LevelManager::LoadLevel() {
  // 1. Everything the container holds now goes at the end of the frame.
  if (GameObject* container = GarbageObject.get()) {
    // Walking upwards by index works because destruction is deferred: the child count doesn't
    // shrink during the loop. The new copies therefore share the container with the old ones until
    // the frame ends.
    for (int i = 0; i < container->childCount(); ++i) scene().Destroy(container->child(i));
  }
  // 2. Nothing to build.
  if (levelList.empty() && levelProList.empty()) return;
  // 3.
  const bool restart = LevelRestart;
  _level = PreferenceStore::Get().GetInt("level", 0);
  if (!restart) {
    DrawTheme();
    if (!enviromentObjects.empty()) {
      _enviroment = Engine::random().Range(0, static_cast<int>(enviromentObjects.size()));
      BuildEnvironment(_enviroment);
    }
    // With five ordinary levels, a saved 4 builds the last of them and a saved 5 goes to the
    // random draw, as does a negative number.
    if (_level >= 0 && _level < static_cast<int32_t>(levelList.size())) {
      BuildLevel(levelList[static_cast<size_t>(_level)], false);
      LevelRestart = false;
    } else {
      DrawAndBuildLevel();
    }
    return;
  }
  // A restart after a loss: same level (or a new draw past the ordinary list), same
  // environment, same theme.
  if (_level >= 0 && _level < static_cast<int32_t>(levelList.size())) {
    BuildLevel(levelList[static_cast<size_t>(_level)], false);
  } else {
    DrawAndBuildLevel();
  }
  // The remembered index is checked again because the list is public and may have changed since
  // the draw. Before any draw the index is 0, so a restart then takes the first environment.
  if (!enviromentObjects.empty() && _enviroment >= 0 && _enviroment < static_cast<int32_t>(enviromentObjects.size())) {
    BuildEnvironment(_enviroment);
  }
  LevelRestart = false;
}

void LevelManager::DrawTheme() {
  ThemeManager* themes = ThemeManager::Instance();
  if (themes == nullptr || !themes->RandomThemeSelect) return;
  // The loader validated the lists; an empty theme list here would be a scene set-up error.
  if (themes->ThemeList.empty()) return;
  _theme = Engine::random().Range(0, static_cast<int>(themes->ThemeList.size()));
  themes->ThemeExecute(_theme);
  // If the height-fog list is shorter than the theme list, the material keeps its previous colour.
  if (enviromentObjectMaterial && static_cast<size_t>(_theme) < themes->verticalFogColor.size()) {
    enviromentObjectMaterial->SetColor("_HeightFogColor", themes->verticalFogColor[static_cast<size_t>(_theme)]);
  }
}

// Needs at least one non-empty list, which LoadLevel ensures by returning early. Without extra
// levels it draws from the ordinary ones. The drawn index is not saved, so the next load starts
// from the stored number again.
void LevelManager::DrawAndBuildLevel() {
  const bool fromPro = !levelProList.empty();
  const std::vector<LevelTemplate>& draw = fromPro ? levelProList : levelList;
  _level = Engine::random().Range(0, static_cast<int>(draw.size()));
  BuildLevel(draw[static_cast<size_t>(_level)], fromPro);
}

// Doesn't check the index; both callers pass one inside the list.
void LevelManager::BuildEnvironment(int inIndex) {
  const LevelTemplate& t = enviromentObjects[static_cast<size_t>(inIndex)];
  currentEnvironmentName_ = t.name;
  scene().Instantiate(t.recipe, GarbageObject.get());
}

void LevelManager::BuildLevel(const LevelTemplate& inTemplate, bool inFromPro) {
  currentLevelName_ = inTemplate.name;
  fromProList_ = inFromPro;
  scene().Instantiate(inTemplate.recipe, GarbageObject.get());
}

void LevelManager::Describe(FieldWriter& ioOut) const {
  ioOut.Field("GarbageObject", GarbageObject.get());
  ioOut.Field("levelList", static_cast<int>(levelList.size()));
  ioOut.Field("levelProList", static_cast<int>(levelProList.size()));
  ioOut.Field("enviromentObjects", static_cast<int>(enviromentObjects.size()));
  ioOut.Field("LevelRestart", LevelRestart);
  ioOut.Field("_theme", _theme);
  ioOut.Field("_enviroment", _enviroment);
  ioOut.Field("_level", _level);
  ioOut.Field("enviromentObjectMaterial", enviromentObjectMaterial ? std::string_view(enviromentObjectMaterial->name)
                                                                    : std::string_view());
  ioOut.Field("level", currentLevelName_);
  ioOut.Field("fromProList", fromProList_);
  ioOut.Field("environment", currentEnvironmentName_);
}

}  // namespace rs
