// One diamond of money on the course: permanent ones follow their owner from zone to zone,
// extra ones burst out, land and vanish.
#pragma once

#include "race/flow/race_component.h"
#include "engine/core/event.h"
#include "engine/core/gameobject.h"

#include <memory>

namespace eng {
class Material;
class SphereCollider;
class MeshRenderer;
class ParticleSystem;
}  // namespace eng

namespace race {

class PersonManager;
class Zone;
struct PlayerVisualData;

/// A money pickup: collected by its owner (or anyone while neutral), worth one ValueOfGemPickup.
class MoneyPickup : public eng::Behaviour {
  RACE_COMPONENT(MoneyPickup)
 public:
  eng::ObjectRef<eng::SphereCollider> SolidSphere;
  eng::ObjectRef<eng::SphereCollider> SphereTrigger;
  eng::ObjectRef<eng::MeshRenderer> Renderer;
  std::shared_ptr<eng::Material> NeutralMaterial;
  eng::ObjectRef<eng::ParticleSystem> PickupFX;
  eng::ObjectRef<eng::GameObject> BobbingTransform;

  /// Raised at the end of the collection sequence.
  eng::Event<MoneyPickup*> OnCollected;
  /// Raised by Reset.
  eng::Event<MoneyPickup*> OnReset;

  /// -1 while forced neutral, otherwise the owner's filter id.
  int FilterId() const { return _forcedNeutral ? -1 : _filterId; }
  void SetFilterId(int id) { _filterId = id; }
  int rawFilterId() const { return _filterId; }
  bool forcedNeutral() const { return _forcedNeutral; }
  Zone* currentZone() const { return _currentZone.get(); }
  bool collectable() const { return _active; }
  const eng::Material* material() const { return _material.get(); }

  void Init(int filterId, const std::shared_ptr<PlayerVisualData>& playerVisualData, Zone* firstZone);
  void InitExtra();
  void OnZoneTrigger(Zone* zone, PersonManager* player);
  void RandomSpawn();
  void Spawn(const eng::Vec3& position);
  void Activate(bool enabled);
  void IncreaseTriggerSize(float factor);
  void DoCollect(PersonManager* player);
  void Reset();

  void Update() override;
  void OnTriggerEnter(eng::Collider& other) override;
  void OnDestroy() override;

 private:
  void PopIn(const eng::Vec3& position);
  void SetMaterial(const std::shared_ptr<eng::Material>& m);

  float a = 2, b = 1, c = 0.05f;
  int _filterId = -1;
  bool _forcedNeutral = false;
  bool _active = true;
  std::shared_ptr<eng::Material> _playerCOlorMaterial;
  std::shared_ptr<eng::Material> _material;
  eng::ObjectRef<Zone> _currentZone;
  eng::SubscriptionId _resetSub = 0;
};

}  // namespace race
