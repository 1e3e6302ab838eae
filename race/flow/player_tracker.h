// The roster of the race: numbers and colours the racers, ranks them, lets opponents that fall
// behind catch up, and puts everyone back on reset.
#pragma once

#include "race/flow/race_component.h"
#include "race/flow/scene_singleton.h"

#include <vector>

namespace race {

class PersonManager;
class Zone;

/// Scene singleton of the racers; the roster order gives the filter ids.
class PlayerTracker : public SceneSingleton<PlayerTracker> {
  RACE_COMPONENT(PlayerTracker)
 public:
  std::vector<eng::ObjectRef<PersonManager>> Players;

  PersonManager* HumanPlayer() const { return _humanPlayer.get(); }
  int PlayerCount() const { return static_cast<int>(Players.size()); }
  /// The zone each racer last entered, in order of first record.
  const std::vector<std::pair<eng::ObjectRef<PersonManager>, eng::ObjectRef<Zone>>>& PlayerZoneGps() const {
    return _playerZoneGps;
  }
  const std::vector<eng::Vec3>& playerPositions() const { return _playerPositions; }
  bool leaderboardRunning() const { return _leaderboard.IsRunning(); }

  void Awake() override;
  void RegisterPlayers();
  /// The k-th racer other than the winner goes to losePositions[k].
  void DoOnWinnerDecided(PersonManager* winner, const std::vector<eng::Vec3>& losePositions);

 private:
  void OnAfterReset();
  void OnResult(bool result);
  void OnZoneTrigger(Zone* zone, PersonManager* player);
  Zone* ZoneOf(const PersonManager* player) const;
  eng::Routine Leaderboard();

  std::vector<eng::Vec3> _playerPositions;
  eng::ObjectRef<PersonManager> _humanPlayer;
  std::vector<std::pair<eng::ObjectRef<PersonManager>, eng::ObjectRef<Zone>>> _playerZoneGps;
  eng::RoutineHandle _leaderboard;
};

}  // namespace race
