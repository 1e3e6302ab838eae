// A marker on a racer that locates the racer's controller (for content that trips it).
#pragma once

#include "race/flow/race_component.h"
#include "engine/core/gameobject.h"

namespace race {

class StickmanController;

/// Finds its racer's controller when it wakes.
class TripTrigger : public eng::Behaviour {
  RACE_COMPONENT(TripTrigger)
 public:
  eng::ObjectRef<race::StickmanController> StickmanController;

  void Awake() override;
};

}  // namespace race
