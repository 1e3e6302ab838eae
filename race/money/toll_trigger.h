// The pay area of a gate: tells the owner's wallet when it arrives and leaves.
#pragma once

#include "race/flow/race_component.h"
#include "engine/core/gameobject.h"

namespace race {

class Toll;

/// Trigger volume in front of a gate; only the gate's owner is reported.
class TollTrigger : public eng::Behaviour {
  RACE_COMPONENT(TollTrigger)
 public:
  eng::ObjectRef<race::Toll> Toll;

  void OnTriggerEnter(eng::Collider& other) override;
  void OnTriggerExit(eng::Collider& other) override;

 private:
  void Report(eng::Collider& other, bool flag);
};

}  // namespace race
