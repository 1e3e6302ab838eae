// The player's saved progress: one record, written whole to the save file after every change.
#pragma once

#include <cstdint>

namespace race {

/// Saved progress; the field order is also the order in the file.
struct PlayerData {
  /// 0-based number of the level to play next.
  int32_t LevelReached = 0;
  /// Score total; only SessionInfo::AddScore changes it.
  int64_t CurrentScore = 0;
  /// Best score; kept and saved, never changed by the race.
  int64_t HighestScore = 0;
  /// The coin bank shown between races.
  int32_t Coins = 0;
  /// Whether haptic feedback is on.
  bool Haptic = true;

  bool operator==(const PlayerData&) const = default;
};

}  // namespace race
