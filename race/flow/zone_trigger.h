// The trigger volume at a zone's entrance.
#pragma once

#include "race/flow/race_component.h"
#include "engine/core/gameobject.h"

namespace race {

class Zone;

/// Puts racers into its zone; the first entry since a reset rains extra pickups.
class ZoneTrigger : public eng::Behaviour {
  RACE_COMPONENT(ZoneTrigger)
 public:
  void Init(Zone* zone);
  /// Re-arms the first-entry rain.
  void Reset();
  void OnTriggerEnter(eng::Collider& other) override;
  /// The entry handling for a racer (what the trigger does once it has found one).
  void Enter(class PersonManager* player);
  bool triggeredAtLeastOnce() const { return _triggeredAtLeastOnce; }

 private:
  eng::ObjectRef<Zone> _zone;
  bool _triggeredAtLeastOnce = false;
};

}  // namespace race
