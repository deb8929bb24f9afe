// One problem found in the level data: the file, the JSON pointer of the field (RFC 6901,
// "" for the whole document) and what was expected there, with what was found.
//
// An error is something the game cannot build, load or finish: the file is refused. A
// warning is advice to the level designer (a rule of taste): the level still loads and
// plays as the game's rules say.
#pragma once

#include <cstdio>
#include <string>

namespace rs {

struct LevelProblem {
  std::string file;      // relative to the levels folder, e.g. "levels/03_gates.json"
  std::string pointer;   // e.g. "/objects/4/distance"
  std::string expected;  // e.g. "a number of 0 or more"
  std::string found;     // e.g. "\"ten\"", "nothing"; may be empty
  bool warning = false;

  // A number as problems write it ("2.5", "100").
  static std::string Number(double inValue) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", inValue);
    return buf;
  }

  // "levels/03_gates.json: /objects/4/distance: expected a number of 0 or more, found "ten"";
  // a warning starts with "warning: ".
  std::string ToString() const { return (warning ? "warning: " : "") + Text(); }
  // The same without the "warning: " mark (for a log line that has its own).
  std::string Text() const {
    std::string s = file + ": " + (pointer.empty() ? std::string("(document)") : pointer) + ": expected " + expected;
    if (!found.empty()) s += ", found " + found;
    return s;
  }
};

}  // namespace rs
