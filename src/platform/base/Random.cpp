#include "platform/base/Random.h"

namespace rs {

int Random::Range(int inMin, int inMaxExclusive) {
  if (inMaxExclusive <= inMin) return inMin;
  // Plain modulo over a 64-bit draw: the bias is far below anything a game can see, and
  // unlike std::uniform_int_distribution the sequence is the same on every library.
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(inMaxExclusive) - inMin);
  return inMin + static_cast<int>(engine_() % span);
}

float Random::Range(float inMin, float inMax) {
  const double unit = static_cast<double>(engine_() >> 11) * (1.0 / 9007199254740991.0);  // [0, 1]
  return static_cast<float>(inMin + (inMax - inMin) * unit);
}

}  // namespace rs
