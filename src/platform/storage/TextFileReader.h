// Reads a whole text file that the game was given to read (a level, a script, a save),
// refusing what is not a plain file of a sane size with a reason a person can act on:
//
//   std::string why;
//   std::optional<std::string> text = TextFileReader::Read(path, 1 << 20, &why);
//   if (!text) Log::Error(why);  // "levels/a.json: not a regular file (a FIFO)"
//
// The path's type is checked before it is opened, so a FIFO or a device never blocks the
// open or the read, and the read stops at the limit whatever the file claims its size is
// (a file that grows while it is read is refused too). Reasons name the path first.
//
// Blocks until the disk has answered: for start-up reads and rare loads, not every frame.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace rs {

class TextFileReader {
 public:
  // The content of the regular file at inPath (symbolic links followed), at most
  // inMaxBytes long; nullopt with the reason in outError (when not null) if it is missing,
  // not a regular file, unreadable or longer than the limit.
  static std::optional<std::string> Read(const std::string& inPath, size_t inMaxBytes, std::string* outError);

  // What kind of file a stat mode is, for messages: "a directory", "a FIFO", ...
  static const char* TypeName(unsigned inMode);
};

}  // namespace rs
