/*
 * Checks the easing curves in two ways: EaseValue directly against a table of midpoints, and
 * through running tweens that use the default ease, a function or a keyframed curve.
 */
#include "engine/core/curve.h"
#include "engine/tween/ease.h"
#include "tween_fixture.h"

#include <gtest/gtest.h>

namespace eng::test {
namespace {

struct EaseCase {
  Ease ease;
  float mid;
};

class EaseTable : public ::testing::TestWithParam<EaseCase> {};

TEST_P(EaseTable, StartsAtZeroEndsAtOneAndHitsItsMidpoint) {
  const EaseCase& c = GetParam();
  EXPECT_FLOAT_EQ(EaseValue(c.ease, 0.0f), 0.0f) << EaseName(c.ease);
  EXPECT_FLOAT_EQ(EaseValue(c.ease, 1.0f), 1.0f) << EaseName(c.ease);
  EXPECT_NEAR(EaseValue(c.ease, 0.5f), c.mid, 1e-5f) << EaseName(c.ease);
  // Outside [0, 1] every curve holds its end values.
  EXPECT_FLOAT_EQ(EaseValue(c.ease, -0.5f), 0.0f);
  EXPECT_FLOAT_EQ(EaseValue(c.ease, 1.5f), 1.0f);
}

// InQuad is 0.5² = 0.25 and InExpo is 2^(10 * (0.5 - 1)) = 0.03125. At 0 that last formula would
// leave about 0.001, yet the test wants 0, so the ends need exact values.
INSTANTIATE_TEST_SUITE_P(StandardCurves, EaseTable,
                         ::testing::Values(EaseCase{Ease::Linear, 0.5f}, EaseCase{Ease::InSine, 0.2928932f},
                                           EaseCase{Ease::OutSine, 0.7071068f}, EaseCase{Ease::InOutSine, 0.5f},
                                           EaseCase{Ease::InQuad, 0.25f}, EaseCase{Ease::OutQuad, 0.75f},
                                           EaseCase{Ease::InBack, -0.0876975f}, EaseCase{Ease::OutBack, 1.0876975f},
                                           EaseCase{Ease::InExpo, 0.03125f}),
                         [](const auto& info) { return std::string(EaseName(info.param.ease)); });

TEST(Ease, DefaultIsOutQuad) { EXPECT_EQ(kDefaultEase, Ease::OutQuad); }

TEST_F(TweenTest, GivenNoEaseWhenHalfwayThenTheDefaultCurveApplies) {
  float x = 0.0f;
  Tweens::ToFloat([&] { return x; }, [&](float v) { x = v; }, 1.0f, 1.0f);
  Play(0.5);
  EXPECT_NEAR(x, EaseValue(kDefaultEase, 0.5f), 1e-3f);
}

TEST_F(TweenTest, CustomEasesFromAFunctionAndFromAKeyframedCurve) {
  float a = 0.0f, b = 0.0f;
  Tweens::ToFloat([&] { return a; }, [&](float v) { a = v; }, 10.0f, 1.0f).SetEase([](float t) { return t * t * t; });
  // A curve drawn over 2 time units is read over its whole length.
  Tweens::ToFloat([&] { return b; }, [&](float v) { b = v; }, 10.0f, 1.0f)
      .SetEase(AnimationCurve::Linear(0.0f, 0.0f, 2.0f, 1.0f));
  Play(0.5);
  // The cube gives 0.5³ * 10 = 1.25. The curve is read at time 1 of 2, which gives 0.5 and so 5;
  // read at 0.5 it would give only 2.5.
  EXPECT_NEAR(a, 1.25f, 0.01f);
  EXPECT_NEAR(b, 5.0f, 0.05f);
  // This carries both tweens past their one second, so the end values must be met exactly and not
  // just nearly.
  engine.RunFor(0.6);
  EXPECT_FLOAT_EQ(a, 10.0f);
  EXPECT_FLOAT_EQ(b, 10.0f);
}

}  // namespace
}  // namespace eng::test
