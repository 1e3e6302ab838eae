/*
 * Fixes the rotation conventions, rounding rules, damping, curves and random sequences that other
 * code relies on. Rotations are checked by turning known axes or by comparing quaternions, not by
 * matching angle triples, since several triples can describe one rotation. The random tests reseed
 * before each comparison, because the generator is shared state and every draw advances it.
 */
#include "engine/core/math.h"
#include "engine/core/curve.h"
#include "engine/core/random.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace eng;

namespace {
void ExpectVec(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(CoordinateConvention, PositiveYawTurnsForwardToTheRight) {
  ExpectVec(Euler(0, 90, 0) * Vec3s::forward, Vec3s::right);
  ExpectVec(Euler(90, 0, 0) * Vec3s::forward, Vec3s::down);  // positive pitch looks down
  ExpectVec(Euler(0, 0, 90) * Vec3s::right, Vec3s::up);
  ExpectVec(LookRotation(Vec3s::right) * Vec3s::forward, Vec3s::right);
  ExpectVec(LookRotation(Vec3s::forward) * Vec3s::right, Vec3s::right);
  EXPECT_NEAR(SignedAngle(Vec3s::forward, Vec3s::right, Vec3s::up), 90.0f, 1e-3f);
}

TEST(CoordinateConvention, EulerAnglesApplyZThenXThenY) {
  Quat q = Euler(30, 40, 50);
  Quat manual = AngleAxis(40, Vec3s::up) * AngleAxis(30, Vec3s::right) * AngleAxis(50, Vec3s::forward);
  // q and -q are the same rotation, so the absolute dot product is compared with 1.
  EXPECT_NEAR(std::fabs(glm::dot(q, manual)), 1.0f, 1e-5f);
  for (Vec3 e : {Vec3(30, 40, 50), Vec3(0, 270, 0), Vec3(10, 0, 350), Vec3(80, 120, 10), Vec3(350, 5, 0)}) {
    // The rightmost factor acts first on a vector: roll about forward, then pitch about right,
    // then yaw about up.
    Quat byAxes = AngleAxis(e.y, Vec3s::up) * AngleAxis(e.x, Vec3s::right) * AngleAxis(e.z, Vec3s::forward);
    EXPECT_NEAR(std::fabs(glm::dot(Euler(e), byAxes)), 1.0f, 1e-5f) << e.x << "," << e.y << "," << e.z;
    Vec3 back = EulerAngles(Euler(e));
    // The angles read back may differ from the ones put in, so both are turned into rotations
    // again and the angle between those is measured.
    EXPECT_NEAR(Angle(Euler(back), Euler(e)), 0.0f, 0.05f) << e.x << "," << e.y << "," << e.z;
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(back[i], 0.0f);
      EXPECT_LT(back[i], 360.0f);
    }
  }
}

TEST(MathHelpers, AnglesAndRounding) {
  // Crossing 360 is the short way, so 350 to 10 gives +20 and not -340.
  EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350, 10), 20);
  EXPECT_FLOAT_EQ(Mathf::DeltaAngle(10, 350), -20);
  EXPECT_EQ(Mathf::RoundToInt(2.5f), 2) << "halves go to the even neighbour";
  EXPECT_EQ(Mathf::RoundToInt(3.5f), 4);
  EXPECT_EQ(Mathf::RoundToInt(-2.5f), -2);
  EXPECT_FLOAT_EQ(Mathf::InverseLerp(2, 4, 3), 0.5f);
  EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 10, 0.5f), 5.0f);
}

TEST(MathHelpers, SmoothDampSettlesWithoutOvershoot) {
  float v = 0, x = 0;
  float maxSeen = 0;
  for (int i = 0; i < 300; ++i) {
    // `v` holds the velocity from one call to the next, so each damped value needs its own
    // variable. 300 steps of 1/60 s make 5 s, many times the 0.3 s smoothing time.
    x = Mathf::SmoothDamp(x, 10.0f, v, 0.3f, 1.0f / 60.0f);
    maxSeen = std::max(maxSeen, x);
  }
  EXPECT_NEAR(x, 10.0f, 1e-3f);
  EXPECT_LE(maxSeen, 10.0f + 1e-4f);
  float a = 350, av = 0;
  for (int i = 0; i < 300; ++i) a = Mathf::SmoothDampAngle(a, 10, av, 0.2f, 1.0f / 60.0f);
  EXPECT_NEAR(Mathf::DeltaAngle(a, 10), 0.0f, 1e-2f) << "the short way round through 360";
  // The result runs on to about 370 and is not wrapped back to 10, which is why the previous check
  // goes through DeltaAngle.
  EXPECT_GT(a, 359.0f);
}

TEST(Curves, KeysHoldAtTheEndsAndInterpolateBetween) {
  AnimationCurve c = AnimationCurve::Linear(0, 0, 2, 4);
  EXPECT_FLOAT_EQ(c.Evaluate(-1), 0);
  EXPECT_FLOAT_EQ(c.Evaluate(1), 2);
  EXPECT_FLOAT_EQ(c.Evaluate(3), 4);
  EXPECT_FLOAT_EQ(c.LastKeyTime(), 2);
  AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
  EXPECT_NEAR(ease.Evaluate(0.5f), 0.5f, 1e-5f);
  // Below the straight line early on: the ease starts slowly and crosses it at the middle.
  EXPECT_LT(ease.Evaluate(0.1f), 0.1f);
  // Colour keys and alpha keys are separate lists, so brightness rises while alpha falls; both are
  // 0.5 halfway.
  Gradient g({{Colors::black, 0}, {Colors::white, 1}}, {{1, 0}, {0, 1}});
  Color mid = g.Evaluate(0.5f);
  EXPECT_NEAR(mid.r, 0.5f, 1e-5f);
  EXPECT_NEAR(mid.a, 0.5f, 1e-5f);
}

TEST(RandomGenerator, SameSeedSameSequenceAndRangesHoldTheirEnds) {
  Random::InitState(7);
  std::vector<uint32_t> a;
  for (int i = 0; i < 5; ++i) a.push_back(Random::NextUInt());
  Random::InitState(7);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Random::NextUInt(), a[static_cast<size_t>(i)]);
  bool sawMin = false, sawMaxMinusOne = false;
  for (int i = 0; i < 2000; ++i) {
    int v = Random::Range(0, 5);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 5) << "int range excludes its max";
    sawMin |= v == 0;
    sawMaxMinusOne |= v == 4;
    float f = Random::Range(5.0f, 15.0f);
    ASSERT_GE(f, 5.0f);
    ASSERT_LE(f, 15.0f);
    float u = Random::value();
    ASSERT_GE(u, 0.0f);
    ASSERT_LT(u, 1.0f);
    ASSERT_LE(glm::length(Random::insideUnitCircle()), 1.0f);
    ASSERT_NEAR(glm::length(Random::onUnitSphere()), 1.0f, 1e-4f);
  }
  // With only five possible values, 2000 draws are plenty to meet both ends, and the fixed seed
  // makes the outcome repeatable.
  EXPECT_TRUE(sawMin && sawMaxMinusOne);
  // An empty range returns its minimum instead of failing.
  EXPECT_EQ(Random::Range(3, 3), 3);
}

TEST(RandomGenerator, DoubleDrawsFillAll53BitsAndStayBelowOne) {
  Random::InitState(11);
  std::vector<double> first;
  bool lowBitSet = false, beyondFloat = false;
  for (int i = 0; i < 1000; ++i) {
    double d = Random::valueDouble();
    if (i < 5) first.push_back(d);
    ASSERT_GE(d, 0.0);
    ASSERT_LT(d, 1.0);
    double scaled = d * 9007199254740992.0;  // 2^53: a whole number for every draw
    ASSERT_EQ(scaled, std::floor(scaled));
    // An odd whole number means the last of the 53 bits was set. A generator that filled only the
    // upper bits would give even numbers throughout.
    lowBitSet |= std::fmod(scaled, 2.0) == 1.0;
    // A float keeps 24 significant bits, so a draw that changes on the way through float must have
    // carried more.
    beyondFloat |= static_cast<double>(static_cast<float>(d)) != d;
  }
  EXPECT_TRUE(lowBitSet) << "the last mantissa bit never came out";
  EXPECT_TRUE(beyondFloat) << "no draw had more precision than a float";
  Random::InitState(11);
  for (double d : first) EXPECT_EQ(Random::valueDouble(), d);
  // Two 32-bit draws per double, from the same sequence as the other draws.
  Random::InitState(11);
  Random::NextUInt();
  Random::NextUInt();
  // Skipping two 32-bit draws uses up exactly the first double, so the next one is the second of
  // the sequence.
  EXPECT_EQ(Random::valueDouble(), first[1]);
}

TEST(RandomGenerator, PointsInsideTheUnitCircleAndSphereTakeTheirCoordinatesInOrder) {
  // x is the first draw, y the second (z the third): the same with every compiler.
  for (int dims : {2, 3}) {
    Random::InitState(99);
    const Vec3 p = dims == 2 ? Vec3(Random::insideUnitCircle(), 0) : Random::insideUnitSphere();
    Random::InitState(99);
    std::vector<float> draws;
    for (int i = 0; i < 64; ++i) draws.push_back(Random::Range(-1.0f, 1.0f));
    bool found = false;
    // The point may come from a later group of draws, so every whole group is tried: 31 pairs or
    // 21 triples from the 64 values. Stepping by `dims` keeps the groups aligned, and exact
    // equality is right because the same draws are repeated.
    for (size_t i = 0; i + 2 < draws.size() && !found; i += static_cast<size_t>(dims))
      found = draws[i] == p.x && draws[i + 1] == p.y && (dims == 2 || draws[i + 2] == p.z);
    EXPECT_TRUE(found) << dims << ": " << p.x << ", " << p.y << ", " << p.z;
  }
}
