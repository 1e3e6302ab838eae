/*
 * Checks how tweens and sequences end, how they are looked up by id or target, and how they follow
 * time, pauses and capacity limits. A test sets up its tweens, lets Play run the engine for a
 * while, and goes on with RunFor or RunFrames. Handlers made by Record leave their text in calls,
 * so one comparison shows both which handlers ran and in what order. Tween and Sequence handles
 * outlive what they refer to and then report inactive.
 */
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "tween_fixture.h"

namespace eng::test {
namespace {

enum class Ending { Natural, Kill, KillCompleting, Complete, CompleteById, KillById, TargetDestroyed };

struct EndingCase {
  const char* name;
  Ending ending;
  bool onComplete;
  bool onKill;
  // Not compared for TargetDestroyed, where the transform that held the value is gone.
  float finalX;  // where the tween leaves the value
};

class KillVsComplete : public TweenTest, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(KillVsComplete, RunsTheRightHandlersAndLeavesTheRightValue) {
  const EndingCase& c = GetParam();
  // Linear easing makes the value at half time exactly half of 10, which is where a plain kill
  // leaves it.
  Tween t = Tweens::LocalMoveX(tr, 10.0f, 1.0f).SetEase(Ease::Linear).SetId("mover");
  t.OnComplete(Record("complete")).OnKill(Record("kill"));
  Play(0.5);
  switch (c.ending) {
    // 0.5 + 0.6 seconds run past the tween's one second, so it ends by itself.
    case Ending::Natural: engine.RunFor(0.6); break;
    case Ending::Kill: t.Kill(); break;
    case Ending::KillCompleting: t.Kill(true); break;
    case Ending::Complete: t.Complete(); break;
    // The id lookups return how many tweens they acted on.
    case Ending::CompleteById: EXPECT_EQ(Tweens::Complete("mover"), 1); break;
    case Ending::KillById: EXPECT_EQ(Tweens::Kill("mover"), 1); break;
    case Ending::TargetDestroyed:
      Destroy(box);
      // The box goes at the end of the first frame, so a second one is needed for the tween to be
      // run with its target missing.
      engine.RunFrames(2);
      break;
  }
  // Completing also ends the tween, so its kill handler follows the complete handler. A destroyed
  // target runs neither.
  std::vector<std::string> expected;
  if (c.onComplete) expected.push_back("complete");
  if (c.onKill) expected.push_back("kill");
  EXPECT_EQ(calls, expected);
  EXPECT_FALSE(t.IsActive());
  EXPECT_FALSE(Tweens::IsTweening("mover"));
  if (c.ending != Ending::TargetDestroyed) {
    EXPECT_NEAR(tr.localPosition().x, c.finalX, 1e-3f);
  }
  // Nothing more happens later, and a stale handle is harmless.
  engine.RunFor(1.0);
  t.Kill();
  t.Complete();
  EXPECT_EQ(calls, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Endings, KillVsComplete,
    ::testing::Values(EndingCase{"Natural", Ending::Natural, true, true, 10.0f},
                      EndingCase{"Kill", Ending::Kill, false, true, 5.0f},
                      EndingCase{"KillCompleting", Ending::KillCompleting, true, true, 10.0f},
                      EndingCase{"Complete", Ending::Complete, true, true, 10.0f},
                      EndingCase{"CompleteById", Ending::CompleteById, true, true, 10.0f},
                      EndingCase{"KillById", Ending::KillById, false, true, 5.0f},
                      EndingCase{"TargetDestroyed", Ending::TargetDestroyed, false, false, 0.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TweenTest, CompletingASequenceRunsItsPendingCallbacksAndNestedEnds) {
  Sequence s = Tweens::NewSequence();
  s.Append(Tweens::Scale(tr, 0.0f, 0.5f).OnComplete(Record("scale complete")));
  s.AppendCallback(Record("deactivate"));
  s.OnComplete(Record("complete")).OnKill(Record("kill"));
  Play(0.1);
  Tweens::Complete(box);  // the sequence carries no id; its scale targets the box but is nested
  EXPECT_TRUE(calls.empty());
  // The scale is only 0.1 s into its 0.5 s. Completing plays the rest in timeline order, the
  // nested end and then the callback, before the sequence's own handlers.
  s.Complete();
  EXPECT_EQ(calls, (std::vector<std::string>{"scale complete", "deactivate", "complete", "kill"}));
  EXPECT_TRUE(Near(tr.localScale(), Vec3(0.0f)));
}

TEST_F(TweenTest, KillingASequenceSkipsItsCallbacksAndEndsItsTweens) {
  Sequence s = Tweens::NewSequence();
  s.Append(Tweens::Scale(tr, 0.0f, 0.5f).OnKill(Record("nested kill")));
  s.AppendCallback(Record("deactivate"));
  s.OnComplete(Record("complete")).OnKill(Record("kill"));
  s.SetId(144298);
  Play(0.1);
  // The count is 1 because the nested scale is not counted beside its sequence. Its kill handler
  // still runs, and before the outer one.
  EXPECT_EQ(Tweens::Kill(144298), 1);
  engine.RunFor(1.0);
  EXPECT_EQ(calls, (std::vector<std::string>{"nested kill", "kill"}));
  // A kill leaves the scale where it was after 0.1 of 0.5 s, short of its end value of 0.
  EXPECT_GT(tr.localScale().x, 0.0f);
}

TEST_F(TweenTest, IdentifiersFindTweensByObjectNumberOrTextAndTargetsByTheirObject) {
  GameObject* other = GameObject::Create("Other");
  Tweens::Move(tr, Vec3(1), 1.0f);                                          // target: box's transform
  // The getter and setter touch no object, so the id is the only link between this tween and the
  // other object.
  Tweens::ToFloat([] { return 0.0f; }, [](float) {}, 1.0f, 1.0f).SetId(other);  // id: an object
  Tweens::DelayedCall(1.0f, [] {}).SetId(2954);
  Tweens::DelayedCall(1.0f, [] {}).SetId("GOINGHOME");
  Tweens::DelayedCall(1.0f, [] {}).SetId(std::string("GOINGHOME"));
  EXPECT_EQ(Tweens::ActiveCount(), 5);

  EXPECT_TRUE(Tweens::IsTweening(box));  // a transform's tweens are found by its object
  EXPECT_TRUE(Tweens::IsTweening(&tr));
  EXPECT_TRUE(Tweens::IsTweening(other));
  EXPECT_TRUE(Tweens::IsTweening(2954));
  EXPECT_FALSE(Tweens::IsTweening(2955));
  EXPECT_FALSE(Tweens::IsTweening("2954"));  // a text is not a number
  // An empty identifier matches nothing, not even the Move tween, which was given no id.
  EXPECT_FALSE(Tweens::IsTweening(TweenId()));

  // A literal and a std::string with the same text are one identifier, so both calls go.
  EXPECT_EQ(Tweens::Kill("GOINGHOME"), 2);
  EXPECT_EQ(Tweens::Kill(box), 1);
  EXPECT_EQ(Tweens::Kill(box), 0);
  // Of the five, two went by text and one by target. Those with the ids 2954 and other remain.
  EXPECT_EQ(Tweens::ActiveCount(), 2);
  EXPECT_EQ(Tweens::KillAll(), 2);
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, LookupsByObjectFollowTweensAcrossEndedNeighboursNewIdentifiersAndSequences) {
  GameObject* a = GameObject::Create("A");
  GameObject* b = GameObject::Create("B");
  GameObject* c = GameObject::Create("C");
  GameObject* d = GameObject::Create("D");
  Tweens::LocalMoveX(a->transform(), 1.0f, 1.0f);
  Tweens::LocalMoveX(b->transform(), 1.0f, 1.0f);
  Tween onC = Tweens::LocalMoveX(c->transform(), 1.0f, 1.0f);
  Play();
  EXPECT_EQ(Tweens::Kill(a), 1);
  engine.RunFrames(1);  // the ended tween leaves the running list and the others move up in it
  // The tween is already running and has moved up in the list, so a lookup that remembers places
  // in the list must be kept right for both changes.
  onC.SetId(d);
  EXPECT_TRUE(Tweens::IsTweening(d));
  // B's tween was never touched itself, but its place changed when A's ended before it.
  EXPECT_TRUE(Tweens::IsTweening(&b->transform()));
  EXPECT_FALSE(Tweens::IsTweening(a));
  EXPECT_EQ(Tweens::Complete(b), 1);
  EXPECT_EQ(Tweens::Kill(d), 1);
  EXPECT_FALSE(onC.IsActive());

  // A tween inside a sequence is found through its sequence only, also once it has its own id.
  Sequence s = Tweens::NewSequence();
  Tween inner = Tweens::LocalMoveY(a->transform(), 1.0f, 1.0f);
  s.Append(inner);
  engine.RunFrames(1);
  inner.SetId(c);
  // The new id is set on a nested tween and finds nothing; neither does its target on the next
  // line.
  EXPECT_EQ(Tweens::Kill(c), 0);
  EXPECT_EQ(Tweens::Kill(&a->transform()), 0);
  // The object is now both the sequence's id and the nested tween's target. The kill counts one,
  // the sequence, and takes the nested tween with it.
  s.SetId(a);
  EXPECT_EQ(Tweens::Kill(a), 1);
  EXPECT_FALSE(inner.IsActive());
}

TEST_F(TweenTest, TargetDestroyedMidTweenIsKilledAndNeverWrittenAgain) {
  GameObject* conductor = GameObject::Create("Conductor");
  bool wrote = false;
  Tweens::Scale(tr, 3.0f, 1.0f).OnUpdate([&] { wrote = true; });
  Sequence s = Tweens::NewSequence();
  s.SetId(conductor);  // an object identifier ties the sequence to it
  s.AppendInterval(0.5f);
  s.AppendCallback(Record("callback of a destroyed owner"));
  // At 0.2 s the scale is under way and the sequence still waits in its 0.5 s interval, so the
  // callback is pending when its owner goes.
  Play(0.2);
  EXPECT_TRUE(wrote);
  Destroy(box);
  Destroy(conductor);
  engine.RunFrames(1);  // destroyed at the end of this frame
  // Cleared after the frame in which the objects were still alive, because the tween could rightly
  // write during it. From here on a write is an error.
  wrote = false;
  engine.RunFor(1.0);
  EXPECT_FALSE(wrote);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, KillingATweenWhoseTargetWasJustDestroyedRunsNoHandler) {
  Tweens::Scale(tr, 3.0f, 1.0f).SetId("board").OnKill(Record("kill")).OnComplete(Record("complete"));
  Play(0.1);
  Destroy(box);
  engine.RunFrames(1);  // the tween ran in this frame; the box went at its end
  // With the box alive this would run both handlers. The missing target has to be noticed before
  // any handler is called, even though no frame has passed since the box went.
  Tweens::Complete("board");
  Tweens::Kill("board");
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, NestedTweenOfADestroyedObjectIsSkippedWhileItsSequenceGoesOn) {
  GameObject* pickup = GameObject::Create("Pickup");
  Sequence s = Tweens::NewSequence();
  s.Append(Tweens::Scale(pickup->transform(), 0.0f, 0.2f));
  s.AppendCallback(Record("after"));
  Play(0.05);
  Destroy(pickup);
  // This goes past the 0.2 s the scale would have taken. The destroyed object is only a nested
  // target here and not the sequence's id, so the callback after it still runs.
  engine.RunFor(0.3);
  EXPECT_EQ(calls, (std::vector<std::string>{"after"}));
}

TEST_F(TweenTest, HandlersMayKillAndMakeTweensWhileTheyRun) {
  Tween other = Tweens::LocalMoveX(tr, 5.0f, 1.0f);
  // This handler ends one tween and adds another while the tweens are being run, so that pass must
  // cope with its list changing under it.
  Tweens::DelayedCall(0.1f, [&] {
    other.Kill();
    Tweens::DelayedCall(0.1f, Record("made by a handler")).SetId(7);
  });
  Sequence s = Tweens::NewSequence();
  // Both callbacks are due at time zero. The kill must take effect between them, within the same
  // pass.
  s.AppendCallback([&] { s.Kill(); });
  s.AppendCallback(Record("after the kill"));
  Play(0.15);
  // At 0.15 s the first call has fired, and the one it made has about half of its 0.1 s left.
  EXPECT_FALSE(other.IsActive());
  EXPECT_TRUE(Tweens::IsTweening(7));
  engine.RunFor(0.2);
  EXPECT_EQ(calls, (std::vector<std::string>{"made by a handler"}));
}

TEST_F(TweenTest, AFailingHandlerIsLoggedAndTheFrameGoesOn) {
  LogCapture log;
  Tweens::DelayedCall(0.0f, [] { throw std::runtime_error("boom"); });
  // Due in the same frame as the call that throws and made after it, so it runs only if the
  // exception is caught around the single handler.
  Tweens::DelayedCall(0.0f, Record("second"));
  Play();
  EXPECT_EQ(calls, (std::vector<std::string>{"second"}));
  EXPECT_TRUE(log.Contains("boom"));
}

TEST_F(TweenTest, ScaledTweensFollowTheTimeScaleAndUnscaledOnesRealTime) {
  float scaled = 0.0f, unscaled = 0.0f;
  Tweens::ToFloat([&] { return scaled; }, [&](float v) { scaled = v; }, 1.0f, 1.0f).SetEase(Ease::Linear);
  Tweens::ToFloat([&] { return unscaled; }, [&](float v) { unscaled = v; }, 1.0f, 1.0f)
      .SetEase(Ease::Linear)
      .SetUpdate(true);
  // In half a second of real time the scaled tween gets 0.5 * 0.5 = 0.25 s and the unscaled one
  // the full 0.5 s.
  Time::SetTimeScale(0.5f);
  Play(0.5);
  EXPECT_NEAR(scaled, 0.25f, 1e-3f);
  EXPECT_NEAR(unscaled, 0.5f, 1e-3f);
  Time::SetTimeScale(0.0f);
  engine.RunFor(0.25);
  EXPECT_NEAR(scaled, 0.25f, 1e-3f);  // paused outright
  EXPECT_NEAR(unscaled, 0.75f, 1e-3f);
  Time::SetTimeScale(1.0f);
  // Both pass their one second, scaled at 0.25 + 0.8 and unscaled at 0.75 + 0.8, so the end values
  // are exact.
  engine.RunFor(0.8);
  EXPECT_FLOAT_EQ(scaled, 1.0f);
  EXPECT_FLOAT_EQ(unscaled, 1.0f);
}

TEST_F(TweenTest, AtTimeScaleZeroANewScaledSequenceDoesNotStartButAnUnscaledOneDoes) {
  Time::SetTimeScale(0.0f);
  // The callback is due at time zero, yet it must not run while scaled time stands still.
  Tweens::NewSequence().AppendCallback(Record("scaled"));
  Tweens::NewSequence().AppendCallback(Record("unscaled")).SetUpdate(true);
  Play(0.5);
  EXPECT_EQ(calls, (std::vector<std::string>{"unscaled"}));
  Time::SetTimeScale(1.0f);
  // A single frame of moving time is enough for the waiting sequence to start and reach its
  // callback.
  engine.RunFrames(1);
  EXPECT_EQ(calls.back(), "scaled");
}

TEST_F(TweenTest, DelayWaitsBeforeTheStartValueIsRead) {
  Tween t = Tweens::LocalMoveX(tr, 4.0f, 0.5f).SetDelay(0.5f).SetEase(Ease::Linear);
  Play(0.25);
  tr.SetLocalPosition(Vec3(2, 0, 0));  // moved by something else during the delay
  engine.RunFor(0.5);                   // 0.25 s into the tween
  // The tween runs from 2 to 4 and is halfway, which gives 3. A start value read at creation would
  // have been 0 and given 2.
  EXPECT_NEAR(tr.localPosition().x, 3.0f, 1e-3f);
  // Elapsed leaves the delay out: 0.75 s have passed, of which 0.5 were waiting.
  EXPECT_NEAR(t.Elapsed(), 0.25f, 1e-3f);
}

TEST_F(TweenTest, PausedTweensWaitAndPlayOn) {
  Tween t = Tweens::LocalMoveX(tr, 1.0f, 0.5f).SetEase(Ease::Linear);
  Play(0.25);
  t.Pause();
  // Far longer than the 0.25 s that were left, so a pause that did not hold would show as an ended
  // tween. A paused tween stays active but is not playing.
  engine.RunFor(1.0);
  EXPECT_TRUE(t.IsActive());
  EXPECT_FALSE(t.IsPlaying());
  t.Play();
  engine.RunFor(0.3);
  EXPECT_FALSE(t.IsActive());
  EXPECT_FLOAT_EQ(tr.localPosition().x, 1.0f);
}

TEST_F(TweenTest, GoingPastCapacityGrowsAndWarnsOnce) {
  LogCapture log;
  // Room for 4 tweens and 2 sequences. Both limits are passed below, more than once over, and
  // still only one warning may come.
  Tweens::SetTweensCapacity(4, 2);
  std::vector<float> values(12, 0.0f);
  // Each pair of lambdas holds its index by value and the vector by reference. The vector keeps
  // its size, so the elements stay in place while the tweens write to them.
  for (size_t i = 0; i < values.size(); ++i)
    Tweens::ToFloat([&values, i] { return values[i]; }, [&values, i](float v) { values[i] = v; }, 1.0f, 0.5f);
  for (int i = 0; i < 5; ++i) Tweens::NewSequence().AppendInterval(0.5f);
  EXPECT_EQ(log.Count(LogLevel::Warning, "[Tween]"), 1);
  // All 12 tweens and 5 sequences are alive, so growing must not lose or refuse any.
  EXPECT_EQ(Tweens::ActiveCount(), 17);
  Play(0.6);
  for (float v : values) EXPECT_FLOAT_EQ(v, 1.0f);
  EXPECT_EQ(Tweens::ActiveCount(), 0);
  EXPECT_EQ(log.Count(LogLevel::Warning, "[Tween]"), 1);
}

TEST_F(TweenTest, WithinCapacityNoWarningAndSlotsAreReused) {
  LogCapture log;
  Tweens::SetTweensCapacity(1500, 350);
  for (int round = 0; round < 3; ++round) {
    // Exactly the capacity, which does not count as going past it. Later rounds fit only if the
    // slots of the ended tweens are used again, as 4500 calls are made in all.
    for (int i = 0; i < 1500; ++i) Tweens::DelayedCall(0.1f, [] {});
    for (int i = 0; i < 350; ++i) Tweens::NewSequence().AppendInterval(0.1f);
    Play(0.2);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
  }
  EXPECT_EQ(log.Count(LogLevel::Warning, "[Tween]"), 0);
}

TEST_F(TweenTest, BadArgumentsAreLoggedNotFatal) {
  LogCapture log;
  // A negative duration counts as finished: the end value of 2 is still applied and the handle is
  // inactive after the frame.
  Tween t = Tweens::Scale(tr, 2.0f, -1.0f);  // ends at once
  Tweens::ToFloat(nullptr, nullptr, 1.0f, 1.0f).SetId(1);  // an empty handle takes settings quietly
  Tweens::MoveAxis(tr, 7, 1.0f, 0.1f);
  Play();
  EXPECT_TRUE(Near(tr.localScale(), Vec3(2.0f)));
  EXPECT_FALSE(t.IsActive());
  // Each of the three bad calls must log something. Errors and warnings are added up because the
  // level of each is left open.
  EXPECT_GE(log.Count(LogLevel::Warning, "[Tween]") + log.Count(LogLevel::Error, "[Tween]"), 3);
}

// A plain TEST without the fixture, so that the engine's lifetime is set by the inner block and
// the handle declared outside it lives longer.
TEST(TweenHandles, AHandleKeptPastItsEngineIsStaleNotDangling) {
  Tween t;
  {
    Engine engine;
    t = Tweens::DelayedCall(1.0f, [] {});
    EXPECT_TRUE(t.IsActive());
  }
  EXPECT_FALSE(t.IsActive());
  // The call must do nothing, as the engine that ran the tween no longer exists.
  t.Kill();
}

}  // namespace
}  // namespace eng::test
