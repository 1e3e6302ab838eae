/*
 * Recycles a fixed set of pickups instead of destroying them. A touch disables the collider and
 * shrinks the pickup; when the shrink ends, the distributor moves the same object elsewhere, grows
 * it again and tells its own listeners. The collider's enabled state doubles as the collectable
 * flag.
 */
#include "prototypes/hair/hair_pickup.h"

#include "engine/core/gameobject.h"
#include "engine/core/random.h"
#include "engine/physics/collider.h"
#include "engine/tween/tween.h"
#include "race/actors/person_manager.h"

namespace proto {

void HairPickup::Awake() { _sphere = GetComponent<eng::SphereCollider>(); }

void HairPickup::Spawn(const eng::Vec3& position) {
  // Ends a shrink still running, which would otherwise fight the growth started below.
  eng::Tweens::Kill(&transform());
  transform().SetLocalPosition(position);
  transform().SetLocalScale(eng::Vec3(0.0f));
  eng::Tweens::Scale(transform(), 0.5f, 0.5f).SetEase(eng::Ease::OutBack);
  if (_sphere) _sphere->SetEnabled(true);
}

bool HairPickup::collectable() const { return _sphere && _sphere->enabled(); }

void HairPickup::OnTriggerEnter(eng::Collider& other) {
  auto* person = other.gameObject().GetComponentInParent<race::PersonManager>();
  if (!person || !collectable()) return;
  _collector = person;
  // Disabled before the shrink, so a second touch during those 0.25 seconds does not collect it
  // twice.
  _sphere->SetEnabled(false);
  eng::Tweens::Kill(&transform());
  eng::ObjectRef<HairPickup> self = this;
  eng::Tweens::Scale(transform(), 0.0f, 0.25f).SetEase(eng::Ease::InBack).OnComplete([self] {
    if (self) self->OnCollected.Raise(self.get());
  });
}

void HairPickupDistributor::Start() {
  if (!PickupTemplate) return;
  for (int i = 0; i < NumberOfPickups; ++i) {
    auto* pickup = eng::Instantiate(*PickupTemplate, &transform());
    pickup->gameObject().SetName("HairPickup" + std::to_string(i));
    pickup->gameObject().SetActive(true);
    PlacePickup(pickup);
    pickup->OnCollected.Subscribe(this, [this](HairPickup* p) { OnCollected(p); });
    _pickups.push_back(pickup);
  }
}

void HairPickupDistributor::PlacePickup(HairPickup* pickup) {
  if (!pickup) return;
  eng::Vec2 p = eng::Random::insideUnitCircle();
  // Scatters over a disc of radius 10: (0.5, -0.2) lands at x = 5, z = -2.
  pickup->Spawn(eng::Vec3(10.0f * p.x, 0.25f, 10.0f * p.y));
}

void HairPickupDistributor::OnCollected(HairPickup* pickup) {
  // Listeners run after the move, so they see the new position, but Spawn leaves the collector set
  // for them to read.
  PlacePickup(pickup);
  OnPickupCollected.Raise(pickup);
}

}  // namespace proto
