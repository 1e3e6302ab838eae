// Recent game events stamped with the play time, in a fixed number of slots, to count how
// often one happened in the last few seconds (combos).
#pragma once

#include "engine/core/component.h"

#include <vector>

namespace tpl {

enum class EnumEventToRecord { None = 0, HitCombo = 1 };

const char* ToString(EnumEventToRecord e);

/// One slot; `None` marks it free.
class EventToRecord {
 public:
  /// Holds `eventNew_` stamped with the current play time.
  void Setup(EnumEventToRecord eventNew_);
  void Reset();
  /// Stamped within the last `durationLookBackSecs_`; a stamp in the future frees the slot.
  bool IsNearTimeNow(float timeNow_, float durationLookBackSecs_);
  bool Matches(EnumEventToRecord eventToMatch_, float timeNow_, float durationLookBackSecs_);

  EnumEventToRecord eventToRecord = EnumEventToRecord::None;
  float timeGameRecorded = 0.0f;
};

class EventRecorder : public eng::Behaviour {
  ENGINE_COMPONENT(EventRecorder)
 public:
  /// Keeps up to `nbMaxEventKeep_` events for `timeMaxKeepEventSecs_` of play time.
  void InitRecord(float timeMaxKeepEventSecs_, int nbMaxEventKeep_);
  void Reset();
  /// Frees the expired slots and those of a previous game; the game calls it each frame.
  void DoUpdate();
  /// Logs an error and drops the event when every slot is taken.
  void RecordEventNow(EnumEventToRecord event_);
  /// How many `event_` happened in the last `durationLookBackSecs_` of play time.
  int CheckEventStreakLastXSecs(EnumEventToRecord event_, float durationLookBackSecs_);

  int NbUsedSlots() const;

 private:
  std::vector<EventToRecord> _allEventsRecorded;
  int _nbEventsMax = 0;
  float _timeMaxKeepEventSecs = 0.0f;
};

}  // namespace tpl
