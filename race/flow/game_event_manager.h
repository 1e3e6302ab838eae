// The race's event hub: every phase of a level (play, result, reset, level change, coins)
// travels through these process-wide events.
#pragma once

#include "engine/core/event.h"

namespace race {

class PersonManager;

/// Static hub of the level cycle; components subscribe here rather than to each other.
class GameEventManager {
 public:
  GameEventManager() = delete;

  /// The race is over for the human: true = the human won.
  static eng::Event<bool> OnResult;
  /// The first racer crossed the winning line.
  static eng::Event<PersonManager*> OnSomeoneWon;
  /// The level is being left (then the second stage).
  static eng::Event<bool> OnClearLevel;
  static eng::Event<bool> OnAfterClearLevel;
  /// The next level is being set up (then the second stage).
  static eng::Event<bool> OnSetupLevel;
  static eng::Event<bool> OnAfterSetupLevel;
  /// The race starts (the human's first touch).
  static eng::Event<> OnPlay;
  /// Put the level back into its start state; the second stage puts the racers back.
  static eng::Event<> OnReset;
  static eng::Event<> OnAfterReset;
  /// Coins were added to / taken from the saved bank.
  static eng::Event<int> OnCollectCoins;
  static eng::Event<int> OnSpendCoins;

  static void BroadcastResult(bool didWin);
  static void BroadcastWinnerDecided(PersonManager* player);
  /// Raises OnClearLevel, then OnAfterClearLevel.
  static void ClearLevel(bool noDelay);
  /// Raises OnSetupLevel, then OnAfterSetupLevel.
  static void SetupLevel(bool noDelay);
  static void Play();
  /// Raises OnReset, then OnAfterReset.
  static void Reset();
  static void CollectCoins(int count);
  static void SpendCoins(int count);
};

}  // namespace race
