/*
 * Turns a folder of JSON level files into checked data in memory, then into the templates the
 * game's managers draw from. Load collects names, reads each file's text and passes it to the
 * validator; what parses joins the lists, and what fails adds to the one problem list, which also
 * decides the result. Apply is a separate, later step that fills the managers from those lists, so
 * it must follow a Load that returned true. CheckLevels runs Load alone and prints the outcome,
 * while LoadLevelLibrary runs both steps.
 */
#include "level/LevelLibrary.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <system_error>

#include "level/LevelBuilder.h"
#include "level/LevelLimits.h"
#include "level/LevelManager.h"
#include "level/LevelValidator.h"
#include "level/ThemeManager.h"
#include "platform/render/Material.h"
#include "platform/base/Log.h"
#include "platform/storage/TextFileReader.h"

namespace rs {

namespace {

namespace fs = std::filesystem;

bool IsDir(const fs::path& inPath) {
  // The error code overload keeps a file system failure from throwing; a path that can't be
  // examined counts as no folder.
  std::error_code ec;
  return fs::is_directory(inPath, ec);
}

// Anything at the path (following links): a FIFO or a folder there is a level file read
// wrongly, which its read reports, not a missing one.
bool Exists(const fs::path& inPath) {
  // Because links are followed, a broken link counts as absent here, although JsonFiles still
  // lists it.
  std::error_code ec;
  return fs::exists(fs::status(inPath, ec));
}

// The *.json entries directly in a folder, by name; "manifest.json" is not a level. An
// entry that is no regular file (a FIFO, a folder, a broken link) is kept: reading it
// then reports what it is, where skipping it would lose a level without a word.
std::vector<std::string> JsonFiles(const fs::path& inDir) {
  std::vector<std::string> names;
  std::error_code ec;
  // A folder that is absent or can't be opened sets ec and gives an empty list, so levels/pro,
  // environments and themes may be left out.
  for (fs::directory_iterator it(inDir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // The extension match is case-sensitive: "03.JSON" is passed over.
    if (it->path().extension() != ".json" || name == "manifest.json") continue;
    names.push_back(name);
  }
  // Directory order is unspecified, so sorting makes play order repeatable. It compares
  // characters, not numbers: "10.json" comes before "2.json", but after "02.json".
  std::sort(names.begin(), names.end());
  return names;
}

// The file's text, or false with the reason (without the path: problems name the file).
bool ReadFile(const fs::path& inPath, std::string& outText, std::string& outWhy) {
  std::optional<std::string> bytes = TextFileReader::Read(inPath.string(), LevelLimits::kMaxFileBytes, &outWhy);
  if (!bytes) {
    // Strips a leading "<path>: " from the reason; the 2 covers the colon and the space. A reason
    // without that prefix stays whole.
    if (outWhy.rfind(inPath.string() + ": ", 0) == 0) outWhy.erase(0, inPath.string().size() + 2);
    return false;
  }
  outText = std::move(*bytes);
  return true;
}

}  // namespace

// Returns early only when the root or levels/ is no folder, or when there are too many level
// files. After other problems it carries on, so one run reports on levels, environments and themes
// together. A failed Load can leave some lists partly filled.
bool LevelLibrary::Load(const std::string& inDir, const PrefabRegistry& inKinds) {
  *this = LevelLibrary();
  const LevelValidator validator(inKinds);
  const fs::path root(inDir);
  auto problem = [this](std::string inFile, std::string inExpected, std::string inFound = {}) {
    problems_.push_back(LevelProblem{std::move(inFile), "", std::move(inExpected), std::move(inFound)});
  };
  if (!IsDir(root)) {
    problem(inDir, "a levels folder holding levels/, environments/ and themes/", "no such folder");
    return false;
  }
  const fs::path levelsDir = root / "levels";
  if (!IsDir(levelsDir)) {
    problem("levels/", "a folder of level files (levels/*.json)", "no such folder in " + inDir);
    return false;
  }

  // Which files are the levels, in which order.
  std::vector<std::string> ordinary = JsonFiles(levelsDir);
  std::vector<std::string> pro;
  // Names stay relative to levels/, so an extra level is "pro/x.json" here, the same form the
  // manifest entries are compared in.
  for (const std::string& n : JsonFiles(levelsDir / "pro")) pro.push_back("pro/" + n);
  std::optional<bool> randomTheme;
  std::vector<std::string> missing;  // listed by the manifest and not there: reported once, by it
  std::error_code noManifest;
  // symlink_status looks at the link itself, so a manifest that is a broken link still enters this
  // branch and is reported as unreadable, instead of the folder order being used silently.
  if (fs::exists(fs::symlink_status(levelsDir / "manifest.json", noManifest))) {  // a FIFO there is refused, not skipped
    const std::string file = "levels/manifest.json";
    std::string text, why;
    LevelValidator::Manifest manifest;
    if (!ReadFile(levelsDir / "manifest.json", text, why)) {
      problem(file, "a readable file", why);
    } else if (validator.ParseManifest(file, text, manifest, problems_)) {
      // Every listed file exists, and no level file lies there unlisted.
      auto check = [&](const std::vector<std::string>& inListed, const char* inKey) {
        for (size_t i = 0; i < inListed.size(); ++i) {
          if (!Exists(levelsDir / inListed[i])) {
            missing.push_back(inListed[i]);
            // The pointer counts from 0: if the second entry of "levels" is absent, the problem
            // points to "/levels/1".
            problems_.push_back(LevelProblem{file, std::string("/") + inKey + "/" + std::to_string(i),
                                             "an existing level file in levels/", "\"" + inListed[i] + "\""});
          }
        }
      };
      check(manifest.levels, "levels");
      check(manifest.pro, "pro");
      for (const auto* found : {&ordinary, &pro}) {
        for (const std::string& n : *found) {
          // Either list will do: a file lying in pro/ may be listed under "levels" and then plays
          // as an ordinary level.
          const bool listed = std::find(manifest.levels.begin(), manifest.levels.end(), n) != manifest.levels.end() ||
                              std::find(manifest.pro.begin(), manifest.pro.end(), n) != manifest.pro.end();
          if (!listed) problem("levels/" + n, "to be listed in levels/manifest.json (or removed)", "an unlisted level");
        }
      }
      // From here the manifest alone sets membership and order. If it could not be read or parsed,
      // the lists from the folder scan stay, so the level files still get checked.
      ordinary = manifest.levels;
      pro = manifest.pro;
      randomTheme = manifest.randomThemeSelect;
    }
  }
  if (ordinary.empty() && pro.empty()) {
    problem("levels/", "at least one level file (levels/*.json or levels/pro/*.json)", "none");
  }
  if (ordinary.size() + pro.size() > LevelLimits::kMaxLevelFiles) {
    problem("levels/", "at most " + std::to_string(LevelLimits::kMaxLevelFiles) + " level files",
            std::to_string(ordinary.size() + pro.size()));
    // Stopping here keeps an oversized folder from having its level files opened at all.
    return false;
  }

  auto readLevels = [&](const std::vector<std::string>& inNames, std::vector<std::shared_ptr<const LevelData>>& outList) {
    for (const std::string& n : inNames) {
      const std::string file = "levels/" + n;
      std::string text, why;
      if (!ReadFile(levelsDir / n, text, why)) {
        if (std::find(missing.begin(), missing.end(), n) == missing.end()) problem(file, "a readable file", why);
        continue;
      }
      // Each file fills its own object, which is shared as const only once it has parsed; a
      // rejected level never enters the list.
      auto level = std::make_shared<LevelData>();
      if (validator.ParseLevel(file, text, *level, problems_)) outList.push_back(std::move(level));
    }
  };
  readLevels(ordinary, levels_);
  readLevels(pro, pro_);

  for (const std::string& n : JsonFiles(root / "environments")) {
    const std::string file = "environments/" + n;
    std::string text, why;
    if (!ReadFile(root / "environments" / n, text, why)) {
      problem(file, "a readable file", why);
      continue;
    }
    auto env = std::make_shared<EnvironmentData>();
    if (validator.ParseEnvironment(file, text, *env, problems_)) environments_.push_back(std::move(env));
  }

  for (const std::string& n : JsonFiles(root / "themes")) {
    const std::string file = "themes/" + n;
    std::string text, why;
    if (!ReadFile(root / "themes" / n, text, why)) {
      problem(file, "a readable file", why);
      continue;
    }
    ThemeData theme;
    if (validator.ParseTheme(file, text, theme, problems_)) themes_.push_back(std::move(theme));
  }
  // The manifest's choice wins; without one, the draw is on exactly when some theme parsed.
  randomThemeSelect_ = randomTheme.value_or(!themes_.empty());
  // Reached only if the manifest turned the draw on. The error count is checked so that a theme
  // file already reported as bad doesn't also cause a "none" message.
  if (randomThemeSelect_ && themes_.empty() && errorCount() == 0) {
    // A theme draw on an empty list would fail the first load.
    problem("themes/", "at least one theme file (themes/*.json) while randomThemeSelect is on", "none");
  }
  return errorCount() == 0;
}

size_t LevelLibrary::errorCount() const {
  return static_cast<size_t>(
      std::count_if(problems_.begin(), problems_.end(), [](const LevelProblem& p) { return !p.warning; }));
}

std::string LevelLibrary::Report() const {
  std::string s;
  for (const LevelProblem& p : problems_) {
    s += p.ToString();
    s += '\n';
  }
  return s;
}

Material* LevelLibrary::EnvironmentMaterial() {
  Material* m = MaterialLibrary::Get().GetOrCreate("environment", Color(1, 1, 1, 1));
  // Sets transparent black only as a starting value; a height fog colour already on the shared
  // material survives another call.
  if (!m->HasColor("_HeightFogColor")) m->SetColor("_HeightFogColor", Color(0, 0, 0, 0));
  return m;
}

Material* LevelLibrary::SkyMaterial(const ThemeData& inTheme) {
  Material* m = MaterialLibrary::Get().GetOrCreate("sky_" + inTheme.id, inTheme.skyTop, Material::Shading::Unlit);
  // Written again after the lookup, so a material that already exists under this name also takes
  // the given theme's colours.
  m->color = inTheme.skyTop;
  m->SetColor("_SkyTop", inTheme.skyTop);
  m->SetColor("_SkyBottom", inTheme.skyBottom);
  return m;
}

// Old entries are cleared first, so applying again replaces the content instead of adding to it.
// The recipes share ownership of the level data, which lets them outlive this library.
void LevelLibrary::Apply(LevelManager& ioLevels, ThemeManager& ioThemes, const PrefabRegistry& inKinds) const {
  Material* envMaterial = EnvironmentMaterial();
  ioLevels.levelList.clear();
  ioLevels.levelProList.clear();
  ioLevels.enviromentObjects.clear();
  for (const auto& l : levels_) ioLevels.levelList.push_back(LevelTemplate{l->id, LevelBuilder::LevelRecipe(l, inKinds)});
  for (const auto& l : pro_) ioLevels.levelProList.push_back(LevelTemplate{l->id, LevelBuilder::LevelRecipe(l, inKinds)});
  for (const auto& e : environments_) {
    ioLevels.enviromentObjects.push_back(LevelTemplate{e->id, LevelBuilder::EnvironmentRecipe(e, inKinds, envMaterial)});
  }
  ioLevels.enviromentObjectMaterial = envMaterial;

  ioThemes.RandomThemeSelect = randomThemeSelect_;
  ioThemes.fogColor.clear();
  ioThemes.verticalFogColor.clear();
  ioThemes.ThemeList.clear();
  for (const ThemeData& t : themes_) {
    // The three theme lists are parallel: index i in each belongs to the same theme, so they must
    // be filled together and in the same order.
    ioThemes.ThemeList.push_back(ThemeSelectMenu{SkyMaterial(t)});
    ioThemes.fogColor.push_back(t.fog);
    ioThemes.verticalFogColor.push_back(t.heightFog);
  }
}

bool CheckLevels(const std::string& levelsDir, std::ostream& out, const PrefabRegistry& inKinds, bool inStrict) {
  LevelLibrary library;
  const bool loaded = library.Load(levelsDir, inKinds);
  // Each problem is either an error or a warning, so 5 problems with 2 errors leave 3 warnings.
  const size_t errors = library.errorCount(), warnings = library.problems().size() - errors;
  out << library.Report();
  auto count = [](size_t n, const char* inWhat) { return std::to_string(n) + " " + inWhat + (n == 1 ? "" : "s"); };
  if (loaded) {
    out << levelsDir << ": " << library.levels().size() << " levels, " << library.proLevels().size()
        << " extra levels, " << library.environments().size() << " environments, " << library.themes().size()
        << " themes: " << (warnings == 0 ? "no problems" : "no errors, " + count(warnings, "warning")) << "\n";
    // Warnings alone fail the check only in strict mode.
    return warnings == 0 || !inStrict;
  }
  out << levelsDir << ": " << count(errors, "problem");
  if (warnings > 0) out << ", " << count(warnings, "warning");
  out << "\n";
  return false;
}

bool LoadLevelLibrary(const std::string& inDir, LevelManager& ioLevels, ThemeManager& ioThemes, std::string* outReport) {
  const PrefabRegistry& kinds = PrefabRegistry::Get();
  LevelLibrary library;
  // The library is local and the managers are touched only after this test, so a failed load
  // leaves them as they were. outReport may be null and is written only on failure.
  if (!library.Load(inDir, kinds)) {
    if (outReport != nullptr) *outReport = library.Report();
    return false;
  }
  // Advice to the level designer: said once, and the levels play as they are.
  for (const LevelProblem& p : library.problems()) Log::Warning(p.Text());
  library.Apply(ioLevels, ioThemes, kinds);
  return true;
}

}  // namespace rs
