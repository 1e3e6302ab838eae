// Gradient noise on a lattice of random unit gradients, in [0, 1] around 0.5.
#pragma once

#include "engine/core/math.h"

#include <array>
#include <cstdint>

namespace procedural {

class NoiseRandom;

class PerlinAlgorithm {
 public:
  /// Draws the 256 gradients from `random`.
  explicit PerlinAlgorithm(NoiseRandom& random);

  float noise3D(const eng::Vec3& point) const;
  double noise3D(double x, double y, double z) const;

  /// The fixed lattice permutation (a permutation of 0 to 255).
  static const std::array<uint8_t, 256>& Permutation();

 private:
  double Corner(int64_t i, int64_t j, int64_t k, double fx, double fy, double fz) const;
  std::array<std::array<double, 3>, 256> gradients_;
};

/// floor() as a lattice coordinate, safe for values an int cannot hold (NaN reads as 0).
int64_t LatticeFloor(double v);

}  // namespace procedural
