// Fuzz target: the parser of the command line's input script (--script FILE).
//
// Any text either parses or is refused with "line N: ..." naming a line of the text. A
// script that parses is then run the way the executable runs it, frame by frame up to its
// last frame (at most a few thousand frames): taps and drags feed the pointer, calls reach
// entry points. The entry points it names are registered as stand-ins that read their
// arguments as numbers and points, the way the game's operations do, so the argument
// parsing sees every word the fuzzer makes.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "app/InputScript.h"
#include "platform/scene/EntryPoints.h"
#include "platform/base/Screen.h"
#include "platform/engine/EngineContext.h"
#include "platform/input/Input.h"
#include "platform/base/Math.h"

namespace {

constexpr int kMaxFrames = 3000;
constexpr int kScreenHeight = 1280;  // pixels

int LinesIn(std::string_view inText) { return static_cast<int>(std::count(inText.begin(), inText.end(), '\n')) + 1; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* inData, size_t inSize) {
  const std::string_view text(reinterpret_cast<const char*>(inData), inSize);
  rs::InputScript script;
  std::string error;
  if (!rs::InputScript::Parse(text, script, &error)) {
    int line = 0;
    if (std::sscanf(error.c_str(), "line %d: ", &line) != 1 || line < 1 || line > LinesIn(text)) {
      std::fprintf(stderr, "refusal without a line of the text: '%s'\n", error.c_str());
      std::abort();
    }
    return 0;
  }

  // Every point that parsed is a finite screen coordinate within the stated range.
  for (const rs::ScriptLine& l : script.lines()) {
    for (float v : {l.from.x, l.from.y, l.to.x, l.to.y}) {
      if (!(std::fabs(v) <= rs::InputScript::kMaxPixel)) {
        std::fprintf(stderr, "line %d: a point of %g parsed\n", l.sourceLine, static_cast<double>(v));
        std::abort();
      }
    }
  }

  // A fresh engine context per input: its own entry points, pointer and a 720x1280 screen.
  rs::EngineContext context;
  rs::Screen::Get().SetSize(720, kScreenHeight);
  rs::EntryPoints& entries = rs::EntryPoints::Get();
  std::set<std::string> names;
  for (const rs::ScriptLine& l : script.lines()) {
    if (l.kind == rs::ScriptLine::Kind::Call) names.insert(l.target);
  }
  int calls = 0;
  for (const std::string& name : names) {
    entries.Register(name, [&calls](const rs::EntryArgs& inArgs) {
      ++calls;
      const rs::Vec3 p = inArgs.Point(1);
      volatile unsigned sink = static_cast<unsigned>(inArgs.Int(0)) + (std::isfinite(p.x) ? 1u : 0u) +
                               static_cast<unsigned>(inArgs.Word(4).size());
      (void)sink;
    });
  }

  const int last = std::min(script.lastFrame(), kMaxFrames);
  for (int frame = 0; frame <= last; ++frame) {
    rs::Input::BeginFrame();
    script.RunFrame(frame);
    (void)rs::Input::GetAxis("Mouse X");
    (void)rs::Input::GetAxis("Mouse Y");
  }
  // Every call line at or before the last frame run was made, once.
  int expected = 0;
  for (const rs::ScriptLine& l : script.lines()) {
    if (l.kind == rs::ScriptLine::Kind::Call && l.frame <= last) ++expected;
  }
  if (calls != expected) {
    std::fprintf(stderr, "%d entry points called, %d call lines due\n", calls, expected);
    std::abort();
  }
  entries.Clear();
  return 0;
}
