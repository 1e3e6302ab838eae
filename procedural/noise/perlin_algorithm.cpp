/*
 * Computes smooth noise by blending the influence of the eight lattice corners around a point. The
 * constructor draws random unit gradients once; after that, sampling only reads them, and a fixed
 * permutation decides which gradient a corner gets. The floor helper defined here also serves the
 * simplex noise.
 */
#include "procedural/noise/perlin_algorithm.h"

#include "procedural/noise/noise_random.h"

#include <cmath>

namespace procedural {
namespace {
constexpr std::array<uint8_t, 256> kPerm = {
    225, 155, 210, 108, 175, 199, 221, 144, 203, 116, 70,  213, 69,  158, 33,  252, 5,   82,  173, 133, 222, 139,
    174, 27,  9,   71,  90,  246, 75,  130, 91,  191, 169, 138, 2,   151, 194, 235, 81,  7,   25,  113, 228, 159,
    205, 253, 134, 142, 248, 65,  224, 217, 22,  121, 229, 63,  89,  103, 96,  104, 156, 17,  201, 129, 36,  8,
    165, 110, 237, 117, 231, 56,  132, 211, 152, 20,  181, 111, 239, 218, 170, 163, 51,  172, 157, 47,  80,  212,
    176, 250, 87,  49,  99,  242, 136, 189, 162, 115, 44,  43,  124, 94,  150, 16,  141, 247, 32,  10,  198, 223,
    255, 72,  53,  131, 84,  57,  220, 197, 58,  50,  208, 11,  241, 28,  3,   192, 62,  202, 18,  215, 153, 24,
    76,  41,  15,  179, 39,  46,  55,  6,   128, 167, 23,  188, 106, 34,  187, 140, 164, 73,  112, 182, 244, 195,
    227, 13,  35,  77,  196, 185, 26,  200, 226, 119, 31,  123, 168, 125, 249, 68,  183, 230, 177, 135, 160, 180,
    12,  1,   243, 148, 102, 166, 38,  238, 251, 37,  240, 126, 64,  74,  161, 40,  184, 149, 171, 178, 101, 66,
    29,  59,  146, 61,  254, 107, 42,  86,  154, 4,   236, 232, 120, 21,  233, 209, 45,  98,  193, 114, 78,  19,
    206, 14,  118, 127, 48,  79,  147, 85,  30,  207, 219, 54,  88,  234, 190, 122, 95,  67,  143, 109, 137, 214,
    145, 93,  92,  100, 245, 0,   216, 186, 60,  83,  105, 97,  204, 52};

double Lerp(double a, double b, double t) { return a + (b - a) * t; }
}  // namespace

int64_t LatticeFloor(double v) {
  // NaN is caught first because fmin and fmax would drop it and return a limit. The clamp is
  // needed because converting a double beyond the int64_t range is undefined, and it leaves room
  // for the callers' i + 1.
  if (!(v == v)) return 0;
  constexpr double kLimit = 4.0e18;
  return static_cast<int64_t>(std::floor(std::fmax(-kLimit, std::fmin(kLimit, v))));
}

const std::array<uint8_t, 256>& PerlinAlgorithm::Permutation() { return kPerm; }

PerlinAlgorithm::PerlinAlgorithm(NoiseRandom& random) {
  constexpr double kTwoPi = 6.283185307179586;
  for (auto& g : gradients_) {
    // An even height plus an even angle spreads the directions evenly over the sphere. The height
    // is drawn before the angle; swapping the draws would change the field of every seed.
    double z = 1.0 - 2.0 * random.NextDouble();
    double r = std::sqrt(1.0 - z * z);
    double theta = kTwoPi * random.NextDouble();
    g = {r * std::cos(theta), r * std::sin(theta), z};
  }
}

double PerlinAlgorithm::Corner(int64_t i, int64_t j, int64_t k, double fx, double fy, double fz) const {
  // Hashes k, then j, then i into a gradient index. The mask also wraps negative coordinates (-1
  // becomes 255), so the pattern repeats every 256 cells along each axis.
  const auto& g = gradients_[kPerm[(i + kPerm[(j + kPerm[k & 255]) & 255]) & 255]];
  return g[0] * fx + g[1] * fy + g[2] * fz;
}

double PerlinAlgorithm::noise3D(double x, double y, double z) const {
  int64_t i = LatticeFloor(x), j = LatticeFloor(y), k = LatticeFloor(z);
  double fx0 = x - static_cast<double>(i), fy0 = y - static_cast<double>(j), fz0 = z - static_cast<double>(k);
  double fx1 = fx0 - 1, fy1 = fy0 - 1, fz1 = fz0 - 1;
  // Smooth weights with zero slope at 0 and 1, so neighbouring cells meet without a crease: 0.25
  // becomes 0.15625.
  double wx = fx0 * fx0 * (3 - 2 * fx0);
  double wy = fy0 * fy0 * (3 - 2 * fy0);
  double wz = fz0 * fz0 * (3 - 2 * fz0);

  double y0z0 = Lerp(Corner(i, j, k, fx0, fy0, fz0), Corner(i + 1, j, k, fx1, fy0, fz0), wx);
  double y1z0 = Lerp(Corner(i, j + 1, k, fx0, fy1, fz0), Corner(i + 1, j + 1, k, fx1, fy1, fz0), wx);
  double y0z1 = Lerp(Corner(i, j, k + 1, fx0, fy0, fz1), Corner(i + 1, j, k + 1, fx1, fy0, fz1), wx);
  double y1z1 = Lerp(Corner(i, j + 1, k + 1, fx0, fy1, fz1), Corner(i + 1, j + 1, k + 1, fx1, fy1, fz1), wx);
  // Blends along y, then z, and centres the signed result. At a lattice point the only corner with
  // weight has a zero offset, so the value there is exactly 0.5.
  return Lerp(Lerp(y0z0, y1z0, wy), Lerp(y0z1, y1z1, wy), wz) + 0.5;
}

float PerlinAlgorithm::noise3D(const eng::Vec3& p) const {
  return static_cast<float>(noise3D(double(p.x), double(p.y), double(p.z)));
}

}  // namespace procedural
