// A zone's gate, with the boat that waits behind it.
#pragma once

#include "race/flow/race_component.h"
#include "race/money/toll.h"

namespace race {

class PlayerBoat;

/// Toll of a zone: sets up and resets its boat together with itself.
class ZoneToll : public Toll {
  RACE_COMPONENT(ZoneToll)
 public:
  eng::ObjectRef<race::PlayerBoat> PlayerBoat;

  void Init(int filterId, const std::shared_ptr<PlayerVisualData>& data, int cost, int zoneIndex);
  void Reset(int filterId, const std::shared_ptr<PlayerVisualData>& data, int cost, int zoneIndex);
  using Toll::Init;
  using Toll::Reset;
};

}  // namespace race
