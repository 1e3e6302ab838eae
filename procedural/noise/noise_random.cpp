/*
 * Expands one seed into four words of state and turns that state into doubles. Each draw advances
 * the state, so the order in which users draw decides what they get.
 */
#include "procedural/noise/noise_random.h"

#include <chrono>

namespace procedural {
namespace {
// Advances `x` through the reference, so repeated calls yield successive words.
uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
// `k` must stay within 1 to 63: a shift by 64 is undefined.
uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

NoiseRandom::NoiseRandom(int64_t seed) {
  // SplitMix spreads any seed (0 included) over the whole state, which must not be all zero.
  uint64_t x = static_cast<uint64_t>(seed);
  for (uint64_t& s : s_) s = SplitMix(x);
}

NoiseRandom NoiseRandom::FromClock() {
  auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
  return NoiseRandom(static_cast<int64_t>(ticks));
}

uint64_t NoiseRandom::NextBits() {
  uint64_t result = Rotl(s_[1] * 5, 7) * 9;
  uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 45);
  return result;
}

// The largest result is 1 - 2^-53, so scaling by n and truncating stays below n for small counts
// such as 12.
double NoiseRandom::NextDouble() { return static_cast<double>(NextBits() >> 11) * 0x1.0p-53; }

}  // namespace procedural
