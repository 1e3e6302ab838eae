/*
 * Checks that a sequence puts its tweens, waits and callbacks at the right points of its timeline,
 * also when nested or looped. A test builds the sequence first, because it takes no more steps
 * once it has started. Play then runs the update that puts it at time 0, and RunFor moves the
 * clock on from there. Handlers made by Record append to calls, so one list shows both what ran
 * and in which order.
 */
#include "tween_fixture.h"

namespace eng::test {
namespace {

TEST_F(TweenTest, SequenceRunsAppendInsertIntervalAndCallbacksInTimelineOrder) {
  float x = 0.0f;
  auto getX = [&] { return x; };
  auto setX = [&](float v) { x = v; };
  Sequence s = Tweens::NewSequence();
  s.AppendCallback(Record("at 0"));
  s.Append(Tweens::ToFloat(getX, setX, 1.0f, 0.5f).SetEase(Ease::Linear).OnStart(Record("up starts")));
  s.AppendInterval(0.25f);
  s.AppendCallback(Record("at 0.75"));
  s.InsertCallback(0.3f, Record("first at 0.3"));
  s.InsertCallback(0.3f, Record("second at 0.3"));
  // Two tweens inserted at the same time start in the same frame.
  s.Insert(0.75f, Tweens::ToFloat(getX, setX, 3.0f, 0.25f).SetEase(Ease::Linear).OnStart(Record("a starts")));
  s.Insert(0.75f, Tweens::DelayedCall(0.1f, Record("b done")).OnStart(Record("b starts")));
  s.OnComplete(Record("done"));
  // The float tween inserted at 0.75 ends last, at 0.75 + 0.25 = 1.0. The delayed call ends at
  // 0.85, and callbacks add no length.
  EXPECT_FLOAT_EQ(s.Duration(), 1.0f);

  Play();  // the first update: time 0
  EXPECT_EQ(calls, (std::vector<std::string>{"at 0", "up starts"}));
  engine.RunFor(0.25);
  EXPECT_NEAR(x, 0.5f, 1e-3f);
  EXPECT_EQ(calls.size(), 2u);
  engine.RunFor(0.1);  // 0.35 s: both callbacks at 0.3, in the order they were added
  EXPECT_EQ(calls, (std::vector<std::string>{"at 0", "up starts", "first at 0.3", "second at 0.3"}));
  engine.RunFor(0.3);  // 0.65 s: in the interval, the first tween has ended on its end value
  EXPECT_FLOAT_EQ(x, 1.0f);
  EXPECT_EQ(calls.size(), 4u);
  engine.RunFor(0.15);  // 0.8 s
  ASSERT_EQ(calls.size(), 7u);
  EXPECT_EQ(calls[4], "at 0.75");
  EXPECT_EQ(calls[5], "a starts");
  EXPECT_EQ(calls[6], "b starts");
  // About 1 + 2 * 0.05 / 0.25 = 1.4. Had the start value been read when the tween was made, x
  // would run from 0 and be near 0.6 here.
  EXPECT_GT(x, 1.0f);  // the second tween started from where the first ended
  engine.RunFor(0.25);
  EXPECT_FLOAT_EQ(x, 3.0f);
  EXPECT_EQ(calls.back(), "done");
  EXPECT_NE(std::find(calls.begin(), calls.end(), "b done"), calls.end());
  EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenTest, ConductorWaitRunsItsCallbackAfterTheWaitAndIsFoundByItsObjectUntilThen) {
  GameObject* conductor = GameObject::Create("Conductor");
  Sequence s = Tweens::NewSequence();
  // The id is the only link to the conductor, as the sequence moves nothing on it.
  s.SetId(conductor);
  s.AppendInterval(3.1f);
  s.AppendCallback([&] {
    // Still pending while its own callback runs.
    calls.push_back(Tweens::IsTweening(conductor) ? "pending in callback" : "gone in callback");
  });
  EXPECT_TRUE(Tweens::IsTweening(conductor));
  // 3.05 s and then 3.15 s lie about three frames on either side of the 3.1 s wait, so frame
  // rounding does not decide the result.
  Play(3.05);
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(Tweens::IsTweening(conductor));
  engine.RunFor(0.1);
  EXPECT_EQ(calls, (std::vector<std::string>{"pending in callback"}));
  EXPECT_FALSE(Tweens::IsTweening(conductor));
}

// Without a tween or interval the length is zero, so a single update runs the callback and then
// completes the sequence.
TEST_F(TweenTest, CallbackOnlySequenceRunsAtTimeZeroInTheFirstUpdate) {
  Sequence s = Tweens::NewSequence();
  s.AppendCallback(Record("now"));
  s.OnComplete(Record("done"));
  EXPECT_TRUE(calls.empty());
  Play();
  EXPECT_EQ(calls, (std::vector<std::string>{"now", "done"}));
}

TEST_F(TweenTest, JoinAndNestedSequencesKeepTheirPlaces) {
  Sequence inner = Tweens::NewSequence();
  inner.AppendInterval(0.2f);
  inner.AppendCallback(Record("inner"));
  Sequence outer = Tweens::NewSequence();
  outer.AppendInterval(0.5f);
  outer.Append(Tweens::Scale(tr, 2.0f, 0.4f));
  outer.Join(inner);  // starts with the scale, at 0.5
  // Shifts what was added before it: the inner callback is due at 0.1 + 0.5 + 0.2 = 0.8. Without
  // the shift it would run at 0.7 and already be in calls at 0.75.
  outer.PrependInterval(0.1f);
  EXPECT_FLOAT_EQ(outer.Duration(), 1.0f);
  Play(0.75);
  EXPECT_TRUE(calls.empty());
  engine.RunFor(0.1);
  EXPECT_EQ(calls, (std::vector<std::string>{"inner"}));
  engine.RunFor(0.2);
  EXPECT_TRUE(Near(tr.localScale(), Vec3(2.0f)));
}

TEST_F(TweenTest, SequenceLoopsRestartTheirTweensAndCallbacks) {
  Sequence s = Tweens::NewSequence();
  s.Append(Tweens::LocalMoveX(tr, 1.0f, 0.5f).SetEase(Ease::Linear));
  s.AppendCallback(Record("loop"));
  // A loop lasts 0.5 s, so 0.75 s is halfway through the second one and the sequence ends at 1.5
  // s.
  s.SetLoops(3);
  Play(0.25);
  EXPECT_NEAR(tr.localPosition().x, 0.5f, 1e-3f);
  engine.RunFor(0.5);  // 0.75 s: second loop, back from the start
  EXPECT_NEAR(tr.localPosition().x, 0.5f, 1e-3f);
  EXPECT_EQ(calls.size(), 1u);
  engine.RunFor(1.0);
  EXPECT_EQ(calls.size(), 3u);
  EXPECT_FLOAT_EQ(tr.localPosition().x, 1.0f);
  EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenTest, YoyoLoopsComeBackToTheStart) {
  Tweens::LocalMoveY(tr, 2.0f, 0.5f).SetLoops(2, LoopType::Yoyo).SetEase(Ease::Linear);
  // y reaches 2 at 0.5 s, so 0.75 s is halfway back, at 1.
  Play(0.75);
  EXPECT_NEAR(tr.localPosition().y, 1.0f, 1e-3f);
  engine.RunFor(0.3);
  EXPECT_FLOAT_EQ(tr.localPosition().y, 0.0f);
}

TEST_F(TweenTest, YoyoSequencePlaysItsTweensBackAndForthAndCallsBackOnlyOnTheWayOut) {
  Sequence s = Tweens::NewSequence();
  s.Append(Tweens::LocalMoveX(tr, 1.0f, 0.5f).SetEase(Ease::Linear));
  s.AppendCallback(Record("mid"));
  s.Append(Tweens::LocalMoveY(tr, 1.0f, 0.5f).SetEase(Ease::Linear));
  s.SetLoops(3, LoopType::Yoyo);
  // A loop lasts 1 s. At 1.25 s the second loop has played 0.25 s back from the end, which is
  // place 0.75 on the timeline: x at 1, y at 0.5.
  struct Point {
    double at;  // seconds since the start
    float x, y;
    // Callbacks run since the start, not since the previous point.
    size_t calls;
  };
  // Loop 0 forwards, loop 1 backwards (silent), loop 2 forwards again: the tweens the first loop
  // completed play again.
  const Point points[] = {{0.25, 0.5f, 0.0f, 0}, {0.75, 1.0f, 0.5f, 1}, {1.25, 1.0f, 0.5f, 1},
                          {1.75, 0.5f, 0.0f, 1}, {2.25, 0.5f, 0.0f, 1}, {2.75, 1.0f, 0.5f, 2}};
  Play();
  double now = 0.0;
  for (const Point& p : points) {
    // The points hold absolute times while RunFor takes a span, hence the difference.
    engine.RunFor(p.at - now);
    now = p.at;
    EXPECT_NEAR(tr.localPosition().x, p.x, 2e-3f) << "at " << p.at;
    EXPECT_NEAR(tr.localPosition().y, p.y, 2e-3f) << "at " << p.at;
    EXPECT_EQ(calls.size(), p.calls) << "at " << p.at;
  }
  engine.RunFor(0.5);
  EXPECT_TRUE(Near(tr.localPosition(), Vec3(1.0f, 1.0f, 0.0f)));
  EXPECT_EQ(calls.size(), 2u);
  EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenTest, ASequenceCannotChangeAfterItStartedNorTakeAStartedTween) {
  LogCapture log;
  Tween t = Tweens::Scale(tr, 2.0f, 1.0f);
  Sequence s = Tweens::NewSequence();
  s.AppendInterval(1.0f);
  // This update starts both s and t; the two Append calls below are refused because of it, with
  // one logged error each.
  Play();
  s.AppendInterval(5.0f);
  Tweens::NewSequence().Append(t);
  EXPECT_FLOAT_EQ(s.Duration(), 1.0f);
  EXPECT_EQ(log.Count(LogLevel::Error, "[Tween]"), 2);
  EXPECT_TRUE(t.IsActive());  // the refused tween still runs on its own
}

}  // namespace
}  // namespace eng::test
