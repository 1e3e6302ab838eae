/*
 * Turns a racer's entry into a finish volume into that volume's effect. The physics callback finds
 * the racer among the collider's parents and passes it to Enter, which branches on the index
 * stored by Init. Only the winning line uses the latch, which admits one racer until Reset's
 * delayed call clears it.
 */
#include "race/actors/win_zone_trigger.h"

#include "engine/physics/collider.h"
#include "engine/tween/tween.h"
#include "race/actors/camera_switcher.h"
#include "race/actors/person_manager.h"
#include "race/actors/stickman_controller.h"
#include "race/actors/win_zone.h"
#include "race/flow/game_event_manager.h"

namespace race {

RACE_COMPONENT_DEFINE(WinZoneTrigger)

void WinZoneTrigger::Init(WinZone* winZone, int winZoneIndex) {
  _winZone = winZone;
  _winZoneIndex = winZoneIndex;
  // The id check keeps a repeated Init from subscribing twice, while still taking the new zone and
  // index.
  if (_resetSub == 0) _resetSub = GameEventManager::OnAfterReset.Subscribe(this, [this] { Reset(); });
}

void WinZoneTrigger::Reset() {
  eng::ObjectRef<WinZoneTrigger> self = this;
  eng::Tweens::DelayedCall(1.0f, [self] {
    if (self) self->_triggeredAtLeastOnce = false;
  }).SetLink(this);
}

void WinZoneTrigger::OnTriggerEnter(eng::Collider& other) { Enter(other.GetComponentInParent<PersonManager>()); }

void WinZoneTrigger::Enter(PersonManager* player) {
  if (!player) return;
  switch (_winZoneIndex) {
    case 0:
      player->LeaveTransport(true);
      break;
    case 1: {
      if (_triggeredAtLeastOnce) return;
      // Latched before the broadcasts, so an entry made while their handlers run already finds the
      // line taken.
      _triggeredAtLeastOnce = true;
      GameEventManager::BroadcastWinnerDecided(player);
      if (_winZone) _winZone->ReportWinningPlayerChosen(player);
      player->TurnOnWinMode();
      if (player->IsHuman()) {
        if (CameraSwitcher* cams = CameraSwitcher::Instance()) cams->SwitchToEndLevelCamera();
      } else {
        // The result is the human's: another racer winning means false.
        GameEventManager::BroadcastResult(false);
      }
      break;
    }
    case 2: {
      // A loser never takes the win pose here (for the human that would report a win).
      auto* c = player->StickmanController.get();
      if (c && c->PlayerState == StickmanController::State::Lose) return;
      player->DoFinalDance(0);
      if (CameraSwitcher* cams = CameraSwitcher::Instance()) cams->DoFullWinCamera();
      break;
    }
    default:
      break;
  }
}

}  // namespace race
