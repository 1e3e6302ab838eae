/*
 * Checks the point layouts of GridHelper by their geometry rather than against stored lists. Each
 * shape function returns points on the plane y = 0, and the tests recover grid indices, ring radii
 * and extents from them.
 */
#include "race/flow/grid_helper.h"

#include "../race_test.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace GH = race::GridHelper;
using eng::Vec3;

class GridHelperTest : public RaceTest {};

TEST_F(GridHelperTest, EveryShapeGivesAHundredFlatPoints) {
  for (const auto& shape : GH::gridHelpersPicture()) {
    auto pts = shape();
    EXPECT_EQ(pts.size(), 100u);
    for (const Vec3& p : pts) EXPECT_EQ(p.y, 0.0f);
  }
  EXPECT_EQ(GH::gridHelpers().size(), 5u);
  EXPECT_EQ(GH::gridHelpersPicture().size(), 6u);
}

TEST_F(GridHelperTest, SquareIsTenByTenFromMinus8Point1WithStep1Point8) {
  auto pts = GH::GetSquareGridPoints(100, 18);
  float minX = 1e9f, maxX = -1e9f;
  for (const Vec3& p : pts) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    // Turns a coordinate back into its grid index: -8.1 gives 0 and 8.1 gives 9, so a point off
    // the grid shows as a fraction.
    float i = (p.x + 8.1f) / 1.8f, j = (p.z + 8.1f) / 1.8f;
    EXPECT_NEAR(i, std::round(i), 1e-4f);
    EXPECT_NEAR(j, std::round(j), 1e-4f);
  }
  EXPECT_NEAR(minX, -8.1f, 1e-5f);
  EXPECT_NEAR(maxX, 8.1f, 1e-5f);
}

TEST_F(GridHelperTest, CircleRingsSplitAsTheRingCountSays) {
  auto countRings = [](const std::vector<Vec3>& pts) {
    std::map<int, int> byRadius;
    // Rounding the radius to hundredths puts points of one ring under one key despite float noise;
    // the ordered map then lists the rings from the inside out.
    for (const Vec3& p : pts) byRadius[static_cast<int>(std::round(std::hypot(p.x, p.z) * 100))]++;
    std::vector<int> counts;
    for (auto& [r, n] : byRadius) counts.push_back(n);
    return counts;
  };
  // Rings share the points in the ratio 1:2:3, and the outermost takes what rounding leaves: 16 +
  // 33 + 51 = 100.
  EXPECT_EQ(countRings(GH::CircleRings(100, 10, 3)), (std::vector<int>{16, 33, 51}));
  EXPECT_EQ(countRings(GH::CircleRings(100, 10, 4)), (std::vector<int>{10, 20, 30, 40}));
}

TEST_F(GridHelperTest, SunflowerSpiralAndHeartStayInsideTheirRadius) {
  for (const Vec3& p : GH::GetSunflowerGridPoints(100, 10)) EXPECT_LE(std::hypot(p.x, p.z), 10.0f + 1e-4f);
  for (const Vec3& p : GH::GetSpiralPoints(100, 10)) EXPECT_LT(std::hypot(p.x, p.z), 10.0f);
  EXPECT_FLOAT_EQ(GH::Radius(100, 100, 10), 1.0f);
  EXPECT_NEAR(GH::Radius(1, 100, 10), std::sqrt(0.5f) / std::sqrt(94.5f), 1e-6f);
  // The outer heart spans 16 x s in x, s = 0.0625 x radius.
  float maxX = 0;
  for (const Vec3& p : GH::GetHeartEdgeGridPoints(100, 10)) maxX = std::max(maxX, p.x);
  EXPECT_NEAR(maxX, 16 * 0.0625f * 10, 0.05f);
}
