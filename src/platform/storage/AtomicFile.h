// Whole-file reads (saved data, and the files the game loads whole: levels, the market's
// catalogue, the font) and crash-safe whole-file writes for saved data (preferences, the
// save record). A read is one system call per 16 KB, which matters in the browser, where
// reading a stream a character at a time cost 80 ms for the level files.
//
// Write puts the bytes into a temporary of a unique name (`<path>.tmp-XXXXXX`) beside the target, flushes them to the disk
// (fsync), renames the temporary over the target and then flushes the directory, so that
// after a crash or power loss the target holds either the old or the new content, never a
// torn mix. The temporary is removed when any step fails. One writer per path at a time
// (the game writes from its main thread only).
//
// Both calls block until the disk has answered: use them for small files and rare writes,
// not every frame.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace rs {

class AtomicFile {
 public:
  // Files larger than this are refused by Read (bytes); saved data is a few kilobytes.
  static constexpr size_t kMaxReadBytes = size_t{64} << 20;

  // Replaces the content of `inPath` with `inBytes`, creating the file when it is missing.
  // The directory must exist. False on failure, with a reason naming the path in `outError`
  // (when not null); the old content is then untouched.
  // The system's error number of the failed step goes to `outErrno` (when not null; 0 on
  // success).
  static bool Write(const std::string& inPath, std::string_view inBytes, std::string* outError,
                    int* outErrno = nullptr);

  // The whole content of `inPath`, or nullopt with a reason in `outError` (when not null)
  // if it is missing, not a regular file, unreadable or larger than kMaxReadBytes (see
  // TextFileReader: a FIFO or a device is refused without being opened).
  static std::optional<std::string> Read(const std::string& inPath, std::string* outError);

  // Removes the temporaries `<path>.tmp-XXXXXX` that writes killed half-way left beside
  // `inPath`; the number removed. Only while no other program can be writing that path
  // (the data folder lock held).
  static int RemoveStaleTemporaries(const std::string& inPath);

  // Makes every following Write fail at its first step with the error number `inErrno`
  // (0: writes work again), as a full disk or a read-only folder would: the way tests see
  // what the game does when its saves cannot be written.
  static void InjectWriteFault(int inErrno);

  // Called after every successful Write (null: nothing). A platform whose files live in
  // memory until copied out (the browser's IndexedDB) sets it to schedule that copy.
  using SavedHook = void (*)();
  static void SetOnSaved(SavedHook inHook);

  // True when something (a file, a directory, ...) exists at `inPath`.
  static bool Exists(const std::string& inPath);
};

}  // namespace rs
