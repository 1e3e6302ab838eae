// The six spawn-point shapes of a zone, each a shuffled list of offsets in the ground plane.
#pragma once

#include "engine/core/math.h"

#include <functional>
#include <vector>

namespace race::GridHelper {

inline constexpr float Phi = 1.618034f;
inline constexpr float Pi = 3.1415927f;

using Shape = std::function<std::vector<eng::Vec3>()>;
/// Square, irregular square, circle rings, sunflower, spiral.
const std::vector<Shape>& gridHelpers();
/// The same five, then the heart.
const std::vector<Shape>& gridHelpersPicture();

/// One shape picked uniformly (the heart only when allowPicture), run and shuffled.
std::vector<eng::Vec3> GetGridPoints(bool allowPicture);

std::vector<eng::Vec3> GetSquareGridPoints(int minPoints, float sideLength);
std::vector<eng::Vec3> GetNonRegularSquareGridPoints(int minPoints, float sideLength);
std::vector<eng::Vec3> GetCirleEdgeGridPoints(int minPoints, float radius);
std::vector<eng::Vec3> GetSunflowerGridPoints(int minPoints, float radius);
std::vector<eng::Vec3> GetSpiralPoints(int minPoints, float radius);
std::vector<eng::Vec3> GetHeartEdgeGridPoints(int minPoints, float radius);

/// Circle rings with a given ring count (the shape draws 3 or 4); unshuffled, for tests.
std::vector<eng::Vec3> CircleRings(int minPoints, float radius, int rings);
/// Normalised sunflower radius of point k of n with b boundary points.
float Radius(int k, int n, int b);

}  // namespace race::GridHelper
