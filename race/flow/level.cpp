/*
 * Walks the zones in order with a running gate price, handing it to Init or Reset so both price
 * alike.
 */
#include "race/flow/level.h"

#include "race/actors/win_zone.h"
#include "race/flow/tweakables.h"
#include "race/flow/zone.h"

namespace race {

void Level::Init() { Price(false); }
void Level::Reset() { Price(true); }

void Level::Price(bool reset) {
  const TweakablesData& t = Tweakables::Current();
  int cost = t.ValueOfGemPickup * t.GetGemsToOpenDoor();
  for (auto& zone : Zones) {
    if (zone) {
      if (reset)
        zone->Reset(cost);
      else
        zone->Init(cost);
    }
    // Outside the null check, so an empty slot still raises the price and later zones keep theirs
    // by position.
    cost += t.ValueOfGemPickup * t.GetTollIncreasePerZone();
  }
  if (WinZone) {
    if (reset)
      WinZone->Reset();
    else
      WinZone->Init();
  }
}

}  // namespace race

namespace race {
RACE_COMPONENT_DEFINE(Level)
}  // namespace race
