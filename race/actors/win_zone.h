// The finish: the shore, the winning line and the spot behind the end doors, the doors priced
// per door and handed to the winner, the losing spots, and the effects of the human's win.
#pragma once

#include "race/flow/race_component.h"
#include "engine/core/gameobject.h"

#include <vector>

namespace eng {
class ParticleSystem;
}

namespace race {

class EndDoor;
class PersonManager;
class WinZoneTrigger;

/// The win zone at the end of the course.
class WinZone : public eng::Behaviour {
  RACE_COMPONENT(WinZone)
 public:
  /// A trigger's index here is its role: 0 shore, 1 winning line, 2 behind the doors.
  std::vector<eng::ObjectRef<WinZoneTrigger>> WinZoneTriggers;
  std::vector<eng::ObjectRef<EndDoor>> EndDoors;
  /// Where the losers are put, in roster order; at most one per losing racer.
  std::vector<eng::ObjectRef<eng::GameObject>> LosePositions;
  /// Played when the human wins.
  std::vector<eng::ObjectRef<eng::ParticleSystem>> WinFX;

  /// By the level: arms the triggers and prices the doors for the human's colour.
  void Init();
  /// Fresh door prices, effects stopped, no winner.
  void Reset();
  /// By the winning line: the doors become the winner's, the losers go to their spots.
  void ReportWinningPlayerChosen(PersonManager* player);

  /// Winners reported since the last reset.
  int acrossTheLine() const { return _acrossTheLine; }
  /// How many times the zone was set up (tools and tests).
  int builds() const { return builds_; }

 private:
  void PriceDoors();
  int32_t _acrossTheLine = 0;
  int builds_ = 0;
};

}  // namespace race
