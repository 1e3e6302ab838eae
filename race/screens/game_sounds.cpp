/*
 * Turns moments of the race into named sound requests and keeps the player's sound switch. Results
 * and wallet changes arrive as events, while dash and boat are polled in Update; each ends in
 * Play, which checks the switches, records the clip and passes it to Player. The switch has no
 * flag of its own: it is read from and written to the effects volume, through the template's frame
 * once that has loaded and through the stored preference before.
 */
#include "race/screens/game_sounds.h"

#include "engine/core/prefs.h"
#include "race/actors/person_manager.h"
#include "race/actors/stickman_controller.h"
#include "race/flow/game_event_manager.h"
#include "race/flow/player_tracker.h"
#include "race/money/player_wallet.h"
#include "template/frame/core_game_manager.h"
#include "template/services/save_manager.h"
#include "template/services/sound_manager.h"

namespace race {

RACE_COMPONENT_DEFINE(GameSounds)

namespace {
// The template's frame once its start-up has made the save manager's options, else nullptr.
tpl::CoreGameManager* LoadedFrame() {
  tpl::CoreGameManager* game = tpl::CoreGameManager::Instance();
  return game && game->hasGameLoaded() && game->SaveManager ? game : nullptr;
}

float EffectsVolume() {
  if (tpl::CoreGameManager* game = LoadedFrame()) return game->SaveManager->VolumeSFX();
  // Before the frame is up, the same stored value it will read.
  return eng::PlayerPrefs::GetFloat(tpl::SaveManager::keySaveVolumeSFX, 0.5f);
}

void SetEffectsVolume(float v) {
  if (tpl::CoreGameManager* game = LoadedFrame(); game && game->SoundManager) {
    game->SoundManager->OnChangeVolumeSFX(v);
    return;
  }
  // The frame's start-up reads this and gives it to the mixer.
  eng::PlayerPrefs::SetFloat(tpl::SaveManager::keySaveVolumeSFX, v);
  eng::PlayerPrefs::Save();
}
}  // namespace

void GameSounds::MigrateOldSwitch() {
  if (!eng::PlayerPrefs::HasKey(kPrefsKey)) return;
  // Only a former "off" changes the volume; a former "on" leaves it as stored. Deleting the key
  // afterwards keeps a later start from muting the game again.
  if (eng::PlayerPrefs::GetInt(kPrefsKey, 1) == 0) SetEffectsVolume(0.0f);
  eng::PlayerPrefs::DeleteKey(kPrefsKey);
  eng::PlayerPrefs::Save();
}

void GameSounds::Awake() {
  MigrateOldSwitch();
  GameEventManager::OnResult.Subscribe(this, [this](bool win) {
    if (win)
      Play("win", WinSound);
    else
      Play("lose", LoseSound);
  });
}

bool GameSounds::soundOn() const { return EffectsVolume() > 0.0f; }

void GameSounds::SetSoundOn(bool on) {
  const float now = EffectsVolume();
  // Without this return, a second "off" would store 0 as the volume to come back to, and "on"
  // would then stay silent.
  if (on == (now > 0.0f)) return;
  if (!on) _volumeBeforeOff = now;
  SetEffectsVolume(on ? _volumeBeforeOff : 0.0f);
}

void GameSounds::Play(const std::string& clip, bool enabled, float volume) {
  if (!enabled || !soundOn()) return;
  _played.push_back(clip);
  // Clips are added one at a time, so removing one is enough to hold the limit.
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
  // The human may not exist yet when the scene starts, so the tracker is asked each frame until it
  // has one.
  if (!_human) {
    PlayerTracker* tracker = PlayerTracker::Instance();
    if (tracker && tracker->HumanPlayer()) Follow(tracker->HumanPlayer());
    if (!_human) return;
  }
  const StickmanController* c = _human->StickmanController.get();
  const bool dashing = c && c->Dashing();
  // Sounds on the change from not dashing to dashing, so a long dash is heard once; boarding below
  // works the same way.
  if (dashing && !_wasDashing) Play("dash", DashSound, 0.8f);
  _wasDashing = dashing;
  const bool onBoat = _human->playerBoat() != nullptr;
  if (onBoat && !_wasOnBoat) Play("boat", BoatSound);
  _wasOnBoat = onBoat;
}

}  // namespace race
