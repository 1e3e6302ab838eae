/*
 * Checks the debugging helpers: size formatting, prefixed log lines, drawn figures, the frame-rate
 * and memory read-outs and the crash tester. The first cases call static helpers and read the log
 * through a capture object; the others build small scenes on a headless engine and step it frame
 * by frame. Counts of pending lines and of logged crash errors are compared before and after a
 * call, so what was there earlier does not matter.
 */
#include "tools/debug/crash_tester.h"
#include "tools/debug/debug_tools.h"
#include "tools/debug/fps_counter.h"
#include "tools/debug/memory_usage.h"
#include "tools/tools_test.h"

#include "engine/render/debug_lines.h"

using Core::DebugTools;
using eng::LogLevel;

namespace {

struct PrettyCase {
  long long bytes;
  const char* text;
};

class PrettySize : public ::testing::TestWithParam<PrettyCase> {};

TEST_P(PrettySize, WritesTheLargestUnitAboveOne) {
  EXPECT_EQ(DebugTools::byteToPrettySize(GetParam().bytes), GetParam().text);
}

// The unit is picked by the rounded value, which has to exceed 1. For 1503238554 the Gb value
// fails that, and one unit down 1503238554 / 1048576 is 1433.6, written as 1434.
INSTANTIATE_TEST_SUITE_P(Sizes, PrettySize,
                         ::testing::Values(PrettyCase{1536, "2Kb (1536 bytes)"},   // 1.5 rounds to even 2
                                           PrettyCase{1000, "1000B (1000 bytes)"}, // 0.98 Kb rounds to 1
                                           PrettyCase{2560, "2Kb (2560 bytes)"},   // 2.5 rounds to even 2
                                           PrettyCase{0, "0B (0 bytes)"},
                                           // 1.4 Gb rounds to 1 Gb, so it is written in Mb.
                                           PrettyCase{1503238554LL, "1434Mb (1503238554 bytes)"},
                                           PrettyCase{3LL * 1024 * 1024 * 1024 * 1024, "3Tb (3298534883328 bytes)"}));

TEST(DebugToolsLog, TopicsCarryTheirPrefix) {
  eng::LogCapture log;
  DebugTools::LogPathfinding("a");
  DebugTools::LogSaveLoad("b");
  DebugTools::LogSequence("c");
  DebugTools::LogTracking("d");
  ASSERT_EQ(log.lines().size(), 4u);
  EXPECT_EQ(log.lines()[0].text, "Pathfinding: a");
  EXPECT_EQ(log.lines()[1].text, "SaveLoad: b");
  EXPECT_EQ(log.lines()[2].text, "Sequence: c");
  EXPECT_EQ(log.lines()[3].text, "Tracking: d");
}

// Unlike the C assert, a true condition is the one that reports. The None style silences even
// that.
TEST(DebugToolsLog, AssertActsOnlyWhenTheConditionHolds) {
  eng::LogCapture log;
  DebugTools::Assert(false, "quiet", DebugTools::AssetStyle::Error);
  DebugTools::Assert(true, "nothing", DebugTools::AssetStyle::None);
  EXPECT_TRUE(log.lines().empty());
  DebugTools::Assert(true, "bad", DebugTools::AssetStyle::Error);
  DebugTools::Assert(true, "odd", DebugTools::AssetStyle::Warning);
  EXPECT_EQ(log.Count(LogLevel::Error, "ASSET ERROR bad"), 1);
  EXPECT_EQ(log.Count(LogLevel::Warning, "ASSET WARNING odd"), 1);
}

class DebugDrawing : public ToolsTest {};

TEST_F(DebugDrawing, FiguresDrawTheirLineCounts) {
  // Lines may already be waiting to be drawn, so the checks use the difference from this count.
  const int before = eng::Debug::pendingLineCount();
  DebugTools::DrawCube(eng::Vec3(0), eng::Colors::red, eng::Vec3(1));
  EXPECT_EQ(eng::Debug::pendingLineCount() - before, 12);
  DebugTools::DrawPoint(eng::Vec3(0), eng::Colors::red, 1);
  EXPECT_EQ(eng::Debug::pendingLineCount() - before, 12 + 15);
  DebugTools::ArrowForDebug(eng::Vec3(0), eng::Vec3(0));  // a zero direction draws nothing
  EXPECT_EQ(eng::Debug::pendingLineCount() - before, 27);
  DebugTools::ArrowForDebug(eng::Vec3(0), eng::Vec3(0, 0, 2));
  EXPECT_EQ(eng::Debug::pendingLineCount() - before, 30);
}

TEST_F(DebugDrawing, ArrowHeadPointsBackFromTheTipAtTheAngle) {
  eng::Vec3 right, left;
  // Worked for length 0.5 and 30 degrees: each line goes back 0.5 * cos 30 = 0.433 to z 1.567 and
  // sideways 0.5 * sin 30 = 0.25.
  DebugTools::ArrowHead(eng::Vec3(0), eng::Vec3(0, 0, 2), 0.5f, 30.0f, right, left);
  const eng::Vec3 tip(0, 0, 2);
  EXPECT_NEAR(eng::Distance(right, tip), 0.5f, 1e-4f);
  EXPECT_NEAR(eng::Distance(left, tip), 0.5f, 1e-4f);
  // Both lines lean back towards the start, one on each side, cos 30 deep.
  EXPECT_NEAR(right.z, 2 - 0.5f * std::cos(0.5235988f), 1e-4f);
  EXPECT_NEAR(left.z, right.z, 1e-4f);
  EXPECT_NEAR(right.x, -left.x, 1e-4f);
  EXPECT_NEAR(std::fabs(right.x), 0.25f, 1e-4f);
  EXPECT_NEAR(right.y, 0.0f, 1e-4f);
}

// [SECTION] frame-rate read-out

class FpsReadOut : public ToolsTest {
 protected:
  // Builds the scene without running a frame. The counter subscribes when it starts, so a test
  // that feeds frames through the manager has to run the engine once first.
  FpsReadOut() {
    auto* go = eng::GameObject::Create("Fps");
    manager = go->AddComponent<eventkit::FpsManagerBehavior>();
    manager->Init();
    counter = eng::GameObject::Create("FpsCounter")->AddComponent<Core::FPSCounter>();
    counter->gradientFramerate = RedToGreen();
    counter->txt = MakeText("FpsText", &counter->transform());
  }
  eventkit::FpsManagerBehavior* manager;
  Core::FPSCounter* counter;
};

TEST_F(FpsReadOut, ShowsTheAverageFromTheTwentiethFrame) {
  engine().RunFrames(1);  // the counter subscribes as it starts
  counter->txt->text.clear();
  // A rate of 59.6 tells cutting from rounding: 1132 / 19 is about 59.58, which would read 60 if
  // rounded.
  for (int i = 0; i < 18; ++i) manager->AddFrame(1.0f / 59.6f);
  EXPECT_EQ(counter->txt->text, "");
  manager->AddFrame(1.0f / 59.6f);
  manager->AddFrame(1.0f / 59.6f);
  // Nineteen frames at 59.6 sum to 1132.4, cut to 1132: 59.
  EXPECT_EQ(counter->txt->text, "59");
}

TEST_F(FpsReadOut, TextHasTwoDigitsAndTheGradientIsReadAtFpsOverTarget) {
  EXPECT_EQ(Core::FPSCounter::FormatFps(7), "07");
  EXPECT_EQ(Core::FPSCounter::FormatFps(120), "120");
  EXPECT_FLOAT_EQ(Core::FPSCounter::GradientPosition(15, 30), 0.5f);
  // A target of zero or below gives the same result as a target of 60: 30 / 60 = 0.5.
  EXPECT_FLOAT_EQ(Core::FPSCounter::GradientPosition(30, -1), 0.5f);
  EXPECT_FLOAT_EQ(Core::FPSCounter::GradientPosition(30, 0), 0.5f);

  eng::Application::SetTargetFrameRate(30);
  counter->OnFpsUpdated(15);
  EXPECT_EQ(counter->txt->text, "15");
  const eng::Color mid = RedToGreen().Evaluate(0.5f);
  EXPECT_NEAR(counter->txt->color.r, mid.r, 1e-5f);
  EXPECT_NEAR(counter->txt->color.g, mid.g, 1e-5f);
  // The target rate is global to the application; left at 30 it would carry over into later tests.
  eng::Application::SetTargetFrameRate(-1);
}

TEST_F(FpsReadOut, InitHidesAndToggleFlips) {
  counter->Init();
  EXPECT_FALSE(counter->isShown());
  counter->ToggleFrameRate();
  EXPECT_TRUE(counter->isShown());
  counter->ToggleFrameRate();
  EXPECT_FALSE(counter->isShown());
}

TEST_F(FpsReadOut, ADestroyedCounterIsNoLongerTold) {
  engine().RunFrames(1);
  EXPECT_EQ(manager->FpsEvent().ListenerCount(), 1u);
  eng::Destroy(&counter->gameObject());
  // The destroy gets one frame to take effect before the listeners are counted.
  engine().RunFrames(1);
  EXPECT_EQ(manager->FpsEvent().ListenerCount(), 0u);
  for (int i = 0; i < 25; ++i) manager->AddFrame(1.0f / 60.0f);  // nobody to tell: no crash
}

// [SECTION] memory read-out

TEST_F(ToolsTest, MemoryReadOutShowsTheShareInUse) {
  auto* mem = eng::GameObject::Create("Memory")->AddComponent<Core::MemoryUsage>();
  mem->_txt = MakeText("MemoryText");
  mem->_gradientMemory = RedToGreen();
  mem->Show(425, 1000);
  EXPECT_EQ(mem->_txt->text, "42.5 %");
  // The gradient runs linearly from red at 0 to green at 1, so the green channel equals the share
  // read, 425 / 1000.
  EXPECT_NEAR(mem->_txt->color.g, 0.425f, 1e-4f);
  mem->Show(5, 100);
  EXPECT_EQ(mem->_txt->text, "05.0 %");
  mem->Show(10, 0);  // nothing reserved: empty, not a division by zero
  EXPECT_EQ(mem->_txt->text, "00.0 %");
  engine().RunFrames(1);  // a real reading of this process
  // The real figure differs from run to run, so the checks cover the format and that it is not
  // zero.
  EXPECT_NE(mem->_txt->text.find(" %"), std::string::npos);
  EXPECT_NE(mem->_txt->text, "00.0 %");
}

// [SECTION] crash tester

TEST_F(ToolsTest, CrashTesterThrowsAtFrameOneThenEvery501Frames) {
  eng::LogCapture log;
  eng::GameObject::Create("Crash")->AddComponent<VYK::GameEventProto::Demo::CrashTesterBehavior>();
  std::vector<int> frames;
  for (int frame = 1; frame <= 1100; ++frame) {
    // The thrown exception is logged as an error and the loop goes on, so comparing the count
    // around each frame tells which frame threw.
    const int before = log.Count(LogLevel::Error, "test exception please ignore");
    engine().RunFrames(1);
    if (log.Count(LogLevel::Error, "test exception please ignore") > before) frames.push_back(frame);
  }
  // The gap is 501 frames: 1 + 501 = 502 and 502 + 501 = 1003; the next, 1504, is past the 1100
  // run here.
  EXPECT_EQ(frames, (std::vector<int>{1, 502, 1003}));
}

}  // namespace
