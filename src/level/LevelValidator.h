// Reads and checks the level data files: level templates, environments, themes and the
// optional manifest of a levels folder. Pure: text in, parsed data and problems out; no
// scene, no files, no globals but the kinds it is given.
//
// Every problem names the file, the JSON pointer of the field and what was expected
// there, and checking goes on after a problem, so one pass reports everything wrong with
// a file (typed values are read by JsonFieldReader). Besides the shape of the data, a level
// is checked for the set-up errors that would otherwise only show mid-game: no candidate
// path, a path of fewer than two points (or all in one place), a scatter spacing of 0 or
// less with templates to scatter, an unknown kind or template name, gameplay objects off
// the road; then the parsed level goes through LevelRules (room on the path and at the
// finish, a level that can end, and as warnings paint before shimmer and feathers and
// scenery off the road). Every number keeps within its field's range and within
// LevelLimits. The file format is documented in docs/levels.md.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "level/EnvironmentData.h"
#include "level/LevelData.h"
#include "level/LevelProblem.h"
#include "level/PrefabRegistry.h"
#include "level/ThemeData.h"

namespace rs {

class LevelValidator {
 public:
  // What a levels folder's optional manifest ("levels/manifest.json") says.
  struct Manifest {
    std::vector<std::string> levels;  // ordinary levels in play order, relative to levels/
    std::vector<std::string> pro;     // extra levels, relative to levels/
    std::optional<bool> randomThemeSelect;
  };

  // The kinds (and their settings) that files may name; must outlive the validator.
  explicit LevelValidator(const PrefabRegistry& inKinds) : kinds_(inKinds) {}

  // Each parses one file's text. inFile names the file in problems (relative to the levels
  // folder). True when the file had no problem; then the output is complete. Problems are
  // appended to ioProblems.
  bool ParseLevel(const std::string& inFile, std::string_view inText, LevelData& outLevel,
                  std::vector<LevelProblem>& ioProblems) const;
  bool ParseEnvironment(const std::string& inFile, std::string_view inText, EnvironmentData& outEnvironment,
                        std::vector<LevelProblem>& ioProblems) const;
  bool ParseTheme(const std::string& inFile, std::string_view inText, ThemeData& outTheme,
                  std::vector<LevelProblem>& ioProblems) const;
  bool ParseManifest(const std::string& inFile, std::string_view inText, Manifest& outManifest,
                     std::vector<LevelProblem>& ioProblems) const;

  // Just the problems of a level file's text.
  std::vector<LevelProblem> CheckLevel(const std::string& inFile, std::string_view inText) const;

  // Length of the polyline through the points, world units. The curve through the same
  // points is never shorter, so a distance within it is on the path.
  static float PolylineLength(const std::vector<Vec3>& inPoints);

 private:
  const PrefabRegistry& kinds_;
};

}  // namespace rs
