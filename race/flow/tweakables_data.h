// The race's tuning values: feel and economy, read live by every consumer.
#pragma once

#include <cstdint>
#include <string>

namespace race {

/// Inclusive range of whole numbers.
struct IntRange {
  int32_t first = 0;
  int32_t second = 0;
};

/// Tuning asset of the race (defaults are those of a new asset).
struct TweakablesData {
  float PlayerBaseSpeed = 6;
  float AiBaseSpeed = 6;
  /// The body turns at most 90 x this many degrees per second.
  float WalkingTurnSpeed = 8;
  float BoatSpeedFactor = 2.5f;
  float BoatTurnSpeed = 2;
  float EndZoneSpeedFactor = 1.5f;
  float DashImpulseFactor = 3;
  /// Money of one pickup; the unit of every toll price.
  int32_t ValueOfGemPickup = 5;
  IntRange GemsToOpenFirstDoorRange{3, 20};
  IntRange TollIncreasePerZoneRange{5, 12};
  IntRange GemsToOpenEndZoneRange{5, 15};
  /// Payment steps per second at a zone's gate / at the end doors.
  float UnlockSpeed = 10;
  float EndUnlockSpeed = 50;
  int32_t CoinsPerLevelBase = 50;
  int32_t DiamondsPerRamp = 5;
  float ProbabilityOfRampDiamonds = 0.33f;
  float ProbabilityOfCheatFollow = 0.25f;

  /// A fresh draw over GemsToOpenFirstDoorRange, both ends included.
  int32_t GetGemsToOpenDoor() const;
  int32_t GetTollIncreasePerZone() const;
  int32_t GetGemsToOpenEndZone() const;

  /// Reads an asset (JSON object; missing fields keep their defaults). Bad content logs an error
  /// and leaves the defaults.
  static TweakablesData FromJsonText(const std::string& text, const std::string& what);
};

}  // namespace race
