/*
 * Steps the engine with its test clock and checks the time values it reports. Time scale,
 * clamping, suspension and scene loads each change how far game time moves in a frame. A counting
 * behaviour shows how many fixed steps were run.
 */
#include "test_engine.h"

using namespace eng;

namespace {
class StepCounter : public Behaviour {
  ENGINE_COMPONENT(StepCounter)
 public:
  int fixed = 0;
  float lastFixedDelta = 0;
  void FixedUpdate() override {
    ++fixed;
    lastFixedDelta = Time::deltaTime();
  }
};
}  // namespace

class TimeTest : public EngineTest {};

TEST_F(TimeTest, TestClockAdvancesExactlyOneFramePerStep) {
  engine().RunFrames(60);
  EXPECT_EQ(Time::frameCount(), 60);
  EXPECT_NEAR(Time::timeAsDouble(), 1.0, 1e-9);
  EXPECT_NEAR(Time::unscaledTimeAsDouble(), 1.0, 1e-9);
  EXPECT_FLOAT_EQ(Time::deltaTime(), 1.0f / 60.0f);
}

TEST_F(TimeTest, FixedStepsComeFromTheAccumulator) {
  auto* c = GameObject::Create("c")->AddComponent<StepCounter>();
  engine().RunFor(1.0);
  // One second divided into steps of 0.02 s gives 50 calls.
  EXPECT_EQ(c->fixed, 50) << "0.02 s steps in one second";
  EXPECT_FLOAT_EQ(c->lastFixedDelta, 0.02f) << "deltaTime is the fixed step inside FixedUpdate";
}

TEST_F(TimeTest, TimeScaleSlowsGameTimeButNotRealTime) {
  Time::SetTimeScale(0.5f);
  engine().RunFor(1.0);
  EXPECT_NEAR(Time::timeAsDouble(), 0.5, 1e-6);
  EXPECT_NEAR(Time::unscaledTimeAsDouble(), 1.0, 1e-6);
}

TEST_F(TimeTest, ZeroFixedStepPausesPhysicsWithoutStallingFrames) {
  auto* c = GameObject::Create("c")->AddComponent<StepCounter>();
  // Frame time can't be divided into steps of zero length, so no fixed step may run while frames
  // still count up.
  Time::SetFixedDeltaTime(0.0f);
  engine().RunFrames(30);
  EXPECT_EQ(c->fixed, 0);
  EXPECT_EQ(Time::frameCount(), 30);
  Time::SetFixedDeltaTime(0.01f);
  engine().RunFor(0.5);
  // 0.5 s at 0.01 s gives 50. The 30 paused frames lasted another 0.5 s, and had that time been
  // saved up the count would be 100.
  EXPECT_EQ(c->fixed, 50);
}

TEST_F(TimeTest, ALongFrameIsClampedToTheMaximumDelta) {
  // The clock jumps 5 s before a single frame, yet game time moves on by only a third of a second.
  engine().testClock()->Advance(5.0);
  engine().Frame();
  EXPECT_NEAR(Time::timeAsDouble(), 1.0 / 3.0, 1e-6);
}

TEST_F(TimeTest, SuspendedEngineAdvancesNoTime) {
  engine().SetSuspended(true);
  engine().RunFrames(10);
  EXPECT_EQ(Time::timeAsDouble(), 0.0);
  engine().SetSuspended(false);
  engine().RunFrames(1);
  EXPECT_GT(Time::timeAsDouble(), 0.0);
}

TEST_F(TimeTest, TimeSinceLevelLoadRestartsWithEachScene) {
  engine().scenes().Register(0, "a", [](Scene&) {});
  // Lets a full second pass first, so a timer that did not restart would fail the 0.05 s limit
  // below.
  engine().RunFor(1.0);
  engine().scenes().LoadScene(0);
  engine().RunFrames(1);
  EXPECT_LT(Time::timeSinceLevelLoad(), 0.05f);
}
