/*
 * Passes race events on to the racer's controller, wallet, canvas, visuals and arrow, skipping
 * those that are not set. Init has to come first: it determines _isHuman, which gates haptics and
 * the arrow, and subscribes to the zone and win events. The current toll comes from the zone
 * event. The boat comes from AssignTransport, and holding one is what marks the racer as riding.
 */
#include "race/actors/person_manager.h"

#include "engine/render/animator.h"
#include "race/actors/human_controller.h"
#include "race/actors/player_arrow.h"
#include "race/actors/player_boat.h"
#include "race/actors/player_visual.h"
#include "race/actors/stickman_controller.h"
#include "race/flow/game_event_manager.h"
#include "race/flow/player_visual_data.h"
#include "race/flow/zone.h"
#include "race/money/player_canvas.h"
#include "race/money/player_wallet.h"
#include "race/money/toll.h"
#include "race/screens/haptic_controller.h"

namespace race {

RACE_COMPONENT_DEFINE(PersonManager)

eng::Vec3 PersonManager::PlayerPosition() const {
  // Falls back to the manager's own position when there is no controller.
  return StickmanController ? StickmanController->transform().position() : transform().position();
}

void PersonManager::Haptic() const {
  if (_isHuman) HapticController::Haptic(eng::HapticType::MediumImpact, 0.0f);
}

void PersonManager::Init(int filterId, std::shared_ptr<race::PlayerVisualData> data) {
  FilterId = filterId;
  if (data) {
    if (FilterCollider) FilterCollider->SetLayer(data->FilterLayer);
    if (BlockerCollider) BlockerCollider->SetLayer(data->BlockerLayer);
  }
  PlayerVisualData = data;
  // A scene built in one go wakes its stickmen (which make their animators) only once it is
  // complete, so the builder cannot hand the animator over: take it from the body then.
  if (!Animator && StickmanController) Animator = StickmanController->GetComponentInChildren<eng::Animator>();
  // Off screen a racer's bones need not move; its state, events and root motion still do.
  if (Animator) Animator->cullingMode = eng::AnimatorCullingMode::CullUpdateTransforms;
  // Judged by the controller's real type, and before the parts below are set up, because the
  // arrow's Init takes the result and others may ask IsHuman.
  _isHuman = dynamic_cast<HumanController*>(StickmanController.get()) != nullptr;
  if (PlayerWallet) PlayerWallet->Init(this);
  if (StickmanController) StickmanController->Init(this);
  if (PlayerCanvas) PlayerCanvas->Init(data, this);
  if (PlayerVisual) PlayerVisual->Init(filterId, data);
  if (PlayerArrow) PlayerArrow->Init(_isHuman, data);
  if (PlayerWallet)
    PlayerWallet->OnRobbed.Subscribe(this, [this] {
      // Hide does nothing for an arrow that is not showing, so opponents need no check here.
      if (PlayerArrow) PlayerArrow->Hide();
    });
  Zone::OnZoneTrigger.Subscribe(this, [this](Zone* z, PersonManager* p) { OnZoneTrigger(z, p); });
  GameEventManager::OnSomeoneWon.Subscribe(this, [this](PersonManager* w) { OnSomeoneWon(w); });
}

void PersonManager::Reset() {
  if (PlayerCanvas) PlayerCanvas->Reset();
  if (StickmanController) StickmanController->Reset();
  if (PlayerWallet) PlayerWallet->Reset();
  if (PlayerVisual) PlayerVisual->Reset();
  if (PlayerCanvas) PlayerCanvas->Show();
  // Only the reference is dropped; PlayerBoat::Reset puts the boat itself back under its gate.
  _playerBoat.reset();
  if (_isHuman && PlayerArrow) PlayerArrow->Hide();
}

void PersonManager::OnZoneTrigger(Zone* zone, PersonManager* player) {
  // The event is shared by the racers, so those of others are filtered out.
  if (player == this && zone) _toll = zone->GetPlayerToll(this);
}

void PersonManager::ReportAtToll(Toll* toll, bool flag) {
  if (PlayerWallet) PlayerWallet->ChangeAtTollState(toll, flag);
  if (flag && _isHuman && PlayerArrow) PlayerArrow->Hide();
}

void PersonManager::ReportPickup() {
  // The wallet is told first, so the balance compared below is the one after it has handled the
  // pickup.
  if (PlayerWallet) PlayerWallet->OnPickup();
  if (StickmanController) StickmanController->OnPickup();
  // The arrow appears once the human, on foot, can pay the rest of the toll: with 30 remaining, a
  // balance of 30 shows it and 29 does not.
  if (_isHuman && _toll && StickmanController &&
      StickmanController->PlayerState == StickmanController::State::Walking && PlayerWallet &&
      PlayerWallet->Balance() >= _toll->RemainingPrice() && PlayerArrow)
    PlayerArrow->Show();
  if (PlayerVisual) PlayerVisual->OnCollect();
}

void PersonManager::AssignTransport(PlayerBoat* boat) {
  // The first boat is kept; another is ignored until LeaveTransport, a reset or a lost race clears
  // it.
  if (_playerBoat || !boat) return;
  if (PlayerVisual) PlayerVisual->ActivateTrail(false);
  _playerBoat = boat;
  if (StickmanController) StickmanController->DriveBoat();
  Haptic();
  if (_isHuman && PlayerArrow) PlayerArrow->Hide();
}

void PersonManager::LeaveTransport(bool isWinZone) {
  if (!_playerBoat) return;
  Haptic();
  if (StickmanController) StickmanController->ExitBoat(isWinZone);
  if (PlayerVisual) PlayerVisual->ActivateTrail(true);
  _playerBoat->LeaveBoat();
  // Cleared last, because LeaveBoat is called through it. Once it is empty the racer can board its
  // next boat, as PlayerBoat checks playerBoat() before boarding.
  _playerBoat.reset();
}

void PersonManager::TurnOnWinMode() {
  if (StickmanController) StickmanController->DoFinalDash();
}

// The finishing position is ignored; the same ending plays for any value.
void PersonManager::DoFinalDance(int) {
  if (StickmanController) StickmanController->DoEndWin();
}

void PersonManager::OnSomeoneWon(PersonManager* winner) {
  // The winner gets this event too and must not be sent into the losing end.
  if (winner == this) return;
  if (StickmanController) StickmanController->DoEndLose();
  if (_playerBoat) {
    // The loser stays in its pose; it does not walk off the boat.
    _playerBoat->LeaveBoat();
    _playerBoat.reset();
  }
  if (_isHuman && PlayerArrow) PlayerArrow->Hide();
}

}  // namespace race
