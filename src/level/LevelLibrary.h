// The level data of the game, read from a levels folder:
//
//   <dir>/levels/*.json           ordinary levels, in play order of their file names
//   <dir>/levels/pro/*.json       extra levels, drawn at random after the ordinary ones
//   <dir>/levels/manifest.json    optional: the two lists in order, and randomThemeSelect
//   <dir>/environments/*.json     environments, one drawn per fresh load
//   <dir>/themes/*.json           themes: sky, fog and height-fog colours
//
// The bundled folder is assets/ (the format is documented in docs/levels.md). Loading
// checks every file completely (LevelValidator) and the folder as a whole: at least one
// level (and at most LevelLimits::kMaxLevelFiles), and at least one theme when themes are
// drawn. Nothing reaches the game unless there is no error: on any error the managers are
// left untouched and the report lists every problem with its file, JSON pointer and
// expectation. Warnings (rules of taste) are reported too but do not stop the load.
//
// Without a manifest, themes are drawn on every fresh load when the folder has themes.
#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "level/EnvironmentData.h"
#include "level/LevelData.h"
#include "level/LevelProblem.h"
#include "level/PrefabRegistry.h"
#include "level/SceneryPrefabs.h"
#include "level/ThemeData.h"

namespace rs {

class LevelManager;
class ThemeManager;
class Material;

class LevelLibrary {
 public:
  // Reads and checks every file of the folder. True when there was no error (there may be
  // warnings).
  bool Load(const std::string& inDir, const PrefabRegistry& inKinds);
  // Errors and warnings, in the order found.
  const std::vector<LevelProblem>& problems() const { return problems_; }
  size_t errorCount() const;
  // Every problem, one per line.
  std::string Report() const;

  const std::vector<std::shared_ptr<const LevelData>>& levels() const { return levels_; }
  const std::vector<std::shared_ptr<const LevelData>>& proLevels() const { return pro_; }
  const std::vector<std::shared_ptr<const EnvironmentData>>& environments() const { return environments_; }
  const std::vector<ThemeData>& themes() const { return themes_; }
  bool randomThemeSelect() const { return randomThemeSelect_; }

  // Hands the level and environment templates, the environment material and the themes
  // to the managers. Call only after a Load without problems; inKinds must outlive the
  // templates.
  void Apply(LevelManager& ioLevels, ThemeManager& ioThemes, const PrefabRegistry& inKinds) const;

  // The shared material of the environments, whose "_HeightFogColor" follows the theme.
  static Material* EnvironmentMaterial();
  // The sky material of a theme ("sky_<id>", colours "_SkyTop" and "_SkyBottom").
  static Material* SkyMaterial(const ThemeData& inTheme);

 private:
  std::vector<LevelProblem> problems_;
  std::vector<std::shared_ptr<const LevelData>> levels_;
  std::vector<std::shared_ptr<const LevelData>> pro_;
  std::vector<std::shared_ptr<const EnvironmentData>> environments_;
  std::vector<ThemeData> themes_;
  bool randomThemeSelect_ = false;
};

// `runstack --check-levels`: checks the folder and prints every problem (warnings as
// "warning: " lines) and a summary, against the given kinds (the game's registry, every
// subsystem's kinds registered). True when there is no error, and with inStrict no warning
// either.
bool CheckLevels(const std::string& levelsDir, std::ostream& out, const PrefabRegistry& inKinds, bool inStrict = false);

// Loads the folder into the managers with the game's registry, in which every subsystem
// has registered its kinds (GameScene). False with the report on any error; then the
// managers are untouched and the game must not start. Warnings go to the log, once per
// load of the folder.
bool LoadLevelLibrary(const std::string& inDir, LevelManager& ioLevels, ThemeManager& ioThemes, std::string* outReport);

}  // namespace rs
