// Fuzz target: the level data reader and loader.
//
// Every input is read as each of the four kinds of file a levels folder holds (a level, an
// environment, a theme, the manifest) with the game's own kind registry. Reading must never
// crash, and a file that is refused must say why (at least one problem, each naming the
// file; a file with only warnings is accepted). Text that passes as a level is then what the validator promises it is: loadable.
// It replaces the level list of a live runner scene, is loaded the way the game loads a
// level (the flow machine through its disabled state back to the load state), started, and
// played for a second and a half of game time. Nothing may crash, trip a sanitizer or
// break the game's invariants (FuzzWorld::CheckInvariants) on the way.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzWorld.h"
#include "level/LevelBuilder.h"
#include "level/LevelManager.h"
#include "level/LevelValidator.h"
#include "level/PrefabRegistry.h"
#include "platform/scene/EntryPoints.h"
#include "platform/storage/PreferenceStore.h"

namespace {

using rs::LevelProblem;

// A refusal without a reason, or a reason that does not name the file, is a fault too.
void RequireReasons(bool inOk, const std::vector<LevelProblem>& inProblems, const char* inWhat) {
  // Warnings (rules of taste) may come with an accepted file; an error may not.
  const bool anyError = std::any_of(inProblems.begin(), inProblems.end(), [](const LevelProblem& p) { return !p.warning; });
  if (inOk && anyError) {
    std::fprintf(stderr, "%s accepted with errors\n", inWhat);
    std::abort();
  }
  if (!inOk && !anyError) {
    std::fprintf(stderr, "%s refused without an error\n", inWhat);
    std::abort();
  }
  for (const LevelProblem& p : inProblems) {
    if (p.file.empty() || p.expected.empty()) {
      std::fprintf(stderr, "%s: a problem without file or expectation: %s\n", inWhat, p.ToString().c_str());
      std::abort();
    }
  }
}

void PlayLevel(std::shared_ptr<const rs::LevelData> inLevel) {
  rs::fuzz::FuzzWorld& world = rs::fuzz::FuzzWorld::Get();
  rs::LevelManager* levels = rs::LevelManager::Instance();
  if (levels == nullptr) std::abort();
  levels->levelList.clear();
  levels->levelProList.clear();
  levels->levelList.push_back(rs::LevelTemplate{inLevel->id, rs::LevelBuilder::LevelRecipe(inLevel, rs::PrefabRegistry::Get())});
  levels->LevelRestart = false;
  rs::PreferenceStore::Get().SetInt("level", 0);

  const std::vector<std::string> disabled{"4"};
  rs::EntryPoints::Get().Call("StateMachineGame.ChangeState", disabled);
  world.Frames(3);
  world.CheckInvariants("the load");
  rs::EntryPoints::Get().Call("EventManager.TapToPlay");
  world.Frames(90);
  world.CheckInvariants("play");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  rs::fuzz::FuzzWorld::Get();  // build the scene (and the kind registry) before the first input
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* inData, size_t inSize) {
  const std::string_view text(reinterpret_cast<const char*>(inData), inSize);
  const rs::LevelValidator validator(rs::PrefabRegistry::Get());

  {
    std::vector<LevelProblem> problems;
    rs::EnvironmentData environment;
    RequireReasons(validator.ParseEnvironment("environments/fuzz.json", text, environment, problems), problems,
                   "environment");
  }
  {
    std::vector<LevelProblem> problems;
    rs::ThemeData theme;
    RequireReasons(validator.ParseTheme("themes/fuzz.json", text, theme, problems), problems, "theme");
  }
  {
    std::vector<LevelProblem> problems;
    rs::LevelValidator::Manifest manifest;
    RequireReasons(validator.ParseManifest("levels/manifest.json", text, manifest, problems), problems, "manifest");
  }
  std::vector<LevelProblem> problems;
  auto level = std::make_shared<rs::LevelData>();
  const bool ok = validator.ParseLevel("levels/fuzz.json", text, *level, problems);
  RequireReasons(ok, problems, "level");
  if (ok) PlayLevel(std::move(level));
  return 0;
}
