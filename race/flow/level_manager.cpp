#include "race/flow/level_manager.h"

#include "engine/core/log.h"
#include "race/flow/game_event_manager.h"
#include "race/flow/level.h"
#include "race/flow/zone.h"
#include "race/money/money_pickup_distributor.h"

namespace race {

void LevelManager::Awake() {
  _currentLevel = ForcedLevel;
  // Subscribed before any pickup exists, so the zones are rebuilt before pickups react.
  GameEventManager::OnReset.Subscribe(this, [this] { Reset(); });
  if (!_currentLevel) {
    eng::Log::Error("LevelManager: no level in the scene");
    return;
  }
  _currentLevel->Init();
  if (MoneyPickupDistributor) {
    Zone* first = _currentLevel->Zones.empty() ? nullptr : _currentLevel->Zones.front().get();
    MoneyPickupDistributor->Init(first);
  }
}

void LevelManager::Reset() {
  if (_currentLevel) _currentLevel->Reset();
}

}  // namespace race

namespace race {
RACE_COMPONENT_DEFINE(LevelManager)
}  // namespace race
