/*
 * Stamps game events with the play-time statistic and keeps them in a fixed list of slots, so that
 * a combo can be counted over the last few seconds. InitRecord must run first, since it creates
 * the slots. Recording takes a free slot and the per-frame update frees the expired ones; a time
 * check also frees a slot whose stamp lies ahead of the present play time.
 */
#include "template/services/event_recorder.h"

#include "engine/core/log.h"
#include "template/services/gamestat.h"

#include <algorithm>

namespace tpl {

namespace {
float TimePlayedNow() { return InfoGamestat::GetValueCurrent(EnumGamestatTypeStd::TimePlayedSecs); }
}  // namespace

const char* ToString(EnumEventToRecord e) {
  switch (e) {
    case EnumEventToRecord::None: return "None";
    case EnumEventToRecord::HitCombo: return "HitCombo";
  }
  return "Unknown";
}

void EventToRecord::Setup(EnumEventToRecord eventNew_) {
  eventToRecord = eventNew_;
  timeGameRecorded = TimePlayedNow();
}

void EventToRecord::Reset() {
  eventToRecord = EnumEventToRecord::None;
  timeGameRecorded = 0.0f;
}

bool EventToRecord::IsNearTimeNow(float timeNow_, float durationLookBackSecs_) {
  if (timeGameRecorded > timeNow_) {
    // The play time went back: a new game began since this was recorded.
    Reset();
    return false;
  }
  // The bound is inclusive: at play time 100 with a look-back of 5, a stamp of 95 still counts and
  // one of 94.9 does not.
  return timeGameRecorded >= timeNow_ - durationLookBackSecs_;
}

bool EventToRecord::Matches(EnumEventToRecord eventToMatch_, float timeNow_, float durationLookBackSecs_) {
  // The type is compared first, so a query for one event never frees a slot that holds another.
  if (eventToRecord != eventToMatch_) return false;
  return IsNearTimeNow(timeNow_, durationLookBackSecs_);
}

void EventRecorder::InitRecord(float timeMaxKeepEventSecs_, int nbMaxEventKeep_) {
  _timeMaxKeepEventSecs = timeMaxKeepEventSecs_;
  // A negative count becomes 0, because the cast to size_t below would turn it into a huge size.
  _nbEventsMax = std::max(nbMaxEventKeep_, 0);
  _allEventsRecorded.assign(static_cast<size_t>(_nbEventsMax), EventToRecord{});
}

void EventRecorder::Reset() {
  for (EventToRecord& e : _allEventsRecorded) e.Reset();
}

void EventRecorder::DoUpdate() {
  float now = TimePlayedNow();
  for (EventToRecord& e : _allEventsRecorded) {
    if (e.eventToRecord == EnumEventToRecord::None) continue;
    if (!e.IsNearTimeNow(now, _timeMaxKeepEventSecs)) e.Reset();
  }
}

void EventRecorder::RecordEventNow(EnumEventToRecord event_) {
  for (EventToRecord& e : _allEventsRecorded) {
    // Freed slots are reused in list order, so the list is not sorted by time.
    if (e.eventToRecord != EnumEventToRecord::None) continue;
    e.Setup(event_);
    return;
  }
  eng::Log::Error("[EventRecorder] RecordEventNow {} but _allEventsRecorded is FULL!", ToString(event_));
}

int EventRecorder::CheckEventStreakLastXSecs(EnumEventToRecord event_, float durationLookBackSecs_) {
  float now = TimePlayedNow();
  int n = 0;
  for (EventToRecord& e : _allEventsRecorded)
    if (e.Matches(event_, now, durationLookBackSecs_)) ++n;
  return n;
}

int EventRecorder::NbUsedSlots() const {
  return static_cast<int>(std::count_if(_allEventsRecorded.begin(), _allEventsRecorded.end(),
                                        [](const EventToRecord& e) { return e.eventToRecord != EnumEventToRecord::None; }));
}

}  // namespace tpl
