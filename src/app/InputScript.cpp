/*
 * Turns a text script into timed pointer input and entry-point calls. Load reads the file and
 * passes it to Parse, which checks each line, stores it as a ScriptLine and finally sorts the
 * lines by frame. RunFrame then walks the sorted lines with the cursor next_ and keeps begun taps
 * and drags in drags_ until their release. It expects rising frame numbers, one call per frame.
 * The entries in drags_ point into lines_, so lines_ must not change while a tap or drag is under
 * way.
 */
#include "app/InputScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

#include "platform/scene/EntryPoints.h"
#include "platform/input/Input.h"
#include "platform/storage/TextFileReader.h"

namespace rs {

namespace {

// Splits at spaces, tabs and carriage returns; counting the last as a blank lets files with CRLF
// line ends parse like the others. A blank line gives an empty list.
std::vector<std::string> Words(std::string_view inLine) {
  std::vector<std::string> w;
  size_t i = 0;
  while (i < inLine.size()) {
    while (i < inLine.size() && (inLine[i] == ' ' || inLine[i] == '\t' || inLine[i] == '\r')) ++i;
    size_t j = i;
    while (j < inLine.size() && inLine[j] != ' ' && inLine[j] != '\t' && inLine[j] != '\r') ++j;
    if (j > i) w.emplace_back(inLine.substr(i, j - i));
    i = j;
  }
  return w;
}

// The whole word must be a number that fits an int: "12x" stops early and fails the end check,
// "99999999999" sets ec, and "+5" fails because from_chars takes no plus sign.
bool ToInt(const std::string& s, int& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

// A screen coordinate: finite and within the stated range ("inf", "nan" and "1e39" are not).
bool ToPixel(const std::string& s, float& out) {
  // For an empty string strtod would stop at the terminator, and the word would pass as 0.
  if (s.empty()) return false;
  char* end = nullptr;
  const double d = std::strtod(s.c_str(), &end);
  // The comparison is negated so that NaN, which compares false with everything, is refused as
  // well.
  if (end == nullptr || *end != '\0' || !(std::fabs(d) <= InputScript::kMaxPixel)) return false;
  out = static_cast<float>(d);
  return true;
}

// Keeps error lines short: a word of 40 characters is shown whole, one of 41 as its first 37 and
// three dots.
std::string Quoted(const std::string& inWord) {
  return "'" + (inWord.size() > 40 ? inWord.substr(0, 37) + "..." : inWord) + "'";
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

// Stops at the first bad line. On failure outScript holds the lines accepted before it, not yet
// sorted, so a caller should use it only after true.
bool InputScript::Parse(std::string_view inText, InputScript& outScript, std::string* outError,
                        const std::string& inFile) {
  outScript = InputScript();
  int lineNo = 0;
  size_t pos = 0;
  auto fail = [&](const std::string& inExpected, const std::string& inFound) {
    if (outError) {
      *outError = (inFile.empty() ? "line " : inFile + ":") + std::to_string(lineNo) + ": expected " + inExpected +
                  ", found " + inFound;
    }
    return false;
  };
  const std::string pixels = "numbers from " + std::to_string(static_cast<int>(-kMaxPixel)) + " to " +
                             std::to_string(static_cast<int>(kMaxPixel)) + " (screen pixels)";
  if (inText.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    lineNo = 1;
    return fail("plain text", "a UTF-8 byte order mark (EF BB BF) at the start; save the script without it");
  }
  // With <= a text that is empty or ends in a newline gets one last empty line, which the break
  // below ends. Blank and comment lines count too, so lineNo matches an editor's numbering.
  while (pos <= inText.size()) {
    size_t end = inText.find('\n', pos);
    if (end == std::string_view::npos) end = inText.size();
    std::string_view raw = inText.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    if (auto hash = raw.find('#'); hash != std::string_view::npos) raw = raw.substr(0, hash);
    const std::vector<std::string> w = Words(raw);
    if (w.empty()) {
      if (end == inText.size()) break;
      continue;
    }
    ScriptLine line;
    line.sourceLine = lineNo;
    if (w.size() < 3 || w[0] != "at") return fail("'at FRAME call|tap|drag ...'", Quoted(w[0]));
    if (!ToInt(w[1], line.frame) || line.frame < 0) {
      return fail("a frame number from 0 to " + std::to_string(std::numeric_limits<int>::max()) + " after 'at'",
                  Quoted(w[1]));
    }
    if (w[2] == "call") {
      if (w.size() < 4) return fail("an entry point name after 'call'", "nothing");
      line.kind = ScriptLine::Kind::Call;
      line.target = w[3];
      line.args.assign(w.begin() + 4, w.end());
    } else if (w[2] == "tap") {
      line.kind = ScriptLine::Kind::Tap;
      const std::string expected = "'tap X Y' with two " + pixels;
      // The three words "at", FRAME and the action are not values, and w.size() is at least 3
      // here, so the subtraction cannot wrap: "at 5 tap 10" reports 1 value.
      if (w.size() != 5) return fail(expected, std::to_string(w.size() - 3) + " values");
      for (size_t i = 3; i < 5; ++i) {
        if (!ToPixel(w[i], i == 3 ? line.from.x : line.from.y)) return fail(expected, Quoted(w[i]));
      }
    } else if (w[2] == "drag") {
      line.kind = ScriptLine::Kind::Drag;
      const std::string expected = "'drag X0 Y0 X1 Y1 FRAMES' with four " + pixels + " and a frame count from 1 to " +
                                   std::to_string(std::numeric_limits<int>::max());
      if (w.size() != 8) return fail(expected, std::to_string(w.size() - 3) + " values");
      float* coords[] = {&line.from.x, &line.from.y, &line.to.x, &line.to.y};
      for (size_t i = 0; i < 4; ++i) {
        if (!ToPixel(w[3 + i], *coords[i])) return fail(expected, Quoted(w[3 + i]));
      }
      // At least one frame is required because RunFrame divides by this number.
      if (!ToInt(w[7], line.frames) || line.frames < 1) return fail(expected, Quoted(w[7]));
    } else {
      return fail("call, tap or drag", "unknown action " + Quoted(w[2]));
    }
    outScript.lines_.push_back(std::move(line));
    if (end == inText.size()) break;
  }
  // The sort must be stable: lines with the same frame keep their file order, and RunFrame runs
  // them in that order.
  std::stable_sort(outScript.lines_.begin(), outScript.lines_.end(),
                   [](const ScriptLine& a, const ScriptLine& b) { return a.frame < b.frame; });
  return true;
}

bool InputScript::Load(const std::string& inPath, InputScript& outScript, std::string* outError) {
  std::string why;
  const std::optional<std::string> text = TextFileReader::Read(inPath, kMaxBytes, &why);
  if (!text) {
    if (outError) *outError = "cannot read the script file " + why;
    return false;
  }
  return Parse(*text, outScript, outError, inPath);
}

int InputScript::lastFrame() const {
  // In 64 bits: a line near the largest frame number must not wrap around to a negative end.
  int64_t last = 0;
  for (const ScriptLine& l : lines_) {
    // These lengths mirror the releases in RunFrame. A drag at frame 10 over 5 frames arrives at
    // 15 and is released at 16, so it adds 6; a tap adds 1 and a call 0.
    const int64_t length = l.kind == ScriptLine::Kind::Drag ? int64_t{l.frames} + 1 : (l.kind == ScriptLine::Kind::Tap ? 1 : 0);
    last = std::max(last, int64_t{l.frame} + length);
  }
  return static_cast<int>(std::min<int64_t>(last, std::numeric_limits<int>::max()));
}

// Moves and releases come before this frame's new lines. A tap begun now is therefore released at
// the next call, not in this one, and with taps at frames 5 and 6 the first is up before the
// second goes down.
void InputScript::RunFrame(int inFrame) {
  const Screen& screen = Screen::Get();
  auto toEngine = [&screen](Vec2 p) { return screen.FromTopLeft(p.x, p.y); };
  // Drags and taps already under way.
  for (size_t i = 0; i < drags_.size();) {
    const ScriptLine& l = *drags_[i].line;
    const int step = inFrame - l.frame;
    if (l.kind == ScriptLine::Kind::Tap) {
      Input::FeedPointerUp(toEngine(l.from));
      // Erasing shifts the next entry into slot i, so i stays where it is.
      drags_.erase(drags_.begin() + static_cast<long>(i));
      continue;
    }
    if (step <= l.frames) {
      // For a drag from x 0 to x 100 over 4 frames, started at frame 10, step 1 gives 25 at frame
      // 11 and step 4 gives exactly 100 at frame 14; frame 15 takes the release branch.
      const float t = static_cast<float>(step) / static_cast<float>(l.frames);
      Input::FeedPointerMove(toEngine(l.from + (l.to - l.from) * t));
      ++i;
    } else {
      Input::FeedPointerUp(toEngine(l.to));
      drags_.erase(drags_.begin() + static_cast<long>(i));
    }
  }
  while (next_ < lines_.size() && lines_[next_].frame <= inFrame) {
    const ScriptLine& l = lines_[next_++];
    // Lines of a skipped frame are passed over, not caught up; next_ has already moved beyond
    // them.
    if (l.frame < inFrame) continue;  // a frame that already went by
    switch (l.kind) {
      case ScriptLine::Kind::Call:
        EntryPoints::Get().Call(l.target, l.args);
        break;
      case ScriptLine::Kind::Tap:
      case ScriptLine::Kind::Drag:
        Input::FeedPointerDown(toEngine(l.from));
        // Only the pointer to the line is kept. Its frame number serves as the start time, so no
        // separate progress is stored.
        drags_.push_back({&l});
        break;
    }
  }
}

}  // namespace rs
