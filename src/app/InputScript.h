// The input script of the command line (--script FILE): timed inputs and entry-point calls,
// one per line.
//
//   at FRAME call TARGET ARGS...          an entry point ("at 5 call UIManager.GameStart")
//   at FRAME tap X Y                      pointer down at FRAME, up at FRAME + 1
//   at FRAME drag X0 Y0 X1 Y1 FRAMES      down at (X0, Y0), moving to (X1, Y1) over FRAMES
//                                         frames, up in the frame after it arrives
//   # comment (anywhere on a line)
//
// Points are screen pixels with the origin at the top-left corner, y down, as a window
// reports them: finite numbers from -kMaxPixel to kMaxPixel (a point off the screen is
// allowed). Frames are whole numbers from 0 to the largest int. A script is a regular text
// file of at most kMaxBytes, without a byte order mark.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Math.h"

namespace rs {

struct ScriptLine {
  enum class Kind { Call, Tap, Drag };
  int frame = 0;
  Kind kind = Kind::Call;
  int sourceLine = 0;
  std::string target;              // Call
  std::vector<std::string> args;   // Call
  Vec2 from{0.0f}, to{0.0f};       // Tap (from), Drag
  int frames = 0;                  // Drag
};

class InputScript {
 public:
  static constexpr double kMaxPixel = 100000.0;
  static constexpr size_t kMaxBytes = size_t{4} << 20;

  // Parses the whole text; on error returns false with "line N: expected ..., found ..."
  // ("FILE:N: expected ..." when inFile is given).
  static bool Parse(std::string_view inText, InputScript& outScript, std::string* outError,
                    const std::string& inFile = {});
  // Reads and parses the file; a file that cannot be read gives "FILE: why".
  static bool Load(const std::string& inPath, InputScript& outScript, std::string* outError);

  const std::vector<ScriptLine>& lines() const { return lines_; }
  // Feeds this frame's inputs to the pointer and calls this frame's entry points, in file
  // order. Script points count from the top-left corner (see Screen::FromTopLeft).
  void RunFrame(int inFrame);
  // The frame after which the script feeds nothing more (at most the largest int).
  int lastFrame() const;

 private:
  std::vector<ScriptLine> lines_;
  size_t next_ = 0;  // lines are sorted by frame (stable)
  struct ActiveDrag {
    const ScriptLine* line;
  };
  std::vector<ActiveDrag> drags_;
};

}  // namespace rs
