// One of the win zone's three trigger volumes; its index in the zone is its role.
#pragma once

#include "race/flow/race_component.h"
#include "engine/core/event.h"
#include "engine/core/gameobject.h"

namespace race {

class PersonManager;
class WinZone;

/// 0: the shore (drop the boat); 1: the winning line (first racer since armed wins);
/// 2: behind the doors (the win pose and the full win camera).
class WinZoneTrigger : public eng::Behaviour {
  RACE_COMPONENT(WinZoneTrigger)
 public:
  /// By the win zone; also listens to the hub's OnAfterReset to re-arm.
  void Init(WinZone* winZone, int winZoneIndex);
  /// Re-arms the winning line 1 s later.
  void Reset();
  void OnTriggerEnter(eng::Collider& other) override;
  /// What a racer's entry does (the trigger callback finds the racer and calls this).
  void Enter(PersonManager* player);

  int winZoneIndex() const { return _winZoneIndex; }
  bool triggeredAtLeastOnce() const { return _triggeredAtLeastOnce; }

 private:
  eng::ObjectRef<WinZone> _winZone;
  int32_t _winZoneIndex = 0;
  bool _triggeredAtLeastOnce = false;
  eng::SubscriptionId _resetSub = 0;
};

}  // namespace race
