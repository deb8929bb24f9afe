// Where the game keeps its files. Following the XDG base directories:
//   config (preferences):          $XDG_CONFIG_HOME/runstack, default ~/.config/runstack
//   data (save record, analytics): $XDG_DATA_HOME/runstack,   default ~/.local/share/runstack
// A relative or empty XDG variable is ignored, as the XDG rules ask. An override (the
// command line's --data-dir DIR; tests always set one) puts both directly in DIR.
//
// The directories are not created by asking for them: writers call EnsureDir first.
// Main thread only; the override lives until cleared or replaced.
#pragma once

#include <string>

namespace rs {

class Paths {
 public:
  // Both directories become `inDir` (used as given; a trailing '/' is dropped, an empty
  // path means the current directory).
  static void SetOverride(const std::string& inDir);
  static void ClearOverride();
  static bool hasOverride();

  // Absolute (or, with a relative override, as given) directory paths, without a trailing '/'.
  static std::string ConfigDir();
  static std::string DataDir();

  // Creates `inDir` and its missing parents (mkdir -p). True when the directory exists
  // afterwards; otherwise false with a reason in `outError` (when not null).
  static bool EnsureDir(const std::string& inDir, std::string* outError = nullptr);

  // True when the two paths name the same file: the same path once made absolute with
  // every symbolic link resolved (also for a file that does not exist yet), or, when both
  // exist, the same file by another name (a hard link).
  static bool SameFile(const std::string& inA, const std::string& inB);
};

}  // namespace rs
