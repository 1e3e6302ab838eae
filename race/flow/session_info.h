// The player's progress for the whole process: level number, coin bank and haptics switch,
// saved to the device after every change and reported to analytics at each level start and end.
#pragma once

#include "engine/core/event.h"
#include "race/flow/player_data.h"

#include <cstdint>
#include <memory>
#include <string>

namespace race {

/// Single holder of the saved progress (a plain object, made on first use).
class SessionInfo {
 public:
  /// The process's instance; made, and subscribed to the hub, on first use.
  static SessionInfo& Instance();
  /// Drops the instance and its hub subscriptions, as a fresh process start would (tests).
  static void DestroyInstance();
  /// The save file: persistent data folder + "/savedData".
  static std::string SavePath();

  ~SessionInfo();
  SessionInfo(const SessionInfo&) = delete;
  SessionInfo& operator=(const SessionInfo&) = delete;

  /// The saved record (replaced by the loaded one at start-up).
  race::PlayerData PlayerData;
  /// 0-based current level; equals PlayerData.LevelReached after loading and every change.
  int32_t LevelNumber = 0;

  /// Raised by AddScore with (current score, highest score).
  eng::Event<int64_t, int64_t> OnScoreUpdated;
  /// Declared for listeners; no operation raises them.
  eng::Event<int32_t> OnLevelUp;
  eng::Event<bool> OnLevelOver;

  /// Reads the save file; a missing file is the first run, a bad one is logged and replaced by defaults.
  void Load();
  /// Rewrites the save file atomically; a failed write is logged and play goes on from memory.
  void Save();
  /// Adds to the coin bank, tells the hub, then saves.
  void AddCoins(int count);
  void ToggleHaptic(bool flag);
  /// Moves the level number by a signed amount (never below 0) and saves.
  void ForceLevelChange(int change);
  /// Goes to a 1-based level (0 and 1 both give the first) and saves.
  void ForceLevelChangeSpecific(int level);
  /// Adds to the score and raises OnScoreUpdated; does not save.
  void AddScore(int64_t scoreToAdd);
  void Reset() {}
  void ApplySavedState() {}

 private:
  /// Values a well-formed file may hold but the game never writes, set to 0 with a warning.
  void ClampLoaded(const std::string& path);
  SessionInfo();
  void OnResult(bool success);
  void OnPlay();

  bool holdsRecord_ = false;
  eng::SubscriptionId resultSub_ = 0, setupSub_ = 0, playSub_ = 0;
};

}  // namespace race
