#include "race/screens/game_sounds.h"

#include "engine/core/prefs.h"
#include "race/actors/person_manager.h"
#include "race/actors/stickman_controller.h"
#include "race/flow/game_event_manager.h"
#include "race/flow/player_tracker.h"
#include "race/money/player_wallet.h"

namespace race {

RACE_COMPONENT_DEFINE(GameSounds)

void GameSounds::Awake() {
  _soundOn = eng::PlayerPrefs::GetInt(kPrefsKey, 1) != 0;
  GameEventManager::OnResult.Subscribe(this, [this](bool win) {
    if (win)
      Play("win", WinSound);
    else
      Play("lose", LoseSound);
  });
}

void GameSounds::SetSoundOn(bool on) {
  _soundOn = on;
  eng::PlayerPrefs::SetInt(kPrefsKey, on ? 1 : 0);
}

void GameSounds::Play(const std::string& clip, bool enabled, float volume) {
  if (!_soundOn || !enabled) return;
  _played.push_back(clip);
  if (_played.size() > kRecentPlayed) _played.pop_front();
  if (Player) Player(clip, volume);
}

void GameSounds::Follow(PersonManager* human) {
  _human = human;
  if (!human || !human->PlayerWallet) return;
  PlayerWallet* wallet = human->PlayerWallet.get();
  eng::ObjectRef<PlayerWallet> ref(wallet);
  wallet->OnWealthUpdated.Subscribe(this, [this, ref](int, int delta) {
    if (delta > 0) Play("pickup", PickupSound, 0.8f);
    // A payment step is the only loss taken while standing in the own gate.
    if (delta < 0 && ref && ref->AtToll()) Play("pay", PaySound, 0.6f);
  });
}

void GameSounds::Update() {
  if (!_human) {
    PlayerTracker* tracker = PlayerTracker::Instance();
    if (tracker && tracker->HumanPlayer()) Follow(tracker->HumanPlayer());
    if (!_human) return;
  }
  const StickmanController* c = _human->StickmanController.get();
  const bool dashing = c && c->Dashing();
  if (dashing && !_wasDashing) Play("dash", DashSound, 0.8f);
  _wasDashing = dashing;
  const bool onBoat = _human->playerBoat() != nullptr;
  if (onBoat && !_wasOnBoat) Play("boat", BoatSound);
  _wasOnBoat = onBoat;
}

}  // namespace race
