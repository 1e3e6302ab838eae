// A boat ramp on the sea: moved sideways on every reset, and now and then stocked with an arc
// of extra money above it (never more than two ramps in a row without).
#pragma once

#include "race/flow/race_component.h"
#include "engine/core/gameobject.h"

namespace race {

/// One ramp of a sea section.
class Ramp : public eng::Behaviour {
  RACE_COMPONENT(Ramp)
 public:
  /// Ramps reset since the last one that got pickups, shared by every ramp of the level.
  static inline int32_t countSinceLastDiamondRamp = 0;

  void Init();
  /// New sideways place; pickups by chance, or surely after two ramps without.
  void Reset();
  /// `n` - 2 extra pickups on a parabola 2p long along z, rising q at its middle, starting
  /// 3 units above and 3 ahead of the ramp.
  void AddDiamonds(int n, float p, float q);
};

}  // namespace race
