// The key-value preference store: 32-bit integers by text key, kept in one JSON file
// (`<config dir>/prefs.json`, an object of integers sorted by key).
//
// Reads and writes work on memory; the engine calls Flush at the end of every frame, which
// writes the file (atomically, see AtomicFile) only when a write changed something. Every
// SetInt also writes a `pref` trace line, changed or not.
//
// Bad files never stop the game and never lose data: a file that cannot be read, is not
// JSON, is not an object or holds anything but 32-bit integers is renamed aside to
// `prefs.json.corrupt` (`.corrupt.1`, ... when that name is taken), the problem goes to the
// log as a warning naming the file (and the byte of a syntax error), the store starts from
// defaults and the next flush writes a valid file. A failed write is logged as an error
// once and retried at every following flush until it succeeds.
//
// GetInt/SetInt of a key that exists allocate nothing (the UI reads preferences often).
// Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace rs {

class PreferenceStore {
 public:
  static_assert(sizeof(int) == 4, "preferences are 32-bit integers");

  // An empty store without a file (nothing is saved until Load names one). A store is the
  // game's (the one Get() returns) when its owner, the Engine, provides it to the engine
  // context.
  PreferenceStore();
  // A store loaded from `inPath` (see Load).
  explicit PreferenceStore(const std::string& inPath);
  // Flushes unsaved changes.
  ~PreferenceStore();
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  // The engine context's store; a set-up error when there is none.
  static PreferenceStore& Get();
  // `<config dir>/prefs.json`.
  static std::string DefaultPath();

  // The value of `inKey`, or `inDefault` when the key was never written.
  int GetInt(std::string_view inKey, int inDefault = 0) const;
  void SetInt(std::string_view inKey, int inValue);
  bool HasKey(std::string_view inKey) const;
  // Every key that starts with `inPrefix`, in sorted order (allocates: not for every frame).
  std::vector<std::string> KeysWithPrefix(std::string_view inPrefix) const;
  // Removes every key (the file becomes an empty object at the next flush).
  void DeleteAll();

  // Reads the text of a preferences file the way Load does, without touching any file or
  // store: true with every key and value in `outValues`; false with the first problem in
  // `outProblem` (when not null), `outValues` then untouched. Tools and fuzzing use it.
  static bool Parse(std::string_view inText, std::map<std::string, int, std::less<>>& outValues,
                    std::string* outProblem);

  // Replaces the content with that of the file at `inPath` (unsaved values are dropped) and
  // saves there from now on. A missing file is a first run: the store starts empty, quietly.
  void Load(const std::string& inPath);
  // Writes the file when something changed since the last successful write. True when the
  // file is up to date (or the store has no file); false when the write failed (the store
  // stays dirty and the next flush tries again).
  bool Flush();

  bool dirty() const { return dirty_; }
  const std::string& path() const { return path_; }

 private:
  void KeepAside(const std::string& inProblem);
  std::string Serialize() const;

  std::map<std::string, int, std::less<>> values_;
  std::string path_;        // empty: memory only
  bool dirty_ = false;      // changed since the last successful write
  bool writeFailed_ = false;  // the last flush failed (its error is logged once)
};

}  // namespace rs
