// Event slots stamped with the play time (combos) and the trail of past positions.
#include "template/services/event_recorder.h"

#include "engine/core/log.h"
#include "engine/render/debug_lines.h"
#include "template/services/past_recorder.h"

#include "../template_test.h"

namespace {

using tpl::EnumEventToRecord;

// Records into a fresh recorder for each test. InitRecord is left to the tests, since each needs
// its own keep time and number of slots.
class EventRecorderTest : public TemplateTest {
 protected:
  void SetUp() override {
    Loaded();
    rec = eng::GameObject::Create("Events")->AddComponent<tpl::EventRecorder>();
  }
  // Sets the play time statistic directly, so a test can jump forward or back without running
  // frames. Events are stamped with this value.
  static void PlayTime(float t) { Stat(tpl::EnumGamestatTypeStd::TimePlayedSecs).SetValueCurrentForced(t); }
  tpl::EventRecorder* rec = nullptr;
};

TEST_F(EventRecorderTest, CombosAreCountedOverTheLookBackWindow) {
  // The first argument is the keep time in seconds, the second the number of slots.
  rec->InitRecord(10.0f, 5);
  for (float t : {10.0f, 11.5f, 12.5f}) {
    PlayTime(t);
    rec->RecordEventNow(EnumEventToRecord::HitCombo);
  }
  PlayTime(12.6f);
  rec->DoUpdate();
  // At 12.6 a window of 2 s reaches back to 10.6 and takes in 11.5 and 12.5. A window of 3 s
  // reaches back to 9.6 and adds the event at 10.
  EXPECT_EQ(rec->CheckEventStreakLastXSecs(EnumEventToRecord::HitCombo, 2.0f), 2);
  EXPECT_EQ(rec->CheckEventStreakLastXSecs(EnumEventToRecord::HitCombo, 3.0f), 3);
  // Two of the five slots are free here, and asking for None must not count them as events.
  EXPECT_EQ(rec->CheckEventStreakLastXSecs(EnumEventToRecord::None, 3.0f), 0);
  PlayTime(21.0f);
  rec->DoUpdate();
  // At 21 the three events are 11, 9.5 and 8.5 s old, against a keep time of 10.
  EXPECT_EQ(rec->NbUsedSlots(), 2) << "the one at 10 is past the keep time";
  rec->Reset();
  EXPECT_EQ(rec->NbUsedSlots(), 0);
}

TEST_F(EventRecorderTest, AFourthEventInThreeFullSlotsLogsAndIsDropped) {
  rec->InitRecord(10.0f, 3);
  PlayTime(1.0f);
  // All three events carry the same stamp. They are not merged: each one takes a slot of its own.
  for (int i = 0; i < 3; ++i) rec->RecordEventNow(EnumEventToRecord::HitCombo);
  eng::LogCapture log;
  rec->RecordEventNow(EnumEventToRecord::HitCombo);
  EXPECT_TRUE(log.Contains("[EventRecorder] RecordEventNow HitCombo but _allEventsRecorded is FULL!"));
  EXPECT_EQ(rec->CheckEventStreakLastXSecs(EnumEventToRecord::HitCombo, 5.0f), 3);
  // Once they expire the slots take new events again.
  PlayTime(12.0f);
  // At 12 the events stamped 1 are 11 s old, past the keep time of 10, so this update frees all
  // three slots.
  rec->DoUpdate();
  rec->RecordEventNow(EnumEventToRecord::HitCombo);
  EXPECT_EQ(rec->NbUsedSlots(), 1);
}

TEST_F(EventRecorderTest, EventsFromBeforeANewGameAreFreed) {
  rec->InitRecord(100.0f, 4);
  PlayTime(30.0f);
  rec->RecordEventNow(EnumEventToRecord::HitCombo);
  rec->RecordEventNow(EnumEventToRecord::HitCombo);
  // Play time goes back to 0 while the stamps stay at 30. Their age is then -30, which never
  // exceeds the keep time of 100, so a stamp later than the present must be a reason of its own to
  // free a slot.
  PlayTime(0.0f);
  rec->DoUpdate();
  EXPECT_EQ(rec->NbUsedSlots(), 0);

  // Counting frees them too, without waiting for the update.
  PlayTime(30.0f);
  rec->RecordEventNow(EnumEventToRecord::HitCombo);
  PlayTime(1.0f);
  // The age is 1 - 30 = -29, which a plain comparison with the window of 100 would accept as
  // recent.
  EXPECT_EQ(rec->CheckEventStreakLastXSecs(EnumEventToRecord::HitCombo, 100.0f), 0);
  EXPECT_EQ(rec->NbUsedSlots(), 0);
}

TEST_F(EventRecorderTest, ThePlayTimeOfTheRunningGameStampsTheEvents) {
  rec->InitRecord(10.0f, 2);
  // Play time is not set by hand here: the running frames advance it. The event is about 1 s old
  // when counted, inside a window of 1.5 s and outside one of 0.5 s.
  engine_->RunFor(1.0);
  rec->RecordEventNow(EnumEventToRecord::HitCombo);
  engine_->RunFor(1.0);
  EXPECT_EQ(rec->CheckEventStreakLastXSecs(EnumEventToRecord::HitCombo, 1.5f), 1);
  EXPECT_EQ(rec->CheckEventStreakLastXSecs(EnumEventToRecord::HitCombo, 0.5f), 0);
}

class PastRecorderTest : public TemplateTest {
 protected:
  void SetUp() override {
    Loaded();
    rec = eng::GameObject::Create("Trail")->AddComponent<tpl::PastRecorder>();
    rec->StartRecordPositions(1.0f);
  }
  // Feeds n positions along z, starting from 0 on every call. A second call therefore jumps back
  // to the origin and does not extend the line.
  void FeedLine(int n, float step) {
    for (int i = 0; i < n; ++i) rec->UpdateNewPosition({0, 0, i * step});
  }
  tpl::PastRecorder* rec = nullptr;
};

TEST_F(PastRecorderTest, ATrailOfOneFedEveryPointThreeKeepsFourPositions) {
  FeedLine(10, 0.3f);
  // The positions run from 0 to 2.7. Those at 1.8, 2.1, 2.4 and 2.7 span 0.9; keeping the one at
  // 1.5 as well would make 1.2, over the limit of 1. The oldest is at the front and the newest at
  // the back.
  EXPECT_EQ(rec->NbRecords(), 4);
  EXPECT_NEAR(rec->PathLength(), 0.9f, 1e-4f);
  EXPECT_NEAR(rec->allPos.back().z, 2.7f, 1e-4f);
  EXPECT_NEAR(rec->allPos.front().z, 1.8f, 1e-4f);
  rec->UpdateNewPosition(rec->allPos.back());
  EXPECT_EQ(rec->NbRecords(), 4) << "a repeat of the newest position is ignored";

  int before = eng::Debug::pendingLineCount();
  rec->DoGizmo(true);
  EXPECT_EQ(eng::Debug::pendingLineCount(), before) << "debug drawing is off";
  rec->showDebug = true;
  rec->DoGizmo(false);
  EXPECT_EQ(eng::Debug::pendingLineCount(), before) << "not selected";
  rec->DoGizmo(true);
  // Lines are drawn only with the debug flag on and the object selected. Four positions are joined
  // by three lines.
  EXPECT_EQ(eng::Debug::pendingLineCount(), before + 3);
}

TEST_F(PastRecorderTest, ATeleportLaysTenPositionsAlongXEndingAtTheTarget) {
  FeedLine(3, 0.3f);
  rec->GeneratePositionsAfterTeleport({5, 1, 2});
  // The three earlier positions are dropped. The new ones lie 0.1 apart, from x 5.9 at the front
  // to the target's x 5 at the back, so no segment spans the jump.
  ASSERT_EQ(rec->NbRecords(), 10);
  EXPECT_NEAR(eng::Distance(rec->allPos.back(), {5, 1, 2}), 0.0f, 1e-5f);
  EXPECT_NEAR(eng::Distance(rec->allPos.front(), {5.9f, 1, 2}), 0.0f, 1e-4f);
  for (int i = 1; i < 10; ++i) EXPECT_NEAR(eng::Distance(rec->allPos[i], rec->allPos[i - 1]), 0.1f, 1e-4f);
}

TEST_F(PastRecorderTest, APositionBackAlongTheTrailOrTheFallback) {
  const eng::Vec3 fallback{-1, -1, -1};
  EXPECT_EQ(rec->GetPosAtDist(0.0f, fallback), fallback) << "empty";
  FeedLine(1, 0.3f);
  EXPECT_EQ(rec->GetPosAtDist(0.0f, fallback), fallback) << "one position";
  // The repeated 0 is ignored, leaving a path of 0.3. A distance beyond the oldest position gives
  // the fallback, not the oldest position.
  FeedLine(2, 0.3f);  // 0 and 0.3: shorter than 0.45
  EXPECT_EQ(rec->GetPosAtDist(0.45f, fallback), fallback);
  // Starts again at 0, so the path first grows to 1.5. Trimming to a length of 1 removes the older
  // part and leaves 0, 0.3, 0.6 and 0.9.
  FeedLine(4, 0.3f);  // newest at 0.9
  // Going back 0.45 from 0.9 lands between the records at 0.6 and 0.3, so the result is
  // interpolated.
  eng::Vec3 p = rec->GetPosAtDist(0.45f, fallback);
  EXPECT_NEAR(p.z, 0.45f, 1e-4f);
  EXPECT_NEAR(rec->GetPosAtDist(0.0f, fallback).z, 0.9f, 1e-4f);
  EXPECT_NEAR(rec->GetPosAtDist(0.6f, fallback).z, 0.3f, 1e-4f);
}

TEST_F(PastRecorderTest, PositionsNearTheNewestAreCountedUntilTheFirstFarOne) {
  EXPECT_EQ(rec->NbRecordsNearOrigin(1.0f), 0);
  // A limit of 10 keeps all five positions, whose path is only 3 long.
  rec->StartRecordPositions(10.0f);
  for (float z : {0.0f, 2.0f, 2.5f, 2.75f, 3.0f}) rec->UpdateNewPosition({0, 0, z});
  EXPECT_EQ(rec->NbRecordsNearOrigin(0.5f), 2) << "2.75 and 2.5 (exactly 0.5 away) count";
  EXPECT_EQ(rec->NbRecordsNearOrigin(0.1f), 0);
  // Even with a huge radius the answer is 4 out of 5, because the newest position is the reference
  // and is not counted.
  EXPECT_EQ(rec->NbRecordsNearOrigin(100.0f), 4);
}

}  // namespace
