/*
 * Samples noise channels at fixed points and checks values, ranges, styles, fractal layers and
 * error reports. A Noise takes a seed, channels are added to it, and getNoise finds one by name
 * while getRawNoise takes its position in the list. A value is shaped by the style, then stretched
 * to the channel's range, and a sharp edge finally turns it into zero or the maximum. Perlin
 * values depend on the seed alone, but all Noise objects share the simplex tables and making one
 * reshuffles them, so the fixture resets those tables and the order of construction matters.
 */
#include "procedural/noise/noise.h"

#include "engine/core/log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace procedural {
namespace {

using eng::Vec3;

class NoiseTest : public ::testing::Test {
 protected:
  // The shared simplex rows depend on every Noise made before; start each test from the same order.
  void SetUp() override {
    eng::Log::SetEcho(false);
    SimplexAlgorithm::ResetSharedTables();
  }
  void TearDown() override { eng::Log::SetEcho(true); }

  // Forty fixed points on a slanted line, with x from -20 to about 33 and z from 13 down to about
  // -100, so both signs are covered and each run compares the same samples.
  static std::vector<Vec3> SomePoints() {
    std::vector<Vec3> points;
    for (int i = 0; i < 40; ++i) points.push_back({i * 1.37f - 20.0f, i * 0.71f, 13.0f - i * 2.9f});
    return points;
  }
};

// The table has exactly 256 entries, so a duplicate would push out some other value and the sorted
// copy would differ from 0 to 255.
bool IsPermutationOf256(const std::array<uint8_t, 256>& table) {
  std::vector<int> sorted(table.begin(), table.end());
  std::sort(sorted.begin(), sorted.end());
  std::vector<int> expected(256);
  std::iota(expected.begin(), expected.end(), 0);
  return sorted == expected;
}

TEST_F(NoiseTest, TablesArePermutationsAndTheSimplexOneIsPerlinsReference) {
  EXPECT_TRUE(IsPermutationOf256(PerlinAlgorithm::Permutation()));
  EXPECT_TRUE(IsPermutationOf256(SimplexAlgorithm::p()));
  const auto& p = SimplexAlgorithm::p();
  EXPECT_EQ(std::vector<int>(p.begin(), p.begin() + 10), (std::vector<int>{151, 160, 137, 91, 90, 15, 131, 13, 201, 95}));
  EXPECT_EQ(PerlinAlgorithm::Permutation()[0], 225);
  EXPECT_EQ(PerlinAlgorithm::Permutation()[255], 52);
}

TEST_F(NoiseTest, ValuesArePinnedForAFixedSeed) {
  // A channel's place in the list shifts where it samples, so the order of these calls is part of
  // the pinned values. Inserting a channel before the end changes the ones after it.
  Noise noise(20261224);
  noise.addChannel(Channel("perlin", Algorithm::Perlin3d));
  noise.addChannel(Channel("simplex2", Algorithm::Simplex2d));
  noise.addChannel(Channel("simplex3", Algorithm::Simplex3d));
  noise.addChannel(Channel("marble", Algorithm::Marble3d));
  noise.addChannel(Channel("turbulence", Algorithm::Turbulence3d));
  noise.addChannel(Channel("wood", Algorithm::Wood3d));
  noise.addChannel(Channel("hills", Algorithm::Perlin3d, 20, NoiseStyle::Second, -2, 6, Edge::Smooth).setFractal(4, 2, 0.5f));
  const Vec3 p{3.25f, -1.5f, 7.75f};
  struct Pinned {
    const char* channel;
    float value;
  };
  const Pinned pinned[] = {{"perlin", 0.199309f},   {"simplex2", 0.855005f},     {"simplex3", 0.621895f},
                           {"marble", 0.0982575f},   {"turbulence", 0.966427f}, {"wood", -0.0427198f},
                           {"hills", 3.04021f}};
  for (const Pinned& c : pinned) EXPECT_NEAR(noise.getNoise(p, c.channel), c.value, 1e-5f) << c.channel;
}

TEST_F(NoiseTest, TheLaterOfTwoChannelsWithOneNameWins) {
  Noise noise(1);
  noise.addChannel(Channel("ground", Algorithm::Perlin3d));
  noise.addChannel(Channel("ground", Algorithm::Simplex3d, 10, NoiseStyle::Linear, 5, 6, Edge::Smooth));
  // Both channels stay in the list, and id 1 is the later one. Its range starts at 5 while the
  // first one ends near 1, so the lower bound also shows which channel answered.
  for (const Vec3& p : SomePoints()) {
    float v = noise.getNoise(p, "ground");
    EXPECT_EQ(v, noise.getRawNoise(p, 1));
    EXPECT_GE(v, 5.0f);
  }
}

TEST_F(NoiseTest, AnUnknownChannelGivesZeroAndSaysWhichNameItMissed) {
  Noise noise(1);
  noise.addChannel(Channel("ground", Algorithm::Perlin3d));
  eng::LogCapture log;
  // Zero is an ordinary noise value as well, so a mistyped name shows only in the log.
  EXPECT_EQ(noise.getNoise({1, 2, 3}, "grnd"), 0.0f);
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].level, eng::LogLevel::Error);
  EXPECT_EQ(log.lines()[0].text,
            "The channel: \"grnd\" could not be found. Make sure you used the same channel name when adding the "
            "channel and using getNoise()");
}

TEST_F(NoiseTest, ASharpChannelGivesOnlyZeroOrItsMaximum) {
  Noise noise(5);
  noise.addChannel(Channel("walls", Algorithm::Simplex3d, 3, NoiseStyle::Linear, 0, 4, Edge::Sharp));
  EXPECT_EQ(noise.channels()[0].edge_threshold, 2.0f);  // half of max when not given
  int zeros = 0, highs = 0;
  for (int x = 0; x < 30; ++x)
    for (int z = 0; z < 30; ++z) {
      Vec3 p(x * 0.7f, 0.3f, z * 0.7f);
      float v = noise.getNoise(p, "walls");
      ASSERT_TRUE(v == 0.0f || v == 4.0f) << v;
      // The raw value already has the range 0 to 4 applied but not the edge, so it can be compared
      // with the threshold of 2. The comparison is strict: a value equal to the threshold gives
      // zero.
      EXPECT_EQ(v == 4.0f, noise.getRawNoise(p, 0) > 2.0f);
      (v == 0.0f ? zeros : highs)++;
    }
  // Without these two checks a channel stuck on one value would pass the loop.
  EXPECT_GT(zeros, 0);
  EXPECT_GT(highs, 0);
}

TEST_F(NoiseTest, ADefaultLinearChannelFromZeroToOneIsTheRawAlgorithm) {
  Noise noise(9);
  noise.addChannel(Channel("a", Algorithm::Perlin3d));
  const Channel& c = noise.channels()[0];
  EXPECT_FALSE(c.fractalEnabled);
  EXPECT_EQ(c.fractalsettings.layers, 1);
  EXPECT_EQ(c.scale, 10.0f);
  struct Case {
    Algorithm algorithm;
    double factor;
  };
  // The factor widens the scale for the simplex kinds: with the default scale of 10, Simplex2d
  // divides by 10 * 1.7 = 17 and Simplex3d by 15.
  for (Case k : {Case{Algorithm::Perlin3d, 1.0}, Case{Algorithm::Simplex2d, 1.7}, Case{Algorithm::Simplex3d, 1.5}}) {
    // A new Noise for each algorithm keeps its channel at id 0, where no offset is added to the
    // point. Both sides of the comparison are read after this construction, so they see the same
    // shared simplex tables.
    Noise n(9);
    n.addChannel(Channel("a", k.algorithm));
    for (const Vec3& p : SomePoints()) {
      double d = 10.0 * k.factor;
      double x = p.x / d, y = p.y / d, z = p.z / d;
      // Simplex2d reads x and z and ignores y, so it gives one value for a whole vertical column.
      double raw = k.algorithm == Algorithm::Perlin3d    ? n.perlinAlgorithm().noise3D(x, y, z)
                   : k.algorithm == Algorithm::Simplex2d ? n.simplexAlgorithm().noise2D(x, z)
                                                         : n.simplexAlgorithm().noise3D(x, y, z);
      EXPECT_NEAR(n.getNoise(p, "a"), raw, 1e-6) << ToString(k.algorithm);
    }
  }
}

TEST_F(NoiseTest, ChannelsSampleRegionsTenThousandApart) {
  Noise noise(3);
  noise.addChannel(Channel("first", Algorithm::Perlin3d));
  noise.addChannel(Channel("second", Algorithm::Perlin3d));
  // The second channel adds 10000 to each coordinate, so moving the point by that amount reads the
  // same place through the first. Floats near 10000 are about 0.001 apart, hence the wider
  // tolerance.
  for (const Vec3& p : SomePoints())
    EXPECT_NEAR(noise.getNoise(p, "second"), noise.getNoise(p + Vec3(10000), "first"), 1e-4f);
}

TEST_F(NoiseTest, StylesShapeTheValueBeforeTheRange) {
  // The gradient noise draws nothing from the shared tables: one seed gives one field.
  Noise linear(11), second(11), fourth(11);
  linear.addChannel(Channel("c", Algorithm::Perlin3d, 4, NoiseStyle::Linear, 0, 1, Edge::Smooth));
  second.addChannel(Channel("c", Algorithm::Perlin3d, 4, NoiseStyle::Second, 0, 1, Edge::Smooth));
  fourth.addChannel(Channel("c", Algorithm::Perlin3d, 4, NoiseStyle::Fourth, 10, 20, Edge::Smooth));
  for (const Vec3& p : SomePoints()) {
    // For v = 0.5 the Second style gives 0.25, and Fourth gives 0.0625, which the range 10 to 20
    // turns into 10.625. Applying the range first would raise numbers above 10 to the fourth
    // power.
    float v = linear.getNoise(p, "c");
    EXPECT_NEAR(second.getNoise(p, "c"), v * v, 1e-6f);
    EXPECT_NEAR(fourth.getNoise(p, "c"), 10 + 10 * v * v * v * v, 1e-4f);
  }
}

TEST_F(NoiseTest, FractalLayersAverageByAmplitude) {
  Noise one(4), layered(4);
  one.addChannel(Channel("c", Algorithm::Perlin3d));
  // Lacunarity 1 and gain 1: every layer samples the same point with the same weight.
  layered.addChannel(Channel("c", Algorithm::Perlin3d).setFractal(3, 1, 1));
  // The sum is divided by the total weight: (v + v + v) / 3 is v again, so extra layers do not
  // widen the range.
  for (const Vec3& p : SomePoints()) EXPECT_NEAR(layered.getNoise(p, "c"), one.getNoise(p, "c"), 1e-6f);
  // Zero layers would be 0 / 0: it samples one layer.
  Noise none(4);
  none.addChannel(Channel("c", Algorithm::Perlin3d).setFractal(0, 2, 0.5f));
  for (const Vec3& p : SomePoints()) EXPECT_NEAR(none.getNoise(p, "c"), one.getNoise(p, "c"), 1e-6f);
}

// The first object's values must be stored before the second is made, because that construction
// changes what the first one returns for simplex channels from then on.
TEST_F(NoiseTest, ASecondNoiseOfTheSameSeedReshufflesTheSharedSimplexRows) {
  Noise first(42);
  first.addChannel(Channel("s", Algorithm::Simplex2d));
  first.addChannel(Channel("p", Algorithm::Perlin3d));
  std::vector<float> before, perlinBefore;
  for (const Vec3& p : SomePoints()) {
    before.push_back(first.getNoise(p, "s"));
    perlinBefore.push_back(first.getNoise(p, "p"));
  }
  Noise second(42);
  second.addChannel(Channel("s", Algorithm::Simplex2d));
  second.addChannel(Channel("p", Algorithm::Perlin3d));
  int differ = 0;
  auto points = SomePoints();
  for (size_t i = 0; i < points.size(); ++i) {
    // Differences are counted, not demanded at each point, since a reshuffled table can still give
    // the same value somewhere.
    differ += second.getNoise(points[i], "s") != before[i];
    EXPECT_EQ(first.getNoise(points[i], "s"), second.getNoise(points[i], "s"));  // one table for both
    // Perlin values must match exactly, since the second construction with the same seed leaves
    // them alone.
    EXPECT_EQ(second.getNoise(points[i], "p"), perlinBefore[i]);
  }
  EXPECT_GT(differ, 0);
}

TEST_F(NoiseTest, ValuesStayInTheirRangeAndOddInputDoesNotBreakThem) {
  Noise noise(8);
  for (Algorithm a : {Algorithm::Perlin3d, Algorithm::Simplex2d, Algorithm::Simplex3d, Algorithm::Marble3d,
                      Algorithm::Turbulence3d})
    noise.addChannel(Channel(ToString(a), a, 2.5f, NoiseStyle::Linear, 0, 1, Edge::Smooth));
  for (const Channel& c : noise.channels())
    for (const Vec3& p : SomePoints()) {
      float v = noise.getNoise(p * 3.0f, c.name);
      // The algorithms may overshoot 0 to 1 slightly, so callers should not rely on exact limits;
      // 0.05 is the accepted margin.
      EXPECT_GE(v, -0.05f) << c.name;
      EXPECT_LE(v, 1.05f) << c.name;
    }
  // Huge, infinite and undefined coordinates (a scale of 0 makes them) give some value, no fault.
  noise.addChannel(Channel("flat", Algorithm::Perlin3d, 0, NoiseStyle::Linear, 0, 1, Edge::Smooth));
  (void)noise.getNoise({1e30f, -1e30f, 3}, "Perlin3d");
  (void)noise.getNoise({INFINITY, NAN, 0}, "Simplex3d");
  (void)noise.getNoise({1, 2, 3}, "flat");
  eng::LogCapture log;
  // Six channels exist by now, with ids 0 to 5. An id past the end gives 0 and a log line, like an
  // unknown name.
  EXPECT_EQ(noise.getRawNoise({0, 0, 0}, 99), 0.0f);
  EXPECT_TRUE(log.Contains("[Noise] getRawNoise: no channel with id 99"));
}

}  // namespace
}  // namespace procedural
