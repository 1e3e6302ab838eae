/*
 * Handles colliders reaching a zone's entrance: it finds the racer, registers it with the zone,
 * and drops extra pickups once per reset. Init must supply the zone first, because Enter does
 * nothing without one.
 */
#include "race/flow/zone_trigger.h"

#include "engine/core/random.h"
#include "engine/physics/collider.h"
#include "race/actors/person_manager.h"
#include "race/flow/zone.h"
#include "race/money/money_pickup_distributor.h"

namespace race {

RACE_COMPONENT_DEFINE(ZoneTrigger)

void ZoneTrigger::Init(Zone* zone) { _zone = zone; }
void ZoneTrigger::Reset() { _triggeredAtLeastOnce = false; }

void ZoneTrigger::OnTriggerEnter(eng::Collider& other) { Enter(other.GetComponentInParent<PersonManager>()); }

void ZoneTrigger::Enter(PersonManager* player) {
  if (!player || !_zone) return;
  if (_zone->TryPutPlayerInZone(player)) player->LeaveTransport(false);
  // The flag belongs to the trigger, not to a racer, so whoever arrives first uses up the rain for
  // all.
  if (_triggeredAtLeastOnce) return;
  _triggeredAtLeastOnce = true;
  MoneyPickupDistributor* d = MoneyPickupDistributor::Instance();
  if (!d) return;
  const eng::Vec3 at = transform().position();
  for (int i = 0; i < 15; ++i) {
    // One draw per statement: the order of arguments is the compiler's choice.
    const float x = eng::Random::Range(-12.0f, 12.0f);
    // Offsets follow the world axes: a trigger at z = 200 asks for pickups between z = 225 and z =
    // 300.
    const float z = eng::Random::Range(25.0f, 100.0f);
    d->SpawnExtra(at + eng::Vec3(x, 0, z), eng::Vec3(0, -1, 0), 4.0f);
  }
}

}  // namespace race
