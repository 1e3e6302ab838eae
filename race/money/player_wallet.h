// A racer's money: pickups add to it, its toll takes it in steps, a robbery scatters it.
#pragma once

#include "race/flow/race_component.h"
#include "engine/core/event.h"
#include "engine/core/gameobject.h"

#include <vector>

namespace race {

class PersonManager;
class Toll;

/// Whole-number balance of one racer, with the events its controller and board react to.
class PlayerWallet : public eng::Behaviour {
  RACE_COMPONENT(PlayerWallet)
 public:
  /// The money bags on the stickman; their scale follows the balance.
  std::vector<eng::ObjectRef<eng::GameObject>> BagsToScale;

  /// A payment step found less than one pickup's worth.
  eng::Event<> OnNotEnoughCash;
  /// A payment step opened the toll.
  eng::Event<> OnTollOpen;
  /// The wallet has just been robbed.
  eng::Event<> OnRobbed;
  /// (new balance, change) after every write of the balance.
  eng::Event<int, int> OnWealthUpdated;

  void Init(PersonManager* personManager);
  /// Balance 0, not at a toll, payment routines stopped.
  void Reset();
  /// Adds one pickup's worth.
  void OnPickup();
  /// Light haptic for the human, then the balance moves by `amount`.
  void Transact(int amount);
  /// Scatters balance / V neutral pickups, empties the wallet, raises OnRobbed.
  void Rob();
  /// Entering (true: starts a payment routine) or leaving (false: stops them) the own toll.
  void ChangeAtTollState(Toll* toll, bool flag);

  int Balance() const { return balance; }
  void SetBalance(int value);
  bool AtToll() const { return _atToll; }
  bool IsHuman() const;
  PersonManager* personManager() const { return _personManager.get(); }

  void Update() override;

 private:
  eng::Routine PayAtToll(eng::ObjectRef<Toll> toll);

  eng::ObjectRef<PersonManager> _personManager;
  int balance = 0;
  bool _atToll = false;
};

}  // namespace race
