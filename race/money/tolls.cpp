/*
 * Hands each gate of a zone an owner and lets the gate pass the setup on to its boat. Init either
 * uses the fixed order or shuffles TollList, while Reset shuffles on every level; after a shuffle
 * the list index is the owner id, so the list order itself changes. Null entries are skipped but
 * still use up an id.
 */
#include "race/money/tolls.h"

#include "engine/core/log.h"
#include "race/actors/player_boat.h"
#include "race/flow/list_manipulations.h"
#include "race/flow/material_manager.h"
#include "race/flow/session_info.h"
#include "race/money/zone_toll.h"

#include <array>

namespace race {

RACE_COMPONENT_DEFINE(Tolls)
RACE_COMPONENT_DEFINE(ZoneToll)

namespace {
// Null when there is no MaterialManager; the gate is then set up without visual data.
std::shared_ptr<PlayerVisualData> VisualOf(int filterId) {
  MaterialManager* m = MaterialManager::Instance();
  return m ? m->GetAtIndex(filterId) : nullptr;
}
}  // namespace

// The base runs first, so the boat is handed a gate that has already been through its own setup.
void ZoneToll::Init(int filterId, const std::shared_ptr<PlayerVisualData>& data, int cost, int zoneIndex) {
  Toll::Init(filterId, data, cost);
  if (PlayerBoat) PlayerBoat->Init(this, zoneIndex);
}

void ZoneToll::Reset(int filterId, const std::shared_ptr<PlayerVisualData>& data, int cost, int zoneIndex) {
  Toll::Reset(filterId, data, cost);
  if (PlayerBoat) PlayerBoat->Reset(this, zoneIndex);
}

void Tolls::Init(int costPerToll, int zoneIndex) {
  std::vector<int> owners;
  if (SessionInfo::Instance().LevelNumber == 0) {
    // The first race always has the same gate order, so the tutorial reads the same.
    static constexpr std::array<int, 5> kFirstLevelOwners{1, 2, 0, 3, 4};
    // A wrong gate count is only logged. With six gates, index 2 still gets owner 0 and index 5
    // falls back to owner 5.
    if (TollList.size() != kFirstLevelOwners.size())
      eng::Log::Error("Tolls: the first level needs 5 gates in zone {0}, found {1}", zoneIndex, TollList.size());
    for (size_t i = 0; i < TollList.size(); ++i)
      owners.push_back(i < kFirstLevelOwners.size() ? kFirstLevelOwners[i] : static_cast<int>(i));
  } else {
    ListManipulations::Shuffle(TollList);
    for (size_t i = 0; i < TollList.size(); ++i) owners.push_back(static_cast<int>(i));
  }
  for (size_t i = 0; i < TollList.size(); ++i)
    if (TollList[i]) TollList[i]->Init(owners[i], VisualOf(owners[i]), costPerToll, zoneIndex);
}

void Tolls::Reset(int costPerToll, int zoneIndex) {
  ListManipulations::Shuffle(TollList);
  for (size_t i = 0; i < TollList.size(); ++i) {
    const int id = static_cast<int>(i);
    if (TollList[i]) TollList[i]->Reset(id, VisualOf(id), costPerToll, zoneIndex);
  }
}

Toll* Tolls::GetTollFromFilterId(int filterId) const {
  for (auto& t : TollList)
    if (t && t->FilterId() == filterId) return t.get();
  return nullptr;
}

}  // namespace race
