/*
 * Turns script text into a list of actions sorted by frame and replays them through the engine's
 * pointer input and entry points. Parse cuts comments, splits lines into words and stops at the
 * first bad line; Load puts a file read in front of it. RunFrame walks the list with an index that
 * only moves forward and holds taps and drags in a second list until their release. It needs
 * rising frame numbers, so a parsed script plays once.
 */
#include "app/InputScript.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

#include "platform/scene/EntryPoints.h"
#include "platform/input/Input.h"
#include "platform/storage/AtomicFile.h"

namespace rs {

namespace {

// A carriage return counts as a blank, so a file with CRLF line ends parses like one with LF.
std::vector<std::string> Words(std::string_view inLine) {
  std::vector<std::string> w;
  size_t i = 0;
  while (i < inLine.size()) {
    while (i < inLine.size() && (inLine[i] == ' ' || inLine[i] == '\t' || inLine[i] == '\r')) ++i;
    size_t j = i;
    while (j < inLine.size() && inLine[j] != ' ' && inLine[j] != '\t' && inLine[j] != '\r') ++j;
    // Blanks at the end of a line leave j == i, and no empty word is added.
    if (j > i) w.emplace_back(inLine.substr(i, j - i));
    i = j;
  }
  return w;
}

// Succeeds only if the whole string is a number in range: "12x", "+5" and an empty string fail.
bool ToInt(const std::string& s, int& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

bool ToFloat(const std::string& s, float& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  out = std::strtof(s.c_str(), &end);
  return end && *end == '\0' && out == out;  // rejects NaN too
}

}  // namespace

// On an error outScript keeps the lines read before the bad one, not yet sorted.
bool InputScript::Parse(std::string_view inText, InputScript& outScript, std::string* outError) {
  outScript = InputScript();
  int lineNo = 0;
  size_t pos = 0;
  auto fail = [&](const std::string& what) {
    if (outError) *outError = "line " + std::to_string(lineNo) + ": " + what;
    return false;
  };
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
    if (w.size() < 3 || w[0] != "at") return fail("expected 'at FRAME call|tap|drag ...'");
    if (!ToInt(w[1], line.frame) || line.frame < 0) return fail("expected a frame number (0 or more) after 'at'");
    if (w[2] == "call") {
      if (w.size() < 4) return fail("expected an entry point name after 'call'");
      line.kind = ScriptLine::Kind::Call;
      line.target = w[3];
      line.args.assign(w.begin() + 4, w.end());
    } else if (w[2] == "tap") {
      line.kind = ScriptLine::Kind::Tap;
      if (w.size() != 5 || !ToFloat(w[3], line.from.x) || !ToFloat(w[4], line.from.y)) {
        return fail("expected 'tap X Y' with two numbers");
      }
    } else if (w[2] == "drag") {
      line.kind = ScriptLine::Kind::Drag;
      if (w.size() != 8 || !ToFloat(w[3], line.from.x) || !ToFloat(w[4], line.from.y) || !ToFloat(w[5], line.to.x) ||
          !ToFloat(w[6], line.to.y) || !ToInt(w[7], line.frames) || line.frames < 1) {
        return fail("expected 'drag X0 Y0 X1 Y1 FRAMES' with four numbers and a frame count of 1 or more");
      }
    } else {
      return fail("unknown action '" + w[2] + "' (expected call, tap or drag)");
    }
    outScript.lines_.push_back(std::move(line));
    if (end == inText.size()) break;
  }
  // RunFrame stops at the first line of a later frame, so it relies on this order.
  std::stable_sort(outScript.lines_.begin(), outScript.lines_.end(),
                   [](const ScriptLine& a, const ScriptLine& b) { return a.frame < b.frame; });
  return true;
}

bool InputScript::Load(const std::string& inPath, InputScript& outScript, std::string* outError) {
  const std::optional<std::string> text = AtomicFile::Read(inPath, nullptr);
  if (!text) {
    if (outError) *outError = "cannot read script file '" + inPath + "'";
    return false;
  }
  std::string err;
  if (!Parse(*text, outScript, &err)) {
    if (outError) *outError = inPath + ": " + err;
    return false;
  }
  return true;
}

int InputScript::lastFrame() const {
  // In 64 bits: a line near the largest frame number must not wrap around to a negative end.
  int64_t last = 0;
  for (const ScriptLine& l : lines_) {
    // A drag at frame 10 over 5 frames moves in frames 11 to 15 and lifts in 16, hence the plus
    // one; a tap at 10 lifts in 11.
    const int64_t length = l.kind == ScriptLine::Kind::Drag ? int64_t{l.frames} + 1 : (l.kind == ScriptLine::Kind::Tap ? 1 : 0);
    last = std::max(last, int64_t{l.frame} + length);
  }
  return static_cast<int>(std::min<int64_t>(last, std::numeric_limits<int>::max()));
}

// Gestures under way are advanced before new lines start. The other way round, a tap would go down
// and up in the same frame.
void InputScript::RunFrame(int inFrame) {
  const Screen& screen = Screen::Get();
  auto toEngine = [&screen](Vec2 p) { return screen.FromTopLeft(p.x, p.y); };
  // Drags and taps already under way.
  for (size_t i = 0; i < drags_.size();) {
    const ScriptLine& l = *drags_[i].line;
    const int step = inFrame - l.frame;
    if (l.kind == ScriptLine::Kind::Tap) {
      Input::FeedPointerUp(toEngine(l.from));
      // The next gesture slides into slot i, so i stays as it is.
      drags_.erase(drags_.begin() + static_cast<long>(i));
      continue;
    }
    if (step <= l.frames) {
      // Parse guarantees at least 1 frame, so this never divides by zero. Over 4 frames, step 1
      // gives 0.25 and step 4 gives 1, the exact end point.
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
    // next_ has already moved past this line, so it is dropped for good.
    if (l.frame < inFrame) continue;  // a frame that already went by
    switch (l.kind) {
      case ScriptLine::Kind::Call:
        EntryPoints::Get().Call(l.target, l.args);
        break;
      case ScriptLine::Kind::Tap:
      case ScriptLine::Kind::Drag:
        Input::FeedPointerDown(toEngine(l.from));
        // Keeps a pointer into lines_, which must not change while the gesture is held.
        drags_.push_back({&l});
        break;
    }
  }
}

}  // namespace rs
