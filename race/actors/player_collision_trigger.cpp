/*
 * Settles a meeting of two racers from this one's side: the other is robbed only if this racer is
 * dashing and the other is not, and in the remaining cases this racer's OnPlayerCollide runs.
 */
#include "race/actors/player_collision_trigger.h"

#include "engine/physics/collider.h"
#include "race/actors/person_manager.h"
#include "race/actors/stickman_controller.h"
#include "race/money/player_wallet.h"
#include "race/screens/haptic_controller.h"

namespace race {

RACE_COMPONENT_DEFINE(PlayerCollisionTrigger)

void PlayerCollisionTrigger::OnTriggerEnter(eng::Collider& other) {
  Meet(other.GetComponentInParent<race::StickmanController>());
}

void PlayerCollisionTrigger::Meet(race::StickmanController* other) {
  race::StickmanController* self = StickmanController.get();
  // The racer's own colliders can enter its trigger too, hence the comparison with self.
  if (!other || !self || other == self) return;
  // Two dashing racers do not rob each other.
  if (other->Dashing() || !self->Dashing()) {
    self->OnPlayerCollide();
    return;
  }
  // This racer dashes into one that does not: a robbery.
  if (self->IsHuman()) HapticController::Haptic(eng::HapticType::MediumImpact, 0.0f);
  if (other->Manager && other->Manager->PlayerWallet) other->Manager->PlayerWallet->Rob();
}

}  // namespace race
