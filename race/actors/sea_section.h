// A zone's stretch of sea: its ramps are placed and stocked anew with the zone.
#pragma once

#include "race/flow/race_component.h"
#include "engine/core/gameobject.h"

#include <vector>

namespace race {

class Ramp;

/// The sea section of a zone.
class SeaSection : public eng::Behaviour {
  RACE_COMPONENT(SeaSection)
 public:
  std::vector<eng::ObjectRef<Ramp>> Ramps;

  /// By the zone's Init and Reset: every ramp's Init / Reset.
  void Init();
  void Reset();
  /// How many times the section was set up (tools and tests).
  int builds() const { return builds_; }

 private:
  int builds_ = 0;
};

}  // namespace race
