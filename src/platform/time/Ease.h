// Easing curves of the tween facility: each maps the linear progress of a tween, 0..1, to
// the eased progress that the tweened value follows.
//
// Every curve starts at exactly 0 and ends at exactly 1, so a finished tween lands on its
// end value without rounding. The back curves overshoot (the value runs past the end or
// pulls back before the start by about 10 %, overshoot constant 1.70158); the others stay
// within 0..1.
//
// Names (`EaseName`, `ParseEase`) are the enumerator names ("OutQuad", "InOutBack"), as
// scene data writes them.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace rs {

enum class Ease : uint8_t {
  Linear,
  OutQuad,  // the facility's default: fast start, soft landing
  InQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InBack,   // pulls back below 0 before it goes
  OutBack,  // overshoots above 1 and settles
  InOutBack,
  InSine,
  OutSine,
  InOutSine,
};

// Number of easing kinds, for tables and loops over all of them.
inline constexpr int kEaseCount = static_cast<int>(Ease::InOutSine) + 1;

// Eased progress at linear progress inT. inT is clamped to [0, 1]; the result is exactly 0
// at 0 and exactly 1 at 1.
float Evaluate(Ease inEase, float inT);

// "OutQuad" for Ease::OutQuad; "?" for a value outside the enumeration.
const char* EaseName(Ease inEase);
// The kind named inName (exact enumerator name), or nothing.
std::optional<Ease> ParseEase(std::string_view inName);

}  // namespace rs
