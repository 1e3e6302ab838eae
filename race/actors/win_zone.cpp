/*
 * Sets up the finish of a race and settles it once a winner is reported. Init and Reset price the
 * end doors and show them in the human's colours. ReportWinningPlayerChosen then hands the doors
 * to the winner and passes the losers' places to the player tracker.
 */
#include "race/actors/win_zone.h"

#include "engine/render/particles.h"
#include "race/actors/end_door.h"
#include "race/actors/person_manager.h"
#include "race/actors/win_zone_trigger.h"
#include "race/flow/material_manager.h"
#include "race/flow/player_tracker.h"
#include "race/flow/tweakables.h"

namespace race {

RACE_COMPONENT_DEFINE(WinZone)

namespace {
/// The doors wait in the human's colour until a winner is chosen.
std::shared_ptr<PlayerVisualData> HumanColours() {
  if (PlayerTracker* t = PlayerTracker::Instance())
    if (PersonManager* h = t->HumanPlayer(); h && h->PlayerVisualData) return h->PlayerVisualData;
  // Used when there is no human or no visual data yet; without a material manager the doors are
  // given null.
  MaterialManager* m = MaterialManager::Instance();
  return m ? m->GetAtIndex(0) : nullptr;
}
}  // namespace

void WinZone::Init() {
  ++builds_;
  for (size_t i = 0; i < WinZoneTriggers.size(); ++i)
    if (WinZoneTriggers[i]) WinZoneTriggers[i]->Init(this, static_cast<int>(i));
  // The price is gems times the value of one: 20 gems worth 5 each make 100.
  const TweakablesData& t = Tweakables::Current();
  const auto colours = HumanColours();
  for (auto& door : EndDoors)
    if (door) door->Init(0, colours, t.GetGemsToOpenEndZone() * t.ValueOfGemPickup);
}

void WinZone::Reset() {
  ++builds_;
  _acrossTheLine = 0;
  for (auto& fx : WinFX)
    if (fx) fx->Stop();
  const TweakablesData& t = Tweakables::Current();
  const auto colours = HumanColours();
  for (auto& door : EndDoors)
    if (door) door->Reset(0, colours, t.GetGemsToOpenEndZone() * t.ValueOfGemPickup);
}

void WinZone::ReportWinningPlayerChosen(PersonManager* player) {
  if (!player) return;
  // Price -1: the doors keep their price, they only change hands.
  for (auto& door : EndDoors)
    if (door) door->Reset(player->FilterId, player->PlayerVisualData, -1);
  // The effects play for a human winner only; Reset stops them.
  if (player->IsHuman())
    for (auto& fx : WinFX)
      if (fx) fx->Play();
  if (PlayerTracker* tracker = PlayerTracker::Instance()) {
    // Unset positions are skipped, so there can be fewer spots than LosePositions has entries.
    std::vector<eng::Vec3> spots;
    for (auto& p : LosePositions)
      if (p) spots.push_back(p->transform().position());
    tracker->DoOnWinnerDecided(player, spots);
  }
  ++_acrossTheLine;
}

}  // namespace race
