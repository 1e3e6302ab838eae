// Makes the permanent pickups at start-up and the extra ones on demand.
#pragma once

#include "race/flow/race_component.h"
#include "race/flow/scene_singleton.h"

namespace race {

class MoneyPickup;
class Zone;

/// Scene singleton; parent of every pickup it makes.
class MoneyPickupDistributor : public SceneSingleton<MoneyPickupDistributor> {
  RACE_COMPONENT(MoneyPickupDistributor)
 public:
  /// The template every pickup is copied from (kept inactive).
  eng::ObjectRef<MoneyPickup> PickupTemplate;
  /// Permanent pickups made at start-up, dealt out in turn among the racers.
  int NumberOfPickups = 20;

  void Init(Zone* firstZone);
  /// One extra pickup thrown from position to position + offset, trigger radius `radius`.
  MoneyPickup* SpawnExtra(const eng::Vec3& position, const eng::Vec3& offset, float radius);
  /// `count` extra pickups landing 1 to 2.5 units around position.
  void Explode(int count, const eng::Vec3& position);
  void OnCollected(MoneyPickup* pickup);
  void PlacePickup(MoneyPickup* pickup);
};

}  // namespace race
