/*
 * Computes simplex noise in two and three dimensions: skew the point to find its cell, pick the
 * corners of the simplex around it, and add up a fading gradient contribution from each. The
 * gradient and permutation tables are shared by the whole process, not held per object.
 * Constructing an object shuffles the shared gradients in place, which also changes what existing
 * objects return. For a repeatable field, reset the tables before constructing with a fixed seed.
 */
#include "procedural/noise/simplex_algorithm.h"

#include "procedural/noise/noise_random.h"
#include "procedural/noise/perlin_algorithm.h"

#include <utility>

namespace procedural {
namespace {
constexpr std::array<uint8_t, 256> kP = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,  69,  142,
    8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,  94,  252, 219, 203,
    117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136, 171, 168, 68,  175, 74,  165,
    71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,
    55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,
    18,  169, 200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250,
    124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189,
    28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,
    129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,
    242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114,
    67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};

// The starting order, kept constant because ResetSharedTables restores the shuffled table from it.
constexpr std::array<std::array<int, 3>, 12> kGrad3First = {{{1, 1, 0},
                                                             {-1, 1, 0},
                                                             {1, -1, 0},
                                                             {-1, -1, 0},
                                                             {1, 0, 1},
                                                             {-1, 0, 1},
                                                             {1, 0, -1},
                                                             {-1, 0, -1},
                                                             {0, 1, 1},
                                                             {0, -1, 1},
                                                             {0, 1, -1},
                                                             {0, -1, -1}}};

// The process-wide tables.
std::array<std::array<int, 3>, 12> gGrad3 = kGrad3First;
// The 256 entries are stored twice so that index sums need no second wrap: the largest, 255 + 1 +
// 255 = 511, is just the last entry.
std::array<int, 512> gPerm = [] {
  std::array<int, 512> perm{};
  for (int i = 0; i < 512; ++i) perm[i] = kP[i & 255];
  return perm;
}();

int GradIndex(int lattice) { return gPerm[lattice] % 12; }
double Dot2(int g, double x, double y) { return gGrad3[g][0] * x + gGrad3[g][1] * y; }
double Dot3(int g, double x, double y, double z) { return gGrad3[g][0] * x + gGrad3[g][1] * y + gGrad3[g][2] * z; }
double Falloff(double t) { return t * t * t * t; }
// The mask keeps negative coordinates inside the table: -1 becomes 255, where % would give -1.
int Wrap(int64_t v) { return static_cast<int>(v & 255); }
}  // namespace

const std::array<uint8_t, 256>& SimplexAlgorithm::p() { return kP; }
const std::array<std::array<int, 3>, 12>& SimplexAlgorithm::grad3() { return gGrad3; }
// Resets the gradients alone; the permutation is refilled with the same values by each
// construction and so never differs.
void SimplexAlgorithm::ResetSharedTables() { gGrad3 = kGrad3First; }

// The swaps start from the table's current order, so the result depends on the seed and on the
// constructions since the last reset. Each of the 12 rounds draws two indices from 0 to 11; equal
// ones leave the table as it is.
SimplexAlgorithm::SimplexAlgorithm(NoiseRandom& random) {
  for (int i = 0; i < 512; ++i) gPerm[i] = kP[i & 255];
  for (int row = 0; row < 12; ++row) {
    int a = static_cast<int>(random.NextDouble() * 12.0);
    int b = static_cast<int>(random.NextDouble() * 12.0);
    std::swap(gGrad3[a], gGrad3[b]);
  }
}

double SimplexAlgorithm::noise2D(double xin, double yin) const {
  constexpr double F2 = 0.3660254037844386;
  constexpr double G2 = 0.21132486540518713;
  // The skew turns the triangle grid into squares, so flooring finds the cell; `t` undoes it for
  // the cell's origin. For (1, 0.5), s is about 0.549, the cell is (1, 1), and the offset from its
  // origin is about (0.423, -0.077).
  double s = (xin + yin) * F2;
  int64_t i = LatticeFloor(xin + s), j = LatticeFloor(yin + s);
  double t = static_cast<double>(i + j) * G2;
  double x0 = xin - (static_cast<double>(i) - t), y0 = yin - (static_cast<double>(j) - t);
  // The diagonal splits the cell into two triangles; the larger offset tells which one holds the
  // point, and a tie goes to the y step.
  int i1 = x0 > y0 ? 1 : 0, j1 = 1 - i1;
  double x1 = x0 - i1 + G2, y1 = y0 - j1 + G2;
  double x2 = x0 - 1.0 + 2.0 * G2, y2 = y0 - 1.0 + 2.0 * G2;
  int ii = Wrap(i), jj = Wrap(j);
  int g0 = GradIndex(ii + gPerm[jj]);
  int g1 = GradIndex(ii + i1 + gPerm[jj + j1]);
  int g2 = GradIndex(ii + 1 + gPerm[jj + 1]);

  double sum = 0;
  // A corner counts only within a squared distance of 0.5. The sign test is essential: the fourth
  // power of a negative number is positive and would bring distant corners back in.
  if (double t0 = 0.5 - x0 * x0 - y0 * y0; t0 >= 0) sum += Falloff(t0) * Dot2(g0, x0, y0);
  if (double t1 = 0.5 - x1 * x1 - y1 * y1; t1 >= 0) sum += Falloff(t1) * Dot2(g1, x1, y1);
  if (double t2 = 0.5 - x2 * x2 - y2 * y2; t2 >= 0) sum += Falloff(t2) * Dot2(g2, x2, y2);
  return 35.0 * sum + 0.5;
}

// Follows the same path as noise2D, with four corners of a tetrahedron instead of three of a
// triangle.
double SimplexAlgorithm::noise3D(double xin, double yin, double zin) const {
  constexpr double F3 = 1.0 / 3.0;
  constexpr double G3 = 1.0 / 6.0;
  double s = (xin + yin + zin) * F3;
  int64_t i = LatticeFloor(xin + s), j = LatticeFloor(yin + s), k = LatticeFloor(zin + s);
  double t = static_cast<double>(i + j + k) * G3;
  double x0 = xin - (static_cast<double>(i) - t);
  double y0 = yin - (static_cast<double>(j) - t);
  double z0 = zin - (static_cast<double>(k) - t);

  // The second and third corners, from the order of the offsets.
  int i1, j1, k1, i2, j2, k2;
  // The walk from the first corner to the last steps along the largest offset first, then the
  // middle one, which gives six cases. Offsets (0.3, 0.1, 0.2) step along x, then z: corners (1,
  // 0, 0) and (1, 0, 1).
  if (x0 >= y0) {
    if (y0 >= z0) {
      i1 = 1, j1 = 0, k1 = 0, i2 = 1, j2 = 1, k2 = 0;
    } else if (x0 >= z0) {
      i1 = 1, j1 = 0, k1 = 0, i2 = 1, j2 = 0, k2 = 1;
    } else {
      i1 = 0, j1 = 0, k1 = 1, i2 = 1, j2 = 0, k2 = 1;
    }
  } else {
    if (y0 < z0) {
      i1 = 0, j1 = 0, k1 = 1, i2 = 0, j2 = 1, k2 = 1;
    } else if (x0 < z0) {
      i1 = 0, j1 = 1, k1 = 0, i2 = 0, j2 = 1, k2 = 1;
    } else {
      i1 = 0, j1 = 1, k1 = 0, i2 = 1, j2 = 1, k2 = 0;
    }
  }
  // Each step taken adds one G3 back to all three axes, because the corners sit in skewed space;
  // for the last corner that makes x0 - 0.5.
  double x1 = x0 - i1 + G3, y1 = y0 - j1 + G3, z1 = z0 - k1 + G3;
  double x2 = x0 - i2 + 2.0 * G3, y2 = y0 - j2 + 2.0 * G3, z2 = z0 - k2 + 2.0 * G3;
  double x3 = x0 - 1.0 + 3.0 * G3, y3 = y0 - 1.0 + 3.0 * G3, z3 = z0 - 1.0 + 3.0 * G3;
  int ii = Wrap(i), jj = Wrap(j), kk = Wrap(k);
  int g0 = GradIndex(ii + gPerm[jj + gPerm[kk]]);
  int g1 = GradIndex(ii + i1 + gPerm[jj + j1 + gPerm[kk + k1]]);
  int g2 = GradIndex(ii + i2 + gPerm[jj + j2 + gPerm[kk + k2]]);
  int g3 = GradIndex(ii + 1 + gPerm[jj + 1 + gPerm[kk + 1]]);

  double sum = 0;
  if (double t0 = 0.5 - x0 * x0 - y0 * y0 - z0 * z0; t0 >= 0) sum += Falloff(t0) * Dot3(g0, x0, y0, z0);
  if (double t1 = 0.5 - x1 * x1 - y1 * y1 - z1 * z1; t1 >= 0) sum += Falloff(t1) * Dot3(g1, x1, y1, z1);
  if (double t2 = 0.5 - x2 * x2 - y2 * y2 - z2 * z2; t2 >= 0) sum += Falloff(t2) * Dot3(g2, x2, y2, z2);
  if (double t3 = 0.5 - x3 * x3 - y3 * y3 - z3 * z3; t3 >= 0) sum += Falloff(t3) * Dot3(g3, x3, y3, z3);
  // The sum is signed, so 0.5 centres the result; where the corners contribute nothing, the value
  // is 0.5.
  return 32.0 * sum + 0.5;
}

// Takes the point's x and z and ignores y, as getRawNoise does for Simplex2d.
float SimplexAlgorithm::noise2D(const eng::Vec3& p) const { return static_cast<float>(noise2D(double(p.x), double(p.z))); }
float SimplexAlgorithm::noise3D(const eng::Vec3& p) const {
  return static_cast<float>(noise3D(double(p.x), double(p.y), double(p.z)));
}

}  // namespace procedural
