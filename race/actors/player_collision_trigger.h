// The trigger that lets a dashing racer rob another by running into it.
#pragma once

#include "race/flow/race_component.h"
#include "engine/core/gameobject.h"

namespace race {

class StickmanController;

/// Trigger volume on a racer's body.
class PlayerCollisionTrigger : public eng::Behaviour {
  RACE_COMPONENT(PlayerCollisionTrigger)
 public:
  eng::ObjectRef<race::StickmanController> StickmanController;

  void OnTriggerEnter(eng::Collider& other) override;
  /// What an entry by the other racer's controller does.
  void Meet(race::StickmanController* other);
};

}  // namespace race
