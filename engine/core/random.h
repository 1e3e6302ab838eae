// The engine's shared random generator (xorshift128), seeded once at start.
#pragma once

#include "engine/core/math.h"

#include <cstdint>

namespace eng::Random {
void InitState(uint32_t seed);
/// Uniform in [0, 1).
float value();
/// Uniform in [min, max] (both ends included).
float Range(float min, float max);
/// Uniform integer in [min, max) (max excluded); min when max <= min.
int Range(int min, int maxExclusive);
/// Uniform integer in [min, max] (both ends included).
int RangeInclusive(int min, int max);
Vec2 insideUnitCircle();
Vec3 insideUnitSphere();
Vec3 onUnitSphere();
/// A uniformly distributed rotation.
Quat rotationUniform();
/// Raw 32 random bits.
uint32_t NextUInt();
/// Uniform double in [0, 1) with all 53 bits of its mantissa random (two draws).
double valueDouble();

/// A generator state of its own, for callers that must not disturb the shared sequence.
struct Generator {
  explicit Generator(uint32_t seed = 1) { Seed(seed); }
  void Seed(uint32_t seed);
  uint32_t Next();
  float Value() { return (Next() >> 8) * (1.0f / 16777216.0f); }
  /// Uniform in [0, 1): 27 high bits of one draw and 26 of the next, so every double k / 2^53 can come out.
  double NextDouble() {
    uint64_t hi = Next() >> 5, lo = Next() >> 6;
    return static_cast<double>((hi << 26) | lo) * (1.0 / 9007199254740992.0);
  }
  uint32_t x = 0, y = 0, z = 0, w = 0;
};
}  // namespace eng::Random
