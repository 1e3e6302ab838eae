// The noise's own seeded generator of doubles in [0, 1) (xoshiro256**), so a pinned seed gives
// the same field on every platform and never disturbs the engine's shared sequence.
#pragma once

#include <cstdint>

namespace procedural {

class NoiseRandom {
 public:
  explicit NoiseRandom(int64_t seed);
  /// Seeded from the steady clock.
  static NoiseRandom FromClock();

  /// Uniform in [0, 1): 53 random bits.
  double NextDouble();

 private:
  uint64_t NextBits();
  uint64_t s_[4];
};

}  // namespace procedural
