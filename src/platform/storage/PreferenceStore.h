// The key-value preference store: 32-bit integers by text key, kept in one JSON file
// (`<config dir>/prefs.json`, an object of integers sorted by key).
//
// Reads and writes work on memory; the engine calls Flush at the end of every frame, which
// writes the file (atomically, see AtomicFile) only when a write changed something. Every
// SetInt also writes a `pref` trace line, changed or not.
//
// Bad files never stop the game and never lose data: a file that cannot be read (missing
// rights, a FIFO or a device, too large), is not JSON or is not an object is renamed aside
// to `prefs.json.corrupt` (`.corrupt.1`, ... when that name is taken), the problem goes to
// the log as a warning naming the file (and the byte of a syntax error), the store starts
// from defaults and the next flush writes a valid file. One bad key does not cost the
// others: a value that is not a 32-bit integer (1.5, 1e30, "abc", 2^63) resets that key
// alone, with a warning naming it. Keys longer than kMaxKeyBytes, and keys the game does
// not use (see KeyRules) beyond the first kMaxUnknownKeys, are dropped with one warning,
// so a file stuffed with keys cannot make every save slow. Writing the file is linear in
// its size.
//
// A failed write is logged as an error once, reported to SaveStatus, and retried with a
// back-off (FrameFlush skips 1, 2, 4, ... up to kMaxRetryWait frames between tries) until
// it succeeds; the file on disk keeps the last good save meanwhile.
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

  // Keys longer than this are dropped when a file is read (bytes).
  static constexpr size_t kMaxKeyBytes = 256;
  // Keys the game does not use that a file may hold; more are dropped when it is read.
  static constexpr size_t kMaxUnknownKeys = 1024;
  // Most frame flushes skipped between two tries of a failing write (about a second).
  static constexpr int kMaxRetryWait = 64;

  // A key whose values must lie in [min, max]: a value read outside is clamped with a
  // warning, a value written outside is clamped.
  struct KeyRange {
    std::string key;
    int min = 0;
    int max = 0;
  };
  // What the store knows of the game's keys: those starting with one of knownPrefixes are
  // always kept; the others count against kMaxUnknownKeys.
  struct KeyRules {
    std::vector<std::string> knownPrefixes;
    std::vector<KeyRange> ranges;
  };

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
  // Keys left out (a bad value, too long, too many) are named in `outWarnings` (when not
  // null); every key counts as unknown here.
  static bool Parse(std::string_view inText, std::map<std::string, int, std::less<>>& outValues,
                    std::string* outProblem, std::vector<std::string>* outWarnings = nullptr);

  // Sets the rules for the game's keys; the values held now are clamped to their ranges
  // (with a warning each), and later loads and writes follow the rules. Call before Load
  // so that the count limit spares the game's keys.
  void SetRules(KeyRules inRules);

  // Replaces the content with that of the file at `inPath` (unsaved values are dropped) and
  // saves there from now on. A missing file is a first run: the store starts empty, quietly.
  void Load(const std::string& inPath);
  // Writes the file when something changed since the last successful write. True when the
  // file is up to date (or the store has no file); false when the write failed (the store
  // stays dirty and the next flush tries again).
  bool Flush();
  // The engine's flush at the end of a frame: as Flush, but while a failing write backs
  // off it waits instead of trying (false while it waits).
  bool FrameFlush();

  bool dirty() const { return dirty_; }
  const std::string& path() const { return path_; }

 private:
  void KeepAside(const std::string& inProblem);
  std::string Serialize() const;
  int Clamped(std::string_view inKey, int inValue) const;
  void ApplyRanges();

  std::map<std::string, int, std::less<>> values_;
  std::string path_;        // empty: memory only
  bool dirty_ = false;      // changed since the last successful write
  bool writeFailed_ = false;  // the last flush failed (its error is logged once)
  int retryWait_ = 1;         // frame flushes to skip after the next failure
  int waitFlushes_ = 0;       // frame flushes still to skip before the next try
  KeyRules rules_;
};

}  // namespace rs
