/*
 * Works out the config and data folders anew on each call, from the override if one is set, else
 * from the environment and the home directory. The override is shared by both getters, so a change
 * shows at their next call but not in paths built earlier.
 */
#include "platform/storage/Paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace rs {

namespace {

std::string gOverride;
bool gHasOverride = false;

constexpr const char* kAppFolder = "runstack";

// Stops at one character so that "/" stays the root; "/a//" becomes "/a".
std::string StripTrailingSlash(std::string inDir) {
  while (inDir.size() > 1 && inDir.back() == '/') inDir.pop_back();
  return inDir;
}

std::string HomeDir() {
  if (const char* home = std::getenv("HOME"); home && home[0] != '\0') return home;
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && pw->pw_dir[0] != '\0') return pw->pw_dir;
  return ".";  // no home at all (a bare container): keep the files beside the game
}

// $inVariable/runstack when the variable holds an absolute path, else ~/inFallback/runstack.
std::string XdgDir(const char* inVariable, const char* inFallback) {
  // With the variable at "/srv/d/" the result is "/srv/d/runstack"; unset, empty and relative
  // values fall through to the home directory.
  if (const char* v = std::getenv(inVariable); v && v[0] == '/') {
    return StripTrailingSlash(v) + "/" + kAppFolder;
  }
  return StripTrailingSlash(HomeDir()) + "/" + inFallback + "/" + kAppFolder;
}

}  // namespace

void Paths::SetOverride(const std::string& inDir) {
  // "." rather than an empty string, because callers append "/name" and would otherwise end up in
  // the root directory.
  gOverride = inDir.empty() ? std::string(".") : StripTrailingSlash(inDir);
  gHasOverride = true;
}

void Paths::ClearOverride() {
  gOverride.clear();
  gHasOverride = false;
}

bool Paths::hasOverride() { return gHasOverride; }

std::string Paths::ConfigDir() { return gHasOverride ? gOverride : XdgDir("XDG_CONFIG_HOME", ".config"); }

std::string Paths::DataDir() { return gHasOverride ? gOverride : XdgDir("XDG_DATA_HOME", ".local/share"); }

bool Paths::EnsureDir(const std::string& inDir, std::string* outError) {
  if (inDir.empty()) {
    if (outError) *outError = "no directory given";
    return false;
  }
  std::error_code ec;
  std::filesystem::create_directories(inDir, ec);
  // What exists afterwards decides, not ec, so a folder that was already there or that another
  // program has just made counts as success.
  if (std::filesystem::is_directory(inDir)) return true;
  if (outError) {
    *outError = "cannot create directory " + inDir;
    if (ec) *outError += ": " + ec.message();
    else *outError += ": a file of that name is in the way";
  }
  return false;
}

bool Paths::SameFile(const std::string& inA, const std::string& inB) {
  std::error_code ec;
  const std::filesystem::path a = std::filesystem::weakly_canonical(std::filesystem::absolute(inA, ec), ec);
  if (ec) return false;
  const std::filesystem::path b = std::filesystem::weakly_canonical(std::filesystem::absolute(inB, ec), ec);
  if (ec) return false;
  if (a == b) return true;
  // Reached when the resolved names differ; a comparison that fails, as when neither file exists,
  // counts as different files.
  return std::filesystem::equivalent(a, b, ec) && !ec;
}

}  // namespace rs
