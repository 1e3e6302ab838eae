/*
 * Starts coroutines on a headless engine and checks when they run, resume and end. The small
 * routines at the top append strings to a Host's log, so a test can compare the exact order of
 * steps. StartRoutine runs a routine up to its first wait inside the call itself; after that
 * RunFrames or RunFor has to move it on. Tests that cut a routine short look at the handle's
 * status, at RunningCount, or at a flag set by a destructor inside the coroutine frame.
 */
#include "test_engine.h"

#include <string>
#include <vector>

using namespace eng;

namespace {
class Host : public Behaviour {
  ENGINE_COMPONENT(Host)
 public:
  std::vector<std::string> log;
};

Routine Waits(Host& h, float seconds) {
  h.log.push_back("start@" + std::to_string(Time::frameCount()));
  co_await WaitForSeconds(seconds);
  h.log.push_back("after@" + std::to_string(Time::frameCount()));
}

Routine Frames(Host& h) {
  h.log.push_back("f0");
  co_await NextFrame();
  h.log.push_back("f1");
  co_await NextFrame();
  h.log.push_back("f2");
}

Routine Child(Host& h) {
  h.log.push_back("child-start");
  co_await WaitForSeconds(0.1f);
  h.log.push_back("child-end");
}

Routine Parent(Host& h) {
  h.log.push_back("parent-start");
  co_await Child(h);
  h.log.push_back("parent-end");
}

// Lives as a local inside a coroutine frame, so its destructor shows that the frame was really
// destroyed and not just left suspended. The flag it points to must outlive the routine.
struct Tracker {
  bool* destroyed;
  ~Tracker() { *destroyed = true; }
};

// Has no way out of its loop, so ~Tracker can run only when something destroys the suspended frame
// from outside.
Routine Forever(Host& h, bool* destroyed) {
  Tracker t{destroyed};
  for (;;) {
    h.log.push_back("tick");
    co_await NextFrame();
  }
}

// The wait comes first so that the exception is thrown while the engine resumes the routine, not
// inside StartRoutine.
Routine Throws(Host& h) {
  h.log.push_back("before");
  co_await NextFrame();
  throw std::runtime_error("routine failed");
}
}  // namespace

class RoutineTest : public EngineTest {
 protected:
  // The base class constructor has already built the engine by the time this initializer runs.
  Host* host = GameObject::Create("host")->AddComponent<Host>();
};

TEST_F(RoutineTest, RunsAtOnceUpToItsFirstWait) {
  auto h = host->StartRoutine(Frames(*host));
  EXPECT_EQ(host->log, (std::vector<std::string>{"f0"}));
  EXPECT_TRUE(h.IsRunning());
  // Two waits split the three entries: f0 comes from StartRoutine, f1 from this frame and f2 from
  // the next, in which the routine also ends.
  engine().RunFrames(1);
  EXPECT_EQ(host->log.back(), "f1");
  engine().RunFrames(1);
  EXPECT_EQ(host->log.back(), "f2");
  EXPECT_FALSE(h.IsRunning());
  EXPECT_EQ(h.Status(), RoutineStatus::Succeeded);
}

TEST_F(RoutineTest, ScaledWaitFollowsTimeScaleAndRealtimeWaitDoesNot) {
  Time::SetTimeScale(0.5f);
  // At scale 0.5 a scaled wait of 0.5 s needs 1.0 s on the unscaled clock.
  host->StartRoutine(Waits(*host, 0.5f));
  // The host is a parameter and not a capture: parameters are kept in the coroutine frame, while
  // captures would stay in the lambda object.
  auto real = [](Host& h) -> Routine {
    co_await WaitForSecondsRealtime(0.5f);
    h.log.push_back("real");
  };
  host->StartRoutine(real(*host));
  // 0.6 s unscaled is 0.3 s of game time, so only the realtime wait is over and the log holds
  // "start@" and "real".
  engine().RunFor(0.6);
  EXPECT_EQ(host->log.back(), "real");
  EXPECT_EQ(host->log.size(), 2u) << "scaled wait still pending after 0.3 s of game time";
  // The total is now 1.1 s unscaled, or 0.55 s of game time, which passes the 0.5 s wait.
  engine().RunFor(0.5);
  EXPECT_EQ(host->log.back().rfind("after@", 0), 0u);
}

TEST_F(RoutineTest, ZeroWaitStillWaitsAFrame) {
  host->StartRoutine(Waits(*host, 0.0f));
  EXPECT_EQ(host->log.size(), 1u);
  engine().RunFrames(1);
  EXPECT_EQ(host->log.size(), 2u);
}

TEST_F(RoutineTest, WaitUntilAndWaitWhile) {
  bool flag = false;
  // The flag goes in by reference so that the predicates see the changes the test makes between
  // frames.
  auto r = [](Host& h, bool& f) -> Routine {
    co_await WaitUntil([&f] { return f; });
    h.log.push_back("until");
    co_await WaitWhile([&f] { return f; });
    h.log.push_back("while");
  };
  host->StartRoutine(r(*host, flag));
  engine().RunFrames(3);
  EXPECT_TRUE(host->log.empty());
  flag = true;
  engine().RunFrames(1);
  EXPECT_EQ(host->log, (std::vector<std::string>{"until"}));
  // The flag is still true, so WaitWhile keeps the routine suspended and the log does not grow.
  engine().RunFrames(2);
  EXPECT_EQ(host->log.size(), 1u);
  flag = false;
  engine().RunFrames(1);
  EXPECT_EQ(host->log.back(), "while");
}

TEST_F(RoutineTest, NestedRoutineRunsToTheEndBeforeTheParentGoesOn) {
  host->StartRoutine(Parent(*host));
  // Awaiting the child starts it in the same call, so both start entries are there before any
  // frame has run.
  EXPECT_EQ(host->log, (std::vector<std::string>{"parent-start", "child-start"}));
  engine().RunFor(0.2);
  EXPECT_EQ(host->log, (std::vector<std::string>{"parent-start", "child-start", "child-end", "parent-end"}));
}

TEST_F(RoutineTest, AwaitingAHandleWaitsForThatRoutine) {
  auto first = host->StartRoutine(Waits(*host, 0.3f));
  auto second = [](Host& h, RoutineHandle other) -> Routine {
    co_await other;
    h.log.push_back("second");
  };
  host->StartRoutine(second(*host, first));
  // The first routine waits 0.3 s: at 0.2 s it is still pending, at 0.4 s it is done and the
  // awaiting one has gone on.
  engine().RunFor(0.2);
  EXPECT_NE(host->log.back(), "second");
  engine().RunFor(0.2);
  EXPECT_EQ(host->log.back(), "second");
}

TEST_F(RoutineTest, StoppingDestroysTheFrameAndRunsItsCleanup) {
  bool destroyed = false;
  auto h = host->StartRoutine(Forever(*host, &destroyed));
  engine().RunFrames(2);
  h.Stop();
  // Checked with no frame in between, so Stop() itself must destroy the frame.
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(h.Status(), RoutineStatus::Aborted);
  size_t n = host->log.size();
  engine().RunFrames(2);
  EXPECT_EQ(host->log.size(), n) << "a stopped routine never resumes";
  h.Stop();  // stopping twice is harmless
}

TEST_F(RoutineTest, StoppingAParentStopsItsNestedRoutine) {
  auto h = host->StartRoutine(Parent(*host));
  h.Stop();
  // 0.3 s is well past the child's 0.1 s wait, so a child that was still alive would have logged
  // "child-end".
  engine().RunFor(0.3);
  EXPECT_EQ(host->log, (std::vector<std::string>{"parent-start", "child-start"}));
  EXPECT_EQ(engine().routines().RunningCount(), 0);
}

TEST_F(RoutineTest, OwnerDestroyedOrDeactivatedStopsItsRoutines) {
  bool destroyedA = false, destroyedB = false;
  host->StartRoutine(Forever(*host, &destroyedA));
  host->gameObject().SetActive(false);
  EXPECT_TRUE(destroyedA) << "deactivation stops routines";

  Host* other = GameObject::Create("other")->AddComponent<Host>();
  other->StartRoutine(Forever(*other, &destroyedB));
  Destroy(&other->gameObject());
  engine().RunFrames(1);
  EXPECT_TRUE(destroyedB);
  EXPECT_EQ(engine().routines().RunningCount(), 0);
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectIsRefused) {
  LogCapture log;
  host->gameObject().SetActive(false);
  // Not even the part before the first wait runs, which is why "f0" is missing from the log.
  auto h = host->StartRoutine(Frames(*host));
  EXPECT_FALSE(h.IsRunning());
  EXPECT_TRUE(host->log.empty());
  EXPECT_EQ(log.Count(LogLevel::Error, "inactive"), 1);
}

TEST_F(RoutineTest, ExceptionIsLoggedAndTheRoutineFails) {
  LogCapture log;
  auto h = host->StartRoutine(Throws(*host));
  engine().RunFrames(2);
  EXPECT_EQ(h.Status(), RoutineStatus::Failed);
  EXPECT_EQ(log.Count(LogLevel::Error, "routine failed"), 1);
}

TEST_F(RoutineTest, ARoutineMayStopItselfAndStopAllFromInside) {
  // Passed by reference because the handle is assigned only after StartRoutine returns. By then
  // the routine has stopped at its first wait, and it reads the handle no earlier than the next
  // frame.
  RoutineHandle self;
  auto r = [](Host& h, RoutineHandle& me) -> Routine {
    h.log.push_back("a");
    co_await NextFrame();
    me.Stop();
    h.log.push_back("b");  // runs on to the next wait, then the routine is gone
    co_await NextFrame();
    h.log.push_back("never");
  };
  self = host->StartRoutine(r(*host, self));
  engine().RunFrames(3);
  EXPECT_EQ(host->log, (std::vector<std::string>{"a", "b"}));
}

TEST_F(RoutineTest, StoppingEverythingFromInsideARoutineEndsTheWalkSafely) {
  bool destroyed = false;
  auto stopper = [](Host& h) -> Routine {
    co_await NextFrame();
    h.log.push_back("stop all");
    Engine::Current().routines().StopEverything();
    h.log.push_back("after");  // runs on to the next wait, then the routine is gone
    co_await NextFrame();
    h.log.push_back("never");
  };
  // The stopper starts first but logs nothing before its wait, so "tick" leads the log. In the
  // first frame it stops everything before Forever gets a second tick.
  host->StartRoutine(stopper(*host));
  host->StartRoutine(Forever(*host, &destroyed));
  engine().RunFrames(3);
  EXPECT_EQ(host->log, (std::vector<std::string>{"tick", "stop all", "after"}));
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(engine().routines().RunningCount(), 0);
  host->StartRoutine(Frames(*host));
  engine().RunFrames(1);
  EXPECT_EQ(host->log.back(), "f1") << "routines started afterwards run as usual";
}
