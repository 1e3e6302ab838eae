/*
 * Keeps the roster, a list of start positions and the zone each racer last entered. Awake records
 * the positions and numbers the racers; after that, events drive everything. Play starts a ranking
 * loop, a result stops it and shuffles the positions, and the next reset moves the racers onto
 * them. Zone entries update the zone records and may trigger a catch-up for opponents in a lower
 * zone than the human.
 */
#include "race/flow/player_tracker.h"

#include "engine/core/random.h"
#include "engine/core/routine.h"
#include "race/actors/ai_controller.h"
#include "race/actors/person_manager.h"
#include "race/actors/player_visual.h"
#include "race/actors/stickman_controller.h"
#include "race/flow/game_event_manager.h"
#include "race/flow/list_manipulations.h"
#include "race/flow/material_manager.h"
#include "race/flow/tweakables.h"
#include "race/flow/zone.h"

#include <algorithm>

namespace race {

void PlayerTracker::Awake() {
  GameEventManager::OnAfterReset.Subscribe(this, [this] { OnAfterReset(); });
  GameEventManager::OnResult.Subscribe(this, [this](bool r) { OnResult(r); });
  GameEventManager::OnPlay.Subscribe(this, [this] {
    // Stopping first keeps a repeated play event from leaving two ranking loops running.
    _leaderboard.Stop();
    _leaderboard = StartRoutine(Leaderboard());
  });
  RegisterPlayers();
  Zone::OnZoneTrigger.Subscribe(this, [this](Zone* z, PersonManager* p) { OnZoneTrigger(z, p); });
}

void PlayerTracker::RegisterPlayers() {
  MaterialManager* materials = MaterialManager::Instance();
  for (size_t i = 0; i < Players.size(); ++i) {
    PersonManager* p = Players[i].get();
    if (!p) {
      // An empty slot still takes a position, so both lists keep the same length and index.
      _playerPositions.push_back(eng::Vec3(0.0f));
      continue;
    }
    _playerPositions.push_back(p->transform().position());
    // The roster index serves as both the racer's number and its colour index; with 4 colours,
    // racer 5 gets colour 1.
    p->Init(static_cast<int>(i), materials ? materials->GetAtIndex(static_cast<int>(i)) : nullptr);
    if (p->IsHuman()) _humanPlayer = p;
  }
}

// Endless by design: it ends only through the handle. The list is rebuilt on each pass, so racers
// that are gone drop out. With z values 12, 30 and 21, the racer at 30 is set as first and the
// other two are not.
eng::Routine PlayerTracker::Leaderboard() {
  for (;;) {
    std::vector<PersonManager*> order;
    for (auto& p : Players)
      if (p) order.push_back(p.get());
    // Stable: among equal z the roster order stands.
    std::stable_sort(order.begin(), order.end(), [](PersonManager* a, PersonManager* b) {
      return a->PlayerPosition().z > b->PlayerPosition().z;
    });
    for (size_t i = 0; i < order.size(); ++i)
      if (order[i]->PlayerVisual) order[i]->PlayerVisual->SetAsFirst(i == 0);
    co_await eng::WaitForSeconds{0.25f};
  }
}

Zone* PlayerTracker::ZoneOf(const PersonManager* player) const {
  for (auto& [p, z] : _playerZoneGps)
    if (p.get() == player) return z.get();
  return nullptr;
}

void PlayerTracker::OnZoneTrigger(Zone* zone, PersonManager* player) {
  if (!zone || !player) return;
  bool found = false;
  for (auto& [p, z] : _playerZoneGps)
    if (p.get() == player) {
      z = zone;
      found = true;
    }
  // Each racer has one record: later entries overwrite the zone in place, and only the first
  // appends.
  if (!found) _playerZoneGps.emplace_back(player, zone);
  // Zone 0 is recorded but starts no catch-up.
  if (zone->ZoneIndex <= 0) return;

  // Before the human has entered any zone there is nothing to catch up with.
  Zone* humanZone = ZoneOf(_humanPlayer.get());
  if (!humanZone) return;
  int cheatIndex = 0;
  for (auto& [p, z] : _playerZoneGps) {
    if (!p || p.get() == _humanPlayer.get() || !z) continue;
    if (z->ZoneIndex < humanZone->ZoneIndex) {
      if (eng::Random::value() < Tweakables::Current().ProbabilityOfCheatFollow) {
        if (auto* ai = dynamic_cast<AiController*>(p->StickmanController.get())) ai->CheatToBoat(cheatIndex);
      }
      // Counts every opponent behind, whether or not the draw succeeded. If three are behind and
      // the second draw fails, the others get indices 0 and 2.
      ++cheatIndex;
    }
  }
}

// Empty slots and the winner use up no position: with the winner in slot 1 of 4, slots 0, 2 and 3
// get positions 0, 1 and 2. When positions run out, the remaining racers stay where they are.
void PlayerTracker::DoOnWinnerDecided(PersonManager* winner, const std::vector<eng::Vec3>& losePositions) {
  size_t k = 0;
  for (auto& p : Players) {
    if (!p || p.get() == winner) continue;
    if (k >= losePositions.size()) break;
    if (p->StickmanController) p->StickmanController->transform().SetPosition(losePositions[k]);
    ++k;
  }
}

void PlayerTracker::OnResult(bool) {
  // Sets the line-up for the next reset; further resets without a new result reuse the same
  // places.
  ListManipulations::Shuffle(_playerPositions);
  _leaderboard.Stop();
}

void PlayerTracker::OnAfterReset() {
  _leaderboard.Stop();
  // A catch-up must never compare with the human's zone of the previous race.
  _playerZoneGps.clear();
  for (size_t i = 0; i < Players.size() && i < _playerPositions.size(); ++i) {
    PersonManager* p = Players[i].get();
    if (!p) continue;
    p->transform().SetPosition(_playerPositions[i]);
    p->Reset();
  }
}

}  // namespace race

namespace race {
RACE_COMPONENT_DEFINE(PlayerTracker)
}  // namespace race
