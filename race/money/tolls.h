// The row of gates of one zone, one per racer colour.
#pragma once

#include "race/flow/race_component.h"
#include "engine/core/gameobject.h"

#include <vector>

namespace race {

class Toll;
class ZoneToll;

/// The gates of a zone: owners fixed on the first level, shuffled otherwise.
class Tolls : public eng::Behaviour {
  RACE_COMPONENT(Tolls)
 public:
  std::vector<eng::ObjectRef<ZoneToll>> TollList;
  /// Not read: the cost comes as an argument.
  int _costPerToll = 100;

  void Init(int costPerToll, int zoneIndex);
  void Reset(int costPerToll, int zoneIndex);
  /// The first gate owned by filterId, or nullptr.
  Toll* GetTollFromFilterId(int filterId) const;
};

}  // namespace race
