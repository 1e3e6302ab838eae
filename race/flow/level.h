// A level: the ordered zones of the course and its win zone, priced on every build.
#pragma once

#include "race/flow/race_component.h"
#include "engine/core/gameobject.h"

#include <vector>

namespace race {

class WinZone;
class Zone;

/// The course's zones in race order and the win zone; prices the gates of each zone.
class Level : public eng::Behaviour {
  RACE_COMPONENT(Level)
 public:
  std::vector<eng::ObjectRef<Zone>> Zones;
  eng::ObjectRef<race::WinZone> WinZone;

  /// Prices and initialises every zone, then the win zone.
  void Init();
  /// Prices anew and resets every zone, then the win zone.
  void Reset();

 private:
  void Price(bool reset);
};

}  // namespace race
