/*
 * Maps linear progress to eased progress with one closed formula per kind, and converts kinds to
 * and from their names by position in kNames.
 */
#include "platform/time/Ease.h"

#include <cmath>
#include <numbers>

namespace rs {

namespace {

// Overshoot of the back curves: a pull-back (or overshoot) of about 10 % of the distance.
constexpr float kBack = 1.70158f;
// The larger constant, about 2.595, makes up for each half of InOutBack covering only half the
// distance.
constexpr float kBackInOut = kBack * 1.525f;
constexpr float kHalfPi = std::numbers::pi_v<float> * 0.5f;

// Indexed by the enumerator's value: a new kind needs its name at the same position, or EaseName
// and ParseEase go out of step.
constexpr const char* kNames[kEaseCount] = {
    "Linear",  "OutQuad", "InQuad",   "InOutQuad", "InCubic", "OutCubic",  "InOutCubic",
    "InBack",  "OutBack", "InOutBack", "InSine",   "OutSine", "InOutSine",
};

}  // namespace

float Evaluate(Ease inEase, float inT) {
  if (!(inT > 0.0f)) return 0.0f;  // also catches NaN
  if (inT >= 1.0f) return 1.0f;
  const float t = inT;
  switch (inEase) {
    case Ease::Linear:
      return t;
    case Ease::OutQuad:
      return t * (2.0f - t);
    case Ease::InQuad:
      return t * t;
    case Ease::InOutQuad: {
      if (t < 0.5f) return 2.0f * t * t;
      // The second half mirrors the first: t = 0.75 gives u = 0.5 and a result of 0.875, which is
      // 1 minus the 0.125 of t = 0.25.
      const float u = 2.0f - 2.0f * t;
      return 1.0f - u * u * 0.5f;
    }
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic: {
      const float u = 1.0f - t;
      return 1.0f - u * u * u;
    }
    case Ease::InOutCubic: {
      if (t < 0.5f) return 4.0f * t * t * t;
      const float u = 2.0f - 2.0f * t;
      return 1.0f - u * u * u * 0.5f;
    }
    case Ease::InBack:
      // Below t of about 0.63 the bracket is negative, hence the pull-back: t = 0.5 gives about
      // -0.088.
      return t * t * ((kBack + 1.0f) * t - kBack);
    case Ease::OutBack: {
      const float u = t - 1.0f;
      return 1.0f + u * u * ((kBack + 1.0f) * u + kBack);
    }
    case Ease::InOutBack: {
      if (t < 0.5f) {
        const float u = 2.0f * t;
        return u * u * ((kBackInOut + 1.0f) * u - kBackInOut) * 0.5f;
      }
      const float u = 2.0f * t - 2.0f;
      return (u * u * ((kBackInOut + 1.0f) * u + kBackInOut) + 2.0f) * 0.5f;
    }
    case Ease::InSine:
      return 1.0f - std::cos(t * kHalfPi);
    case Ease::OutSine:
      return std::sin(t * kHalfPi);
    case Ease::InOutSine:
      return 0.5f * (1.0f - std::cos(t * std::numbers::pi_v<float>));
  }
  return t;  // a value outside the enumeration plays linearly
}

const char* EaseName(Ease inEase) {
  const int i = static_cast<int>(inEase);
  return i >= 0 && i < kEaseCount ? kNames[i] : "?";
}

std::optional<Ease> ParseEase(std::string_view inName) {
  for (int i = 0; i < kEaseCount; ++i) {
    if (inName == kNames[i]) return static_cast<Ease>(i);
  }
  return std::nullopt;
}

}  // namespace rs
