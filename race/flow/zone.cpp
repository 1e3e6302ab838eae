/*
 * Tracks which racers have entered a zone and lends its spawn points to pickups. The free points
 * form a queue: a pickup takes the front one, and a returned point joins the back, so it rests
 * until those ahead of it are used. Init and Reset both rebuild the queue and forget earlier
 * loans, and Reset also lets every racer count as a first entry again.
 */
#include "race/flow/zone.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "race/actors/person_manager.h"
#include "race/actors/sea_section.h"
#include "race/flow/grid_helper.h"
#include "race/flow/session_info.h"
#include "race/flow/zone_trigger.h"
#include "race/money/money_pickup.h"
#include "race/money/tolls.h"

namespace race {

eng::Event<Zone*, PersonManager*> Zone::OnZoneTrigger;

void Zone::Init(int costPerToll) {
  if (Tolls) Tolls->Init(costPerToll, ZoneIndex);
  if (ZoneTrigger) ZoneTrigger->Init(this);
  if (SeaSection) SeaSection->Init();
  SetupSpawnPoints();
}

void Zone::Reset(int costPerToll) {
  if (Tolls) Tolls->Reset(costPerToll, ZoneIndex);
  _playersInZone.clear();
  if (ZoneTrigger) ZoneTrigger->Reset();
  if (SeaSection) SeaSection->Reset();
  SetupSpawnPoints();
}

void Zone::SetupSpawnPoints() {
  // The first level always uses the plain square, so the tutorial race looks tidy.
  if (SessionInfo::Instance().LevelNumber == 0)
    _gridSpawnPoints = GridHelper::GetSquareGridPoints(100, 18);
  else
    _gridSpawnPoints = GridHelper::GetGridPoints(ZoneIndex == 0);
  // The full list stays untouched as the fallback for an empty queue; only this copy is used up.
  // Loans are cleared with it, since a loan kept from the old grid would later add a foreign
  // point.
  _availableGridSpawnPoints.assign(_gridSpawnPoints.begin(), _gridSpawnPoints.end());
  _pickupsInZone.clear();
}

bool Zone::TryPutPlayerInZone(PersonManager* player) {
  if (!player || _playersInZone.count(player->FilterId)) return false;
  // Listeners run before the racer is recorded, so HasPlayer still answers false for a first entry
  // during the event.
  OnZoneTrigger.Raise(this, player);
  _playersInZone.insert(player->FilterId);
  return true;
}

eng::Vec3 Zone::GetRandomSpawnPoint(MoneyPickup* moneyPickup) {
  // A pickup asking again in the same zone gives its old point back first, so none leaks.
  ReleaseSpawnPosition(moneyPickup);
  eng::Vec3 point(0.0f);
  if (!_availableGridSpawnPoints.empty()) {
    point = _availableGridSpawnPoints.front();
    _availableGridSpawnPoints.pop_front();
  } else {
    eng::Log::Error("Zone {0}: no free spawn point left, reusing one", ZoneIndex);
    if (!_gridSpawnPoints.empty())
      point = _gridSpawnPoints[static_cast<size_t>(eng::Random::Range(0, static_cast<int>(_gridSpawnPoints.size())))];
  }
  // The loan is stored relative to the zone, the form the queue holds, so a release can put it
  // back unchanged.
  if (moneyPickup) _pickupsInZone[moneyPickup->GetInstanceID()] = point;
  // Only the zone's position is added; its rotation and scale do not affect the points.
  return transform().position() + point;
}

void Zone::ReleaseSpawnPosition(MoneyPickup* moneyPickup) {
  if (!moneyPickup) return;
  auto it = _pickupsInZone.find(moneyPickup->GetInstanceID());
  if (it == _pickupsInZone.end()) return;
  _availableGridSpawnPoints.push_back(it->second);
  _pickupsInZone.erase(it);
}

Toll* Zone::GetPlayerToll(PersonManager* player) const {
  if (!player || !Tolls) return nullptr;
  return Tolls->GetTollFromFilterId(player->FilterId);
}

}  // namespace race

namespace race {
RACE_COMPONENT_DEFINE(Zone)
}  // namespace race
