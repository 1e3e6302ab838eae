// Time warps on the running frame: real-time progress, pause, the physics step in proportion.
#include "template/frame/time_manager.h"

#include "engine/core/time.h"

#include "../template_test.h"

namespace {

class TimeManagerTest : public TemplateTest {
 protected:
  // fixedInit is read before the manager is created and initialised, so it holds the unscaled
  // physics step that later checks scale or expect back.
  void SetUp() override {
    Loaded();
    fixedInit = eng::Time::fixedDeltaTime();
    tm = eng::GameObject::Create("Time")->AddComponent<tpl::TimeManager>();
    core->TimeManager = tm;
    tm->Init(core);
  }
  /// Frames with the manager's update, as a game using warps runs it.
  void Frames(int n) {
    // The manager is updated by hand after each engine frame, so n frames give it n updates and
    // the values a test reads come from the last one.
    for (int i = 0; i < n; ++i) {
      engine_->RunFrames(1);
      tm->DoUpdate();
    }
  }
  static tpl::TimewarpSettings Warp(float duration, eng::AnimationCurve curve) {
    tpl::TimewarpSettings w;
    w.DurationTimewarp = duration;
    w.TimeScaleSinceStartWarp = std::move(curve);
    return w;
  }
  tpl::TimeManager* tm = nullptr;
  float fixedInit = 0.0f;
};

TEST_F(TimeManagerTest, ATwoSecondWarpFromSlowToNormalEndsAtScaleOneWithThePhysicsStepRestored) {
  tm->StartTimeWarp(Warp(2.0f, eng::AnimationCurve::Linear(0, 0.2f, 1, 1)));
  ASSERT_TRUE(tm->IsTimeWarping());
  Frames(60);  // one real second, whatever the scale
  EXPECT_TRUE(tm->IsTimeWarping());
  // After 1 s of a 2 s warp the curve is read at 0.5, which gives 0.2 + 0.8 × 0.5 = 0.6. The
  // curve's time axis is a fraction of the duration, not seconds.
  EXPECT_NEAR(eng::Time::timeScale(), 0.6f, 0.02f);
  EXPECT_NEAR(eng::Time::fixedDeltaTime(), fixedInit * eng::Time::timeScale(), 1e-6f);
  EXPECT_NEAR(tm->TimeSinceTimeWarp(), 1.0f, 1e-3f);
  // 60 + 58 = 118 frames are about 1.97 s, just short of the end; the next four make 122 frames,
  // about 2.03 s, and cross it.
  Frames(58);
  EXPECT_TRUE(tm->IsTimeWarping());
  EXPECT_LT(eng::Time::timeScale(), 1.0f);
  Frames(4);
  EXPECT_FALSE(tm->IsTimeWarping());
  EXPECT_EQ(eng::Time::timeScale(), 1.0f);
  EXPECT_EQ(eng::Time::fixedDeltaTime(), fixedInit);
}

TEST_F(TimeManagerTest, ANegativeCurveValueStopsTimeWithoutGoingBackwards) {
  tm->StartTimeWarp(Warp(1.0f, eng::AnimationCurve::Constant(0, 1, -0.5f)));
  Frames(3);
  EXPECT_EQ(eng::Time::timeScale(), 0.0f);
  EXPECT_EQ(eng::Time::fixedDeltaTime(), 0.0f);
  // With the first three this makes 63 frames, 1.05 s of real time, which is enough to finish a
  // one-second warp whose own scale is 0.
  Frames(60);
  EXPECT_FALSE(tm->IsTimeWarping()) << "the warp runs on real time even at scale 0";
  EXPECT_EQ(eng::Time::timeScale(), 1.0f);
  EXPECT_EQ(eng::Time::fixedDeltaTime(), fixedInit);
}

TEST_F(TimeManagerTest, AWarpHoldsWhileTheGameIsPausedAndGoesOnAfter) {
  tm->StartTimeWarp(Warp(1.0f, eng::AnimationCurve::Linear(0, 0.2f, 1, 1)));
  Frames(30);
  float held = tm->TimeSinceTimeWarp();
  float scale = eng::Time::timeScale();
  core->TogglePause(true, false);
  // Two seconds pass here, twice the warp's whole duration, so a warp that kept counting during
  // the pause would have ended.
  Frames(120);
  EXPECT_TRUE(tm->IsTimeWarping());
  EXPECT_EQ(tm->TimeSinceTimeWarp(), held);
  EXPECT_EQ(eng::Time::timeScale(), scale);
  core->TogglePause(false, false);
  // Only unpaused frames count: 30 + 32 = 62, just over the one second the warp lasts.
  Frames(32);
  EXPECT_FALSE(tm->IsTimeWarping());
}

TEST_F(TimeManagerTest, IgnoredWarpsAndTheWaysAWarpEnds) {
  tpl::TimewarpSettings none = Warp(0.0f, eng::AnimationCurve::Constant(0, 1, 0.1f));
  tm->StartTimeWarp(none);
  EXPECT_FALSE(tm->IsTimeWarping()) << "no duration";
  tpl::TimewarpSettings notInGame = Warp(1.0f, eng::AnimationCurve::Constant(0, 1, 0.1f));
  notInGame.IsInGame = false;
  tm->StartTimeWarp(notInGame);
  EXPECT_FALSE(tm->IsTimeWarping()) << "not allowed in game";

  tm->_settingsBulletTime = Warp(3.0f, eng::AnimationCurve::Constant(0, 1, 0.25f));
  tm->StartTimeWarpBulletTime();
  Frames(30);
  EXPECT_EQ(eng::Time::timeScale(), 0.25f);
  EXPECT_FLOAT_EQ(eng::Time::fixedDeltaTime(), fixedInit * 0.25f);
  tm->StartTimeWarpBulletTime();
  EXPECT_EQ(tm->TimeSinceTimeWarp(), 0.0f) << "a new warp replaces the one in progress";
  tm->StopTimeWarp();
  EXPECT_FALSE(tm->IsTimeWarping());
  EXPECT_EQ(eng::Time::timeScale(), 1.0f);
  EXPECT_EQ(eng::Time::fixedDeltaTime(), fixedInit);

  tm->ChangeTimeScaleTo(0.5f);
  EXPECT_FLOAT_EQ(eng::Time::fixedDeltaTime(), fixedInit * 0.5f);
  // This warp starts while the scale is already 0.5. Reset must still bring back 1 and the initial
  // step, not the values in force before the warp.
  tm->StartTimeWarpBulletTime();
  tm->Reset();
  EXPECT_FALSE(tm->IsTimeWarping());
  EXPECT_EQ(eng::Time::timeScale(), 1.0f);
  EXPECT_EQ(eng::Time::fixedDeltaTime(), fixedInit);
}

}  // namespace
