// A zone of the course: who has entered it, the zone-entry event, and the spawn points its
// money pickups rest on.
#pragma once

#include "race/flow/race_component.h"
#include "engine/core/event.h"
#include "engine/core/gameobject.h"

#include <deque>
#include <set>
#include <unordered_map>
#include <vector>

namespace race {

class MoneyPickup;
class PersonManager;
class SeaSection;
class Toll;
class Tolls;
class ZoneTrigger;

/// One zone: its row of gates, entry trigger, sea section and 100 pickup spawn points.
class Zone : public eng::Behaviour {
  RACE_COMPONENT(Zone)
 public:
  eng::ObjectRef<race::Tolls> Tolls;
  eng::ObjectRef<race::ZoneTrigger> ZoneTrigger;
  eng::ObjectRef<race::SeaSection> SeaSection;
  /// Pickups resting here are neutral (anyone may take them).
  bool NeutralPickups = false;
  /// 0 for the first zone, increasing along the course.
  int32_t ZoneIndex = 0;

  /// Raised once per racer and zone: the first entry since the last reset.
  static eng::Event<Zone*, PersonManager*> OnZoneTrigger;

  void Init(int costPerToll);
  void Reset(int costPerToll);
  /// True (after raising OnZoneTrigger) on the racer's first entry since the last reset.
  bool TryPutPlayerInZone(PersonManager* player);
  /// Takes the next free spawn point for the pickup, in world space. With none free, an error
  /// is logged and a point already in use is handed out again.
  eng::Vec3 GetRandomSpawnPoint(MoneyPickup* moneyPickup);
  /// Gives the pickup's point back; nothing when it holds none.
  void ReleaseSpawnPosition(MoneyPickup* moneyPickup);
  /// The zone's gate of the racer's colour, or nullptr.
  Toll* GetPlayerToll(PersonManager* player) const;

  /// For tests and tools: the current shape and the free points.
  const std::vector<eng::Vec3>& gridSpawnPoints() const { return _gridSpawnPoints; }
  size_t availableSpawnPointCount() const { return _availableGridSpawnPoints.size(); }
  bool HasPlayer(int filterId) const { return _playersInZone.count(filterId) > 0; }

 private:
  void SetupSpawnPoints();

  std::set<int32_t> _playersInZone;
  std::vector<eng::Vec3> _gridSpawnPoints;
  std::deque<eng::Vec3> _availableGridSpawnPoints;
  std::unordered_map<uint64_t, eng::Vec3> _pickupsInZone;  // by the pickup's instance id
};

}  // namespace race
