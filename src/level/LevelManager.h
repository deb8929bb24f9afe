// Builds each level on load: destroys the previous level's objects, picks the level (by
// the saved level number, or at random once the ordinary levels are used up), an
// environment and, when themes are on, a theme. A lost level is rebuilt with the same
// environment and theme.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/BusListener.h"
#include "core/LevelInPlay.h"
#include "level/LevelTemplate.h"
#include "platform/base/Manager.h"

namespace rs {

class Material;

class LevelManager : public BusListener, public Manager<LevelManager>, public LevelInPlay {
 public:
  using Manager<LevelManager>::Instance;  // LevelManager::Instance() is the LevelManager, not the LevelInPlay
  ObjRef GarbageObject;                       // container of the current level
  std::vector<LevelTemplate> levelList;       // ordinary levels, in play order
  std::vector<LevelTemplate> levelProList;    // drawn at random after the ordinary ones
  Material* enviromentObjectMaterial = nullptr;  // its "_HeightFogColor" follows the theme
  std::vector<LevelTemplate> enviromentObjects;
  bool LevelRestart = false;                  // the next load repeats the level
  int32_t _theme = 0;
  int32_t _enviroment = 0;
  int32_t _level = 0;                         // index in the list the level came from

  // Name of the level and environment built last (for traces, dumps and tests).
  const std::string& currentLevelName() const { return currentLevelName_; }
  const std::string& currentEnvironmentName() const { return currentEnvironmentName_; }
  bool currentFromProList() const { return fromProList_; }

  void Describe(FieldWriter& ioOut) const override;

  int32_t levelIndex() const override { return _level; }
  void RepeatOnNextLoad() override { LevelRestart = true; }

 private:
  void Connect(EventManager& ioBus, bool inOn) override;
  void LoadLevel();
  void DrawTheme();
  void BuildEnvironment(int inIndex);
  void BuildLevel(const LevelTemplate& inTemplate, bool inFromPro);
  void DrawAndBuildLevel();

  std::string currentLevelName_;
  std::string currentEnvironmentName_;
  bool fromProList_ = false;
};

}  // namespace rs
