// Simplex noise in 2D (on the x-z plane) and 3D, in [0, 1] around 0.5.
//
// The gradient rows and permutation are one table set for the whole process: every new
// generator reshuffles the gradient rows that all generators read.
#pragma once

#include "engine/core/math.h"

#include <array>
#include <cstdint>

namespace procedural {

class NoiseRandom;

class SimplexAlgorithm {
 public:
  /// Fills the shared `perm` from `p` and swaps 12 pairs of shared gradient rows drawn from `random`.
  explicit SimplexAlgorithm(NoiseRandom& random);

  /// Uses the point's x and z.
  float noise2D(const eng::Vec3& point) const;
  float noise3D(const eng::Vec3& point) const;
  double noise2D(double x, double z) const;
  double noise3D(double x, double y, double z) const;

  /// Ken Perlin's reference permutation.
  static const std::array<uint8_t, 256>& p();
  /// The shared gradient rows as they stand now.
  static const std::array<std::array<int, 3>, 12>& grad3();
  /// Puts the shared gradient rows back in their first order, so a result can be pinned
  /// whatever generators were made before (tests, tools).
  static void ResetSharedTables();
};

}  // namespace procedural
