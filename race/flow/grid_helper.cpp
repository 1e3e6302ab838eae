/*
 * Produces point lists in the y = 0 plane around the origin and picks one shape at random. The Get
 * functions build their points in geometric order and then shuffle them, so a caller taking only
 * the first few gets them scattered over the shape. Jitter, ring count, shuffling and the pick
 * draw from the engine's shared generator, so adding or reordering a draw changes what follows.
 */
#include "race/flow/grid_helper.h"

#include "engine/core/random.h"
#include "race/flow/list_manipulations.h"

#include <cmath>

namespace race::GridHelper {

using eng::Vec3;

namespace {
std::vector<Vec3> Square(int minPoints, float sideLength, bool jitter) {
  std::vector<Vec3> points;
  // The side count is rounded down: 100 gives 10 x 10, while 99 gives 9 x 9 = 81 points. Zero or a
  // negative request gives an empty list, which also keeps the division below from seeing n = 0.
  const int n = static_cast<int>(std::floor(std::sqrt(static_cast<float>(std::max(minPoints, 0)))));
  if (n <= 0) return points;
  const float step = sideLength / static_cast<float>(n);
  // Centres the grid with each point in the middle of its cell: for n = 10 and side 18 the step is
  // 1.8 and the points run from -8.1 to 8.1.
  const float start = step * (1.0f - static_cast<float>(n)) * 0.5f;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      Vec3 p(start + step * static_cast<float>(i), 0.0f, start + step * static_cast<float>(j));
      if (jitter) {
        // An offset of at most half a step keeps a point within its own cell; the y part is
        // dropped so it stays in the plane.
        Vec3 r = eng::Random::insideUnitSphere() * (step * 0.5f);
        p.x += r.x;
        p.z += r.z;
      }
      points.push_back(p);
    }
  return points;
}

std::vector<Vec3> Shuffled(std::vector<Vec3> v) {
  ListManipulations::Shuffle(v);
  return v;
}
}  // namespace

float Radius(int k, int n, int b) {
  // The last b points sit exactly on the rim; the others grow with the square root of k for even
  // density. With n = 100 and b = 10, k = 90 gives about 0.97 and k = 91 gives 1. k starts at 1,
  // as 0 would put a negative number under the root.
  if (k > n - b) return 1.0f;
  return std::sqrt(static_cast<float>(k) - 0.5f) / std::sqrt(static_cast<float>(n) - (static_cast<float>(b) + 1.0f) / 2.0f);
}

std::vector<Vec3> GetSquareGridPoints(int minPoints, float sideLength) { return Shuffled(Square(minPoints, sideLength, false)); }

std::vector<Vec3> GetNonRegularSquareGridPoints(int minPoints, float sideLength) {
  return Shuffled(Square(minPoints, sideLength, true));
}

std::vector<Vec3> CircleRings(int minPoints, float radius, int k) {
  std::vector<Vec3> points;
  if (k <= 0) return points;
  const int total = k * (k + 1) / 2;
  int left = minPoints;
  for (int i = 1; i <= k; ++i) {
    // Ring i gets a share proportional to i, rounded down, and the last ring takes what is left,
    // so the counts add up to minPoints: 100 points on 3 rings become 16, 33 and 51.
    int count = i < k ? static_cast<int>(static_cast<float>(i) / static_cast<float>(total) * static_cast<float>(minPoints))
                      : left;
    left -= count;
    const float r = static_cast<float>(i) / static_cast<float>(k) * radius;
    for (int p = 0; p < count; ++p) {
      float a = 2.0f * Pi * static_cast<float>(p) / static_cast<float>(count);
      points.emplace_back(r * std::cos(a), 0.0f, r * std::sin(a));
    }
  }
  return points;
}

std::vector<Vec3> GetCirleEdgeGridPoints(int minPoints, float radius) {
  return Shuffled(CircleRings(minPoints, radius, eng::Random::RangeInclusive(3, 4)));
}

std::vector<Vec3> GetSunflowerGridPoints(int minPoints, float radius) {
  std::vector<Vec3> points;
  const int b = static_cast<int>(std::round(std::sqrt(static_cast<float>(std::max(minPoints, 0)))));
  for (int k = 1; k <= minPoints; ++k) {
    float r = Radius(k, minPoints, b);
    // Turns by about 137.5 degrees per point, the golden angle, so neighbours in k don't line up
    // in spokes.
    float angle = 2.0f * Pi * static_cast<float>(k) / (Phi * Phi);
    points.emplace_back(r * radius * std::cos(angle), 0.0f, r * radius * std::sin(angle));
  }
  return Shuffled(std::move(points));
}

std::vector<Vec3> GetSpiralPoints(int minPoints, float radius) {
  std::vector<Vec3> points;
  for (int i = 0; i < minPoints; ++i) {
    // The same root drives radius and angle over four turns: point 25 of 100 has a = 0.5, half the
    // radius after two turns.
    float a = std::sqrt(static_cast<float>(i) / static_cast<float>(minPoints));
    float angle = a * 2.0f * Pi * 4.0f;
    points.emplace_back(a * radius * std::cos(angle), 0.0f, a * radius * std::sin(angle));
  }
  return Shuffled(std::move(points));
}

std::vector<Vec3> GetHeartEdgeGridPoints(int minPoints, float radius) {
  std::vector<Vec3> points;
  auto outline = [&](int n, float s) {
    for (int j = 0; j < n; ++j) {
      float t = static_cast<float>(j) / static_cast<float>(n) * 2.0f * Pi;
      float st = std::sin(t);
      float x = 16.0f * s * st * st * st;
      float z = s * (13.0f * std::cos(t) - 5.0f * std::cos(2 * t) - 2.0f * std::cos(3 * t) - std::cos(4 * t));
      points.emplace_back(x, 0.0f, z);
    }
  };
  // A third of the points trace an inner heart at half size, the rest the outer one. With radius
  // 10 the outer scale is 0.625, so x reaches 10 and the lower tip z = -10.6.
  const int first = minPoints / 3;
  outline(first, 0.5f * 0.0625f * radius);
  outline(minPoints - first, 2.0f * 0.5f * 0.0625f * radius);
  return Shuffled(std::move(points));
}

const std::vector<Shape>& gridHelpers() {
  static const std::vector<Shape> shapes{
      [] { return GetSquareGridPoints(100, 18); },   [] { return GetNonRegularSquareGridPoints(100, 18); },
      [] { return GetCirleEdgeGridPoints(100, 10); }, [] { return GetSunflowerGridPoints(100, 10); },
      [] { return GetSpiralPoints(100, 10); }};
  return shapes;
}

const std::vector<Shape>& gridHelpersPicture() {
  static const std::vector<Shape> shapes = [] {
    // Works on a copy, so the heart stays out of the list used when pictures are not allowed.
    std::vector<Shape> s = gridHelpers();
    s.push_back([] { return GetHeartEdgeGridPoints(100, 10); });
    return s;
  }();
  return shapes;
}

std::vector<Vec3> GetGridPoints(bool allowPicture) {
  const auto& list = allowPicture ? gridHelpersPicture() : gridHelpers();
  return ListManipulations::SelectRandomElement(list)();
}

}  // namespace race::GridHelper
