// The one seeded random source of the game. `--seed` fixes it, so runs repeat exactly.
#pragma once

#include <cstdint>
#include <random>

namespace rs {

class Random {
 public:
  explicit Random(uint64_t inSeed = 1) : engine_(inSeed) {}
  void Seed(uint64_t inSeed) { engine_.seed(inSeed); }
  // Uniform integer in [inMin, inMaxExclusive); returns inMin when the range is empty.
  int Range(int inMin, int inMaxExclusive);
  // Uniform float in the closed range [inMin, inMax].
  float Range(float inMin, float inMax);

 private:
  std::mt19937_64 engine_;
};

}  // namespace rs
