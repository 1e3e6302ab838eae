// Hair pickups scattered on the ground: a player running through one collects it, it shrinks
// away and its distributor spawns it again somewhere else within ten units.
#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace eng {
class SphereCollider;
}
namespace race {
class PersonManager;
}

namespace proto {

class HairPickup : public eng::Behaviour {
  ENGINE_COMPONENT(HairPickup)
 public:
  HairPickup() = default;
  HairPickup(const HairPickup& o) : eng::Behaviour(o) {}

  /// Raised once the collected pickup has shrunk away.
  eng::Event<HairPickup*> OnCollected;

  void Awake() override;
  /// Pops up at `position` (local to its parent).
  void Spawn(const eng::Vec3& position);
  void OnTriggerEnter(eng::Collider& other) override;
  /// The player who collected it last.
  race::PersonManager* Collector() const { return _collector.get(); }
  bool collectable() const;

 private:
  eng::ObjectRef<eng::SphereCollider> _sphere;
  eng::ObjectRef<race::PersonManager> _collector;
};

class HairPickupDistributor : public eng::Behaviour {
  ENGINE_COMPONENT(HairPickupDistributor)
 public:
  HairPickupDistributor() = default;
  HairPickupDistributor(const HairPickupDistributor& o)
      : eng::Behaviour(o), PickupTemplate(o.PickupTemplate), NumberOfPickups(o.NumberOfPickups) {}

  eng::ObjectRef<HairPickup> PickupTemplate;
  int NumberOfPickups = 20;
  /// Every pickup collected, after it has vanished (the hair grows from it).
  eng::Event<HairPickup*> OnPickupCollected;

  void Start() override;
  /// Spawns it at (10x, 0.25, 10y) for a random point (x, y) in the unit circle.
  void PlacePickup(HairPickup* pickup);
  const std::vector<eng::ObjectRef<HairPickup>>& pickups() const { return _pickups; }

 private:
  void OnCollected(HairPickup* pickup);
  std::vector<eng::ObjectRef<HairPickup>> _pickups;
};

}  // namespace proto
