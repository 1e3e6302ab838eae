/*
 * Each static member is defined here once, and the methods pass their argument unchanged to the
 * matching event. Clearing, setup and reset are split into two events raised back to back, so work
 * that depends on another subscriber's first-stage work can wait for the second.
 */
#include "race/flow/game_event_manager.h"

namespace race {

eng::Event<bool> GameEventManager::OnResult;
eng::Event<PersonManager*> GameEventManager::OnSomeoneWon;
eng::Event<bool> GameEventManager::OnClearLevel;
eng::Event<bool> GameEventManager::OnAfterClearLevel;
eng::Event<bool> GameEventManager::OnSetupLevel;
eng::Event<bool> GameEventManager::OnAfterSetupLevel;
eng::Event<> GameEventManager::OnPlay;
eng::Event<> GameEventManager::OnReset;
eng::Event<> GameEventManager::OnAfterReset;
eng::Event<int> GameEventManager::OnCollectCoins;
eng::Event<int> GameEventManager::OnSpendCoins;

void GameEventManager::BroadcastResult(bool didWin) { OnResult.Raise(didWin); }
void GameEventManager::BroadcastWinnerDecided(PersonManager* player) { OnSomeoneWon.Raise(player); }

void GameEventManager::ClearLevel(bool noDelay) {
  OnClearLevel.Raise(noDelay);
  OnAfterClearLevel.Raise(noDelay);
}

void GameEventManager::SetupLevel(bool noDelay) {
  OnSetupLevel.Raise(noDelay);
  OnAfterSetupLevel.Raise(noDelay);
}

void GameEventManager::Play() { OnPlay.Raise(); }

// LevelManager resets the zones on OnReset, so a handler that needs the reset zones belongs on
// OnAfterReset.
void GameEventManager::Reset() {
  OnReset.Raise();
  OnAfterReset.Raise();
}

void GameEventManager::CollectCoins(int count) { OnCollectCoins.Raise(count); }
void GameEventManager::SpendCoins(int count) { OnSpendCoins.Raise(count); }

}  // namespace race
