/*
 * Turns JSON text into tuning values and draws random gem counts from their ranges. Reading either
 * succeeds as a whole or falls back to full defaults: an exception thrown by a reader or by the
 * final check ends in one catch, which logs it. The draws use the engine's shared generator, so
 * asking twice draws twice; a caller that needs a stable price must keep the number.
 */
#include "race/flow/tweakables_data.h"

#include "engine/core/log.h"
#include "engine/core/random.h"

#include "race/flow/json_numbers.h"

#include <nlohmann/json.hpp>

namespace race {

namespace {
int32_t Draw(const IntRange& r) { return eng::Random::RangeInclusive(r.first, r.second); }

// An absent key leaves the range as it was. A present one must hold exactly two entries: [3, 20]
// passes the shape check, while [3] or a bare 3 throws to FromJsonText.
void ReadRange(const nlohmann::json& j, const char* key, IntRange& out) {
  if (!j.contains(key)) return;
  const auto& v = j.at(key);
  if (!v.is_array() || v.size() != 2) throw std::runtime_error(std::string(key) + " must be [min, max]");
  out.first = NumberFrom<int32_t>(v.at(0), key);
  out.second = NumberFrom<int32_t>(v.at(1), key);
}
template <class T>
void ReadValue(const nlohmann::json& j, const char* key, T& out) {
  ReadField(j, key, out);
}
}  // namespace

int32_t TweakablesData::GetGemsToOpenDoor() const { return Draw(GemsToOpenFirstDoorRange); }
int32_t TweakablesData::GetTollIncreasePerZone() const { return Draw(TollIncreasePerZoneRange); }
int32_t TweakablesData::GetGemsToOpenEndZone() const { return Draw(GemsToOpenEndZoneRange); }

TweakablesData TweakablesData::FromJsonText(const std::string& text, const std::string& what) {
  TweakablesData d;
  try {
    auto j = nlohmann::json::parse(text);
    // Fields go into a second object, so a throw halfway, say at UnlockSpeed after the speeds were
    // read, discards them all instead of mixing file values with defaults.
    TweakablesData r;
    ReadValue(j, "PlayerBaseSpeed", r.PlayerBaseSpeed);
    ReadValue(j, "AiBaseSpeed", r.AiBaseSpeed);
    ReadValue(j, "WalkingTurnSpeed", r.WalkingTurnSpeed);
    ReadValue(j, "BoatSpeedFactor", r.BoatSpeedFactor);
    ReadValue(j, "BoatTurnSpeed", r.BoatTurnSpeed);
    ReadValue(j, "EndZoneSpeedFactor", r.EndZoneSpeedFactor);
    ReadValue(j, "DashImpulseFactor", r.DashImpulseFactor);
    ReadValue(j, "ValueOfGemPickup", r.ValueOfGemPickup);
    ReadRange(j, "GemsToOpenFirstDoorRange", r.GemsToOpenFirstDoorRange);
    ReadRange(j, "TollIncreasePerZoneRange", r.TollIncreasePerZoneRange);
    ReadRange(j, "GemsToOpenEndZoneRange", r.GemsToOpenEndZoneRange);
    ReadValue(j, "UnlockSpeed", r.UnlockSpeed);
    ReadValue(j, "EndUnlockSpeed", r.EndUnlockSpeed);
    ReadValue(j, "CoinsPerLevelBase", r.CoinsPerLevelBase);
    ReadValue(j, "DiamondsPerRamp", r.DiamondsPerRamp);
    ReadValue(j, "ProbabilityOfRampDiamonds", r.ProbabilityOfRampDiamonds);
    ReadValue(j, "ProbabilityOfCheatFollow", r.ProbabilityOfCheatFollow);
    // Money is divided by this value to count gems, so zero or less rejects the whole asset.
    if (r.ValueOfGemPickup <= 0) throw std::runtime_error("ValueOfGemPickup must be above 0");
    d = r;
  } catch (const std::exception& e) {
    eng::Log::Error("Tuning asset {0} is unusable, defaults kept: {1}", what, e.what());
  }
  return d;
}

}  // namespace race
