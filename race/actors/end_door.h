// The end doors of the win zone: gates like the zone tolls, opening at their own speed.
#pragma once

#include "race/flow/race_component.h"
#include "race/money/toll.h"

namespace race {

/// A gate of the win zone; takes payment at EndUnlockSpeed steps per second.
class EndDoor : public Toll {
  RACE_COMPONENT(EndDoor)
 public:
  float UnlockSpeed() const override;
};

/// A trigger volume beside an end door; entering it does nothing.
class EndDoorTrigger : public eng::Behaviour {
  RACE_COMPONENT(EndDoorTrigger)
 public:
  eng::ObjectRef<race::EndDoor> EndDoor;
};

}  // namespace race
