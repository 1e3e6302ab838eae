// One racer: the hub through which the game talks to it (colour, filter id, controller,
// wallet, board, visuals, arrow, boat and toll).
#pragma once

#include "race/flow/race_component.h"
#include "engine/core/gameobject.h"

#include <memory>
#include <string>

namespace eng {
class Animator;
}

namespace race {

class PlayerArrow;
class PlayerBoat;
class PlayerCanvas;
class PlayerVisual;
class PlayerWallet;
class StickmanController;
class Toll;
class Zone;
struct PlayerVisualData;

/// Scene component of a racer; set up by the roster.
class PersonManager : public eng::Behaviour {
  RACE_COMPONENT(PersonManager)
 public:
  eng::ObjectRef<eng::Animator> Animator;
  eng::ObjectRef<race::StickmanController> StickmanController;
  /// Objects of the racer's filter and blocker colliders, put on the colour's layers.
  eng::ObjectRef<eng::GameObject> FilterCollider;
  eng::ObjectRef<eng::GameObject> BlockerCollider;
  eng::ObjectRef<race::PlayerCanvas> PlayerCanvas;
  eng::ObjectRef<race::PlayerVisual> PlayerVisual;
  eng::ObjectRef<race::PlayerWallet> PlayerWallet;
  eng::ObjectRef<race::PlayerArrow> PlayerArrow;

  /// The roster index.
  int32_t FilterId = 0;
  /// Display name (set by the board's name operations).
  std::string Name;
  std::shared_ptr<race::PlayerVisualData> PlayerVisualData;

  bool IsHuman() const { return _isHuman; }
  /// World position of the moving body (the manager's own object stays at the start).
  eng::Vec3 PlayerPosition() const;
  Toll* toll() const { return _toll.get(); }
  PlayerBoat* playerBoat() const { return _playerBoat.get(); }

  void Init(int filterId, std::shared_ptr<race::PlayerVisualData> playerVisualData);
  void Reset();
  /// Entering (true) or leaving (false) the area of the racer's own gate.
  void ReportAtToll(Toll* toll, bool flag);
  /// One of the racer's pickups was collected.
  void ReportPickup();
  void AssignTransport(PlayerBoat* playerBoat);
  void LeaveTransport(bool isWinZone);
  void TurnOnWinMode();
  void DoFinalDance(int position);

 private:
  void OnZoneTrigger(Zone* zone, PersonManager* player);
  void OnSomeoneWon(PersonManager* winner);
  void Haptic() const;

  bool _isHuman = false;
  eng::ObjectRef<Toll> _toll;
  eng::ObjectRef<PlayerBoat> _playerBoat;
};

}  // namespace race
